/*
 * Keeps a mutex-guarded list of reset callbacks and runs them in registration order.
 */
#include "engine/core/static_state.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {
struct Registry {
    std::mutex mutex;
    std::vector<std::function<void()>> resets;
};
Registry& registry() {
    // Built on first call, so registrations during static initialisation elsewhere find it ready.
    static Registry r;
    return r;
}
} // namespace

void registerStaticReset(std::function<void()> reset) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.resets.push_back(std::move(reset));
}

void resetStaticState() {
    // The resets run from a copy without the lock, so one may register another without deadlock.
    std::vector<std::function<void()>> resets;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        resets = r.resets;
    }
    for (auto& reset : resets) reset();
}

} // namespace engine
