/*
 * Runs CThread and CMutex with real threads: start, refused second start, join, reuse of a record,
 * failed creation and exclusion under a lock. The thread tests share one thread function, which
 * notes its argument, raises entered and sleeps until release is set, so the main thread can look
 * at a worker in a known state. The gate has to be opened before Join, which would otherwise wait
 * forever. The mutex test passes its own shared record through the thread's argument instead.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "base/Mutex.h"
#include "base/Thread.h"

namespace {

struct Gate {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    void* seenArgument = nullptr;
};

void WaitAtGate(CThread* self) {
    auto* gate = static_cast<Gate*>(self->Argument());
    // Stored before entered is raised: seenArgument is a plain pointer, and the main thread reads
    // it only after it has seen entered or has joined.
    gate->seenArgument = self->argument;
    gate->entered = true;
    while (!gate->release) CThread::Sleep(1);
}

} // namespace

TEST(CThread, RunsWithItsArgumentAndClearsRunningWhenDone) {
    Gate gate;
    CThread thread;
    EXPECT_FALSE(thread.IsRunning());
    ASSERT_TRUE(thread.Start(WaitAtGate, &gate));
    EXPECT_TRUE(thread.IsRunning());
    while (!gate.entered) CThread::Sleep(1);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_EQ(gate.seenArgument, &gate);
    EXPECT_FALSE(thread.Start(WaitAtGate, &gate)) << "a running thread was started again";
    gate.release = true;
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());

    // Once ended, the same record can run its function again.
    Gate second;
    // Opened before the start, so the function passes straight through and Join needs no help.
    second.release = true;
    ASSERT_TRUE(thread.Start(WaitAtGate, &second));
    thread.Join();
    EXPECT_EQ(second.seenArgument, &second);
}

TEST(CThreadDeathTest, CreationFailureKeepsTheErrorCode) {
    // No room for a new thread's stack: creation fails, Start reports it. A
    // fresh process, so no stack kept from an earlier thread can be reused.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto body = [] {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // The first number in statm is the process's size in pages. The cap is that size plus 1
        // MiB: 5,000 pages of 4,096 bytes give 20,480,000 + 1,048,576 = 21,528,576 bytes.
        limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1 << 20);
        setrlimit(RLIMIT_AS, &limit);
        Gate gate;
        gate.release = true;
        CThread thread;
        bool started = thread.Start(WaitAtGate, &gate);
        std::fprintf(stderr, "started=%d running=%d error=%d\n", started, thread.IsRunning(), thread.LastError());
        // The child exits with 0 only if all three signs of failure agree; the parent also matches
        // the line printed to stderr.
        std::_Exit(!started && !thread.IsRunning() && thread.LastError() != 0 ? 0 : 1);
    };
    EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "started=0 running=0 error=[1-9]");
}

TEST(CMutex, ExcludesTheOtherThread) {
    struct Shared {
        CMutex mutex{"OggMutex"};
        std::atomic<bool> workerHeld{false};
        long counter = 0;
    } shared;
    EXPECT_STREQ(shared.mutex.Name(), "OggMutex");

    ASSERT_TRUE(shared.mutex.Lock());
    CThread worker;
    ASSERT_TRUE(worker.Start(
        [](CThread* self) {
            auto* s = static_cast<Shared*>(self->Argument());
            s->mutex.Lock();
            s->workerHeld = true;
            s->mutex.Unlock();
        },
        &shared));
    CThread::Sleep(20);
    EXPECT_FALSE(shared.workerHeld) << "the worker got the lock while the main thread held it";
    shared.mutex.Unlock();
    worker.Join();
    EXPECT_TRUE(shared.workerHeld);

    // Two threads adding under the lock lose no update.
    auto add = [](CThread* self) {
        auto* s = static_cast<Shared*>(self->Argument());
        for (int i = 0; i < 100000; ++i) {
            s->mutex.Lock();
            // A plain long, so only the lock keeps the two read-add-write steps apart; 2 * 100,000
            // adds must all count.
            ++s->counter;
            s->mutex.Unlock();
        }
    };
    CThread a, b;
    ASSERT_TRUE(a.Start(add, &shared));
    ASSERT_TRUE(b.Start(add, &shared));
    a.Join();
    b.Join();
    EXPECT_EQ(shared.counter, 200000);
}
