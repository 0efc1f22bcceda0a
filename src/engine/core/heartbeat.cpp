#include "heartbeat.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine {

namespace {

// Each wakeup of the thread cost 30 to 60 us of CPU on a virtual machine: beating every 2 ms
// keeps that near 2 % of a core while a step runs, and checks well within 10 ms.
constexpr std::chrono::milliseconds kBeat(2);

// The beating thread's state. Never destroyed: the thread still waits on it while the
// process exits.
struct Beating {
    std::mutex mutex;
    std::condition_variable wake;
    int hearts = 0;        // Heartbeats alive
    bool started = false;  // in this process: a fork copies the state but not the thread
};

Beating &beating() {
    static Beating *const state = [] {
        auto *fresh = new Beating;
        // Held across a fork, so that the child's copy is consistent; the child then starts a
        // thread of its own with its first Heartbeat.
        pthread_atfork([] { beating().mutex.lock(); }, [] { beating().mutex.unlock(); },
                       [] {
                           beating().started = false;
                           beating().mutex.unlock();
                       });
        return fresh;
    }();
    return *state;
}

// Every signal blocked in this thread while it lives, so that a thread started meanwhile
// takes none: the host's handlers run on the host's own threads.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsBlocked(const SignalsBlocked &) = delete;
    SignalsBlocked &operator=(const SignalsBlocked &) = delete;

private:
    sigset_t previous_;
};

}  // namespace

void Heartbeat::beat() {
    Beating &state = beating();
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;) {
        state.wake.wait(lock, [&] { return state.hearts > 0; });  // asleep while no step runs
        lock.unlock();
        std::this_thread::sleep_for(kBeat);
        beats_.fetch_add(1, std::memory_order_relaxed);
        lock.lock();
    }
}

Heartbeat::Heartbeat() {
    Beating &state = beating();
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.started) {
        const SignalsBlocked blocked;
        std::thread(beat).detach();
        state.started = true;
    }
    if (state.hearts++ == 0) state.wake.notify_one();
}

Heartbeat::~Heartbeat() {
    Beating &state = beating();
    const std::lock_guard<std::mutex> lock(state.mutex);
    --state.hearts;
}

}  // namespace engine
