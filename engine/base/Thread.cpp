/*
 * Runs one function at a time on a std::thread, an atomic flag telling other threads when it has
 * returned.
 */
#include "base/Thread.h"

#include <cerrno>
#include <chrono>
#include <system_error>

namespace {

void ThreadMain(CThread* self) {
    self->function(self);
    self->running.store(0);
}

} // namespace

CThread::~CThread() { Join(); }

bool CThread::Start(CThreadFunction fn, void* arg) {
    if (fn == nullptr || running.load() != 0) {
        lastError = fn == nullptr ? EINVAL : EBUSY;
        return false;
    }
    // A std::thread stays joinable after its function ends, and assigning over a joinable one
    // terminates the process.
    Join(); // an earlier run that has ended
    function = fn;
    argument = arg;
    // Set before the launch, or a short function could clear it first and leave it stuck at 1.
    running.store(1);
    try {
        handle = std::thread(ThreadMain, this);
    } catch (const std::system_error& e) {
        lastError = e.code().value();
        running.store(0);
        return false;
    }
    return true;
}

void CThread::Join() {
    if (handle.joinable() && handle.get_id() != std::this_thread::get_id()) handle.join();
}

void CThread::Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
