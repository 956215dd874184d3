// A worker thread. Its function receives the CThread itself and finds its
// argument there; the running flag is 1 from Start until the function returns.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class CThread;
using CThreadFunction = void (*)(CThread* thread);

class CThread {
public:
    CThread() = default;
    // Waits for a thread still attached, so it never outlives its record.
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // False when the thread could not be made: the system's error code is
    // kept in lastError and running is 0. A thread still running is not
    // started a second time.
    bool Start(CThreadFunction function, void* argument);
    // Waits without time limit for the thread to end.
    void Join();
    // Suspends the calling thread.
    static void Sleep(uint32_t milliseconds);

    bool IsRunning() const { return running.load() != 0; }
    void* Argument() const { return argument; }
    int32_t LastError() const { return lastError; }

    std::thread handle;
    int32_t lastError = 0;
    std::atomic<uint8_t> running{0};
    void* argument = nullptr;
    CThreadFunction function = nullptr;
};
