#include "pace.h"

#include <locale>
#include <sstream>

#include "engine/draws/reseeding_scope.h"

namespace engine {

namespace {
class NoHooks : public StepHooks {
public:
    void check_interrupts() override {}
    bool ask_abort(const std::string &) override { return false; }
};
}  // namespace

StepHooks &no_hooks() {
    static NoHooks hooks;
    return hooks;
}

// The beats only count up, so the first tick never sees the one before the present again.
Pace::Pace(StepHooks &hooks) : hooks_(hooks), start_(clock()), seen_(Heartbeat::beats() - 1) {}

void Pace::read_clock() {
    seen_ = Heartbeat::beats();
    const clock_t now = clock();
    // Code outside the step may run meanwhile: it must not draw from the step's stream.
    const ReseedingScope::Pause pause;
    hooks_.check_interrupts();
    reading(now);
}

// The budget as the user set it, in the default stream format (30, 2.5, 1e+07), whatever
// the host's locale.
static std::string warning_text(double warning) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << warning;
    return out.str();
}

TimeLimitPrompt::TimeLimitPrompt(const TimeBudget &budget, StepHooks &hooks)
    : Pace(hooks),
      warning_text_(warning_text(budget.warning)),
      budget_(budget.warning - budget.elapsed),
      confirmed_(budget.confirmed) {}

void TimeLimitPrompt::reading(clock_t now) {
    if (confirmed_ || aborted_) return;
    if (!(static_cast<double>(now - start_) / 1000000.0 > budget_)) return;
    if (hooks_.ask_abort(warning_text_))
        aborted_ = true;
    else
        confirmed_ = true;
}

}  // namespace engine
