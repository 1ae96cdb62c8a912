// tests/support/step_until_answered.h — frames stepped while another thread (a loopback server, a
// web request) prepares its answer. Counting frames alone fails on a busy machine: the frames run
// faster than that thread gets a CPU, so this yields between frames and bounds the real time.
#pragma once
#include "tests/support/harness.h"

#include <chrono>
#include <functional>
#include <thread>

namespace engine {

/// Steps one frame at a time until `answered`; false when `limit` of real time passed first.
inline bool stepUntilAnswered(Harness& harness, const std::function<bool()>& answered,
                              std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!answered()) {
        if (std::chrono::steady_clock::now() > end) return false;
        harness.step(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace engine
