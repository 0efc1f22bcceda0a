// The heartbeat's thread keeps out of the host's way: it takes no signals, and a forked
// child's steps get beats of their own.
#include "engine/core/heartbeat.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

void ignore(int) {}

// With the signal blocked in this thread, a process-directed one stays pending unless
// another thread takes it: the beating thread must not.
TEST(Heartbeat, TheBeatingThreadTakesNoSignals) {
    const engine::Heartbeat heart;
    struct sigaction handler = {}, previous = {};
    handler.sa_handler = ignore;
    sigaction(SIGUSR1, &handler, &previous);
    sigset_t usr1, before;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &before);

    kill(getpid(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sigset_t pending;
    sigpending(&pending);
    EXPECT_TRUE(sigismember(&pending, SIGUSR1));

    const timespec now = {0, 0};
    sigtimedwait(&usr1, nullptr, &now);  // takes it back
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGUSR1, &previous, nullptr);
}

// A fork copies the state of a started thread but not the thread.
TEST(Heartbeat, BeatsInAForkedChild) {
    const engine::Heartbeat parents;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const engine::Heartbeat heart;
        const unsigned first = engine::Heartbeat::beats();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        _exit(engine::Heartbeat::beats() != first ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "no beat in the child";
}

}  // namespace
