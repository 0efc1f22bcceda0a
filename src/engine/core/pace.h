// How long steps keep in touch with their caller while they run.
//
// A step's loop calls tick() once per unit of work. Reading the process CPU clock is a
// system call (about 0.2 us), dearer than many a unit, and an area filter checks millions
// of units; so a tick only compares the heartbeat's count, and the clock is read when it
// has moved on: every 2 ms or so, whatever the units cost. At every reading the
// caller's hooks run: pending interrupts are honoured there, and the time-limit prompt asks
// once the CPU time spent passes the budget. The first tick always reads the clock, so a
// budget already spent prompts before the first unit.
#pragma once

#include <ctime>
#include <string>

#include "heartbeat.h"

namespace engine {

// What the caller does for a running step. Both may throw to leave the step at once.
class StepHooks {
public:
    virtual ~StepHooks() = default;
    virtual void check_interrupts() = 0;
    // The time-limit question: true when the user chose to abort.
    virtual bool ask_abort(const std::string &warning_text) = 0;
};

// Hooks that do nothing: for the engine's own tests and benchmarks.
StepHooks &no_hooks();

class Pace {
public:
    explicit Pace(StepHooks &hooks);
    virtual ~Pace() = default;
    void tick() {
        if (Heartbeat::beats() != seen_) read_clock();
    }

protected:
    virtual void reading(clock_t now) { (void)now; }
    StepHooks &hooks_;
    const clock_t start_;

private:
    void read_clock();

    Heartbeat heartbeat_;
    unsigned seen_;  // the beat at the last reading
};

// The time-limit prompt's settings: [warning seconds, seconds already spent, confirmed].
struct TimeBudget {
    double warning = 0.0;
    double elapsed = 0.0;
    bool confirmed = false;
};

// A pace that also asks the user whether to abort once the budget is spent. Once the user
// has answered, it does not ask again.
class TimeLimitPrompt : public Pace {
public:
    TimeLimitPrompt(const TimeBudget &budget, StepHooks &hooks);

    // Called before each unit of work; true when the user chose to abort.
    bool aborted() {
        tick();
        return aborted_;
    }
    bool confirmed() const { return confirmed_; }

private:
    void reading(clock_t now) override;

    std::string warning_text_;
    double budget_;
    bool confirmed_;
    bool aborted_ = false;
};

// The outcome of a step that the prompt can abort.
template <class Result>
struct Prompted {
    bool aborted = false;
    bool confirmed = false;
    Result result{};
};

}  // namespace engine
