// engine/core/invoke.h — calls scheduled by name per owner, on scaled time.
#pragma once
#include "engine/core/context.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Delayed and repeating calls. A call is known by its owner and name, so it can be cancelled and
/// asked about. Calls run in the frame loop's scheduled-call phase once scaled time reaches them;
/// at time scale 0 nothing comes due.
class InvokeScheduler {
public:
    /// Calls `call` once, `delay` scaled seconds from now.
    void invoke(const void* owner, std::string name, float delay, std::function<void()> call);
    /// Calls `call` after `delay` and then every `rate` scaled seconds (at most once a frame).
    /// A `rate` of 0 or less makes it a single call, with a warning.
    void invokeRepeating(const void* owner, std::string name, float delay, float rate,
                         std::function<void()> call);
    void cancel(const void* owner, std::string_view name);
    void cancelAll(const void* owner);
    [[nodiscard]] bool isInvoking(const void* owner, std::string_view name) const;
    [[nodiscard]] bool isInvoking(const void* owner) const;

    /// Frame loop phase: runs every call that is due, earliest first.
    void run();

    /// The running application's scheduler; null without one.
    [[nodiscard]] static InvokeScheduler* current() { return EngineContext::active().invokes; }

private:
    struct Entry {
        const void* owner;
        std::string name;
        double due;
        float rate; // 0: once
        std::function<void()> call;
        unsigned long long order;
        bool live = true;
    };
    std::vector<Entry> entries_;
    std::vector<std::size_t> dueScratch_;
    unsigned long long nextOrder_ = 0;
    bool running_ = false;
};

} // namespace engine
