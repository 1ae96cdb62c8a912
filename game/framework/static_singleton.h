// game/framework/static_singleton.h — a plain object made on first use, living until the process ends.
#pragma once
#include "engine/core/static_state.h"

#include <memory>

template <class T>
class StaticSingleton {
public:
    /// Never none: made with T's default constructor on first use.
    [[nodiscard]] static T& Instance() {
        (void)&reset_;
        if (!instance_) instance_ = std::make_unique<T>();
        return *instance_;
    }

protected:
    StaticSingleton() = default;

private:
    static inline std::unique_ptr<T> instance_;
    // A new app run (a test) starts with a fresh object.
    static inline engine::StaticReset reset_{[] { instance_.reset(); }};
};
