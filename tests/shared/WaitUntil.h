// Waiting for what a test needs, not for the clock: the condition is polled
// until it holds. The limit only guards against a hang, and is generous enough
// for a loaded two-core machine running the sanitizers.
#pragma once

#include <chrono>
#include <thread>

namespace testwait {

constexpr std::chrono::seconds kHangGuard{180};

inline std::chrono::steady_clock::time_point GuardEnd() { return std::chrono::steady_clock::now() + kHangGuard; }

// True as soon as condition() holds; false only when it never did within the guard.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds poll = std::chrono::milliseconds(5)) {
    const auto end = GuardEnd();
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(poll);
    }
    return true;
}

} // namespace testwait
