// Long steps call their hooks while they run, every 2 ms of CPU or so whatever their units
// cost: interrupts can leave a step at once, and code run by the hooks meets the
// system's random stream, not the step's own.
#include "engine/core/pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/steps/filters.h"
#include "engine/steps/generators.h"
#include "engine/indexes/overlaps.h"
#include "engine/draws/random_draws.h"
#include "scene_support.h"

namespace {

struct Interrupted : std::runtime_error {
    Interrupted() : std::runtime_error("interrupted") {}
};

// Counts the calls; throws at the given interrupt check; answers the prompt as told.
class ScriptedHooks : public engine::StepHooks {
public:
    int checks = 0, questions = 0, throw_at = -1;
    bool abort = false;
    bool system_stream_seen = true;  // at every check while a step drew from its own
    void check_interrupts() override {
        system_stream_seen = system_stream_seen && engine::system_source_active();
        if (++checks == throw_at) throw Interrupted();
    }
    bool ask_abort(const std::string &) override {
        ++questions;
        return abort;
    }
};

TEST(TimeLimitPrompt, ABudgetSpentAsksAtTheFirstUnitAndOnlyOnce) {
    struct Case {
        engine::TimeBudget budget;
        bool abort;
        int questions;
        bool aborted, confirmed;
    };
    const Case cases[] = {
        {{0, 1, false}, true, 1, true, false},
        {{0, 1, false}, false, 1, false, true},
        {{0, 1, true}, true, 0, false, true},      // already confirmed: never asked
        {{1e9, 0, false}, true, 0, false, false},  // a budget never reached
    };
    for (const Case &c : cases) {
        ScriptedHooks hooks;
        hooks.abort = c.abort;
        engine::TimeLimitPrompt prompt(c.budget, hooks);
        bool aborted = false;
        for (int k = 0; k < 100000 && !aborted; ++k) aborted = prompt.aborted();
        EXPECT_EQ(c.questions, hooks.questions);
        EXPECT_EQ(c.aborted, aborted);
        EXPECT_EQ(c.confirmed, prompt.confirmed());
        EXPECT_GE(hooks.checks, 1);
    }
}

std::vector<engine::PointRecord> banded_records(int n) {
    std::vector<engine::PointRecord> records(n);
    for (int i = 0; i < n; ++i) records[i].position = math::float3(0.0f, 0.0f, 6.0f * i / n);
    return records;
}

TEST(Pace, AnInterruptLeavesTheStepAndTheStreamAsPlainCallsLeaveIt) {
    // Long enough for a few beats of the heartbeat on a loaded machine.
    const std::vector<engine::PointRecord> records = banded_records(2000000);
    const engine::RangeSettings settings{engine::RangeOf::altitude, {0, 6, 2, 2}, true, false, 5};
    ScriptedHooks counting;
    engine::Pace pace(counting);
    const std::vector<engine::Kept> kept = engine::range_filter(records, settings, pace);
    ASSERT_GT(counting.checks, 3) << "a long step checks for interrupts as it goes";
    EXPECT_TRUE(counting.system_stream_seen);
    EXPECT_LT(kept.size(), records.size());

    ScriptedHooks interrupting;
    interrupting.throw_at = 3;
    engine::Pace stopped(interrupting);
    srand(1);
    EXPECT_THROW(engine::range_filter(records, settings, stopped), Interrupted);
    EXPECT_EQ(3, interrupting.checks);
    // The step seeded with 5 and drew some; the system stream stands after the last of them.
    const int next = rand();
    srand(5);
    bool found = false;
    for (size_t k = 0; k < 2 * records.size() && !found; ++k) found = rand() == next;
    EXPECT_TRUE(found);
}

TEST(Pace, OverlapRemovalChecksAsItGoes) {
    std::vector<engine::Footprint> footprints;
    std::vector<int> order;
    for (int i = 0; i < 1000000; ++i) {
        footprints.push_back({math::float3(i * 0.5f, 0.0f, 0.0f), 0.3f});
        order.push_back(i);
    }
    ScriptedHooks hooks;
    hooks.throw_at = 2;
    engine::Pace pace(hooks);
    EXPECT_THROW(engine::remove_overlaps(footprints, order, pace), Interrupted);
}

double thread_cpu() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + 1e-9 * now.tv_nsec;
}

// Notes the longest CPU time between two checks; interrupts the step once it has run for
// `seconds` of CPU.
class TimedHooks : public engine::StepHooks {
public:
    explicit TimedHooks(double seconds) : last_(thread_cpu()), end_(last_ + seconds) {}
    double longest_gap = 0;
    void check_interrupts() override {
        const double now = thread_cpu();
        longest_gap = std::max(longest_gap, now - last_);
        last_ = now;
        if (now > end_) throw Interrupted();
    }
    bool ask_abort(const std::string &) override { return false; }

private:
    double last_, end_;
};

// The longest CPU time between checks in a step stopped after 0.1 s of CPU: the least of
// five runs. A gap of the step's own comes in every run. A pause of the virtual machine,
// which the kernel counts as the thread's CPU time, comes in some: on the project's machine
// a loop that did nothing but read the clock saw a jump of over 20 ms about once a second
// of CPU, and one of 0.9 s.
double longest_gap(const std::function<void(engine::Pace &)> &step) {
    double least = INFINITY;
    for (int run = 0; run < 5; ++run) {
        TimedHooks hooks(0.1);
        engine::Pace pace(hooks);
        EXPECT_THROW(step(pace), Interrupted);
        least = std::min(least, hooks.longest_gap);
    }
    return least;
}

// Keeps nothing, so that a long generator costs no memory.
class Dropping : public engine::PointSink {
public:
    void start(bool, size_t) override {}
    void take(const engine::GeneratedPoint *, size_t) override {}
};

void spin(double seconds) {
    const double end = thread_cpu() + seconds;
    while (thread_cpu() < end) {}
}

std::vector<math::float3> circle(int n) {
    std::vector<math::float3> ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        ring.push_back({static_cast<float>(10 * std::cos(a)), static_cast<float>(10 * std::sin(a)), 0.0f});
    }
    return ring;
}

// About 2 ms apart, whatever the units cost (a step of the triangulation scans the
// whole outline: a few ms under the sanitizers); 20 ms leaves room for a loaded machine, where
// the beating thread waits its turn. A count of units read the clock again only after
// thousands of the dear units that followed a run of cheap ones, 0.8 s later here.
TEST(Pace, ChecksComeEveryFewMillisecondsWhateverTheUnitsCost) {
    const engine::Scene square = square_scene(1000);
    const engine::Scene round = one_face_scene(circle(20000));
    Dropping sink;
    struct Case {
        const char *what;
        std::function<void(engine::Pace &)> step;
    };
    const Case cases[] = {
        {"cheap units, then dear ones",
         [](engine::Pace &pace) {
             for (int i = 0; i < 5000000; ++i) pace.tick();
             for (;;) {
                 pace.tick();
                 spin(200e-6);
             }
         }},
        {"a jittered grid",
         [&](engine::Pace &pace) {
             engine::grid_points(*square.surface, 0, 7, {0.25f, 0.25f, 50, 50, 0, 0}, pace, sink);
         }},
        {"the triangulation of a face of 20,000 vertices",
         [&](engine::Pace &pace) {
             engine::random_points(round, {false, 3, 1, 1}, pace, sink);
         }},
    };
    for (const Case &c : cases) EXPECT_LT(longest_gap(c.step), 0.02) << c.what;
}

}  // namespace
