// A beat every 2 ms or so, from a thread of its own, while any Heartbeat lives.
//
// A step's loop compares one number per unit of work and reads the CPU clock only once the
// beat has moved on, so its hooks run within about 2 ms of CPU whatever its units cost. A
// count of units cannot promise that: after a run of cheap units, as many dear ones took
// hundreds of milliseconds before the count came round.
#pragma once

#include <atomic>

namespace engine {

class Heartbeat {
public:
    Heartbeat();  // the first one alive wakes the beating thread (and starts it in a new process)
    ~Heartbeat();
    Heartbeat(const Heartbeat &) = delete;
    Heartbeat &operator=(const Heartbeat &) = delete;

    // Moves on every 2 ms or so while a Heartbeat lives; only ever counts up (wrapping after
    // 100 days of steps).
    static unsigned beats() { return beats_.load(std::memory_order_relaxed); }

private:
    static void beat();

    static inline std::atomic<unsigned> beats_{0};
};

}  // namespace engine
