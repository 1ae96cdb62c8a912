// engine/ui/ui_event.h — listener lists of widgets (a button's clicks, a slider's changes).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Identifies one added listener, for `removeListener`.
struct ListenerId {
    std::uint64_t value = 0;
    [[nodiscard]] explicit operator bool() const { return value != 0; }
    friend bool operator==(ListenerId, ListenerId) = default;
};

/// Listeners run in the order they were added. A listener may add or remove listeners (even all
/// of them) while the event runs: one added then waits for the next invoke, one removed then is
/// not called any more. Copying a widget (instantiating a template) does not copy its listeners:
/// they were added by code for that one widget.
template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    ListenerId addListener(Listener listener) {
        auto entry = std::make_shared<Entry>();
        entry->call = std::move(listener);
        entry->id = ++nextId_;
        entries_.push_back(std::move(entry));
        return {nextId_};
    }
    /// False when no such listener is (still) there.
    bool removeListener(ListenerId id) {
        for (auto& e : entries_)
            if (e->live && e->id == id.value) {
                e->live = false;
                compactIfIdle();
                return true;
            }
        return false;
    }
    void removeAllListeners() {
        for (auto& e : entries_)
            e->live = false;
        compactIfIdle();
    }
    [[nodiscard]] int listenerCount() const {
        int n = 0;
        for (const auto& e : entries_)
            n += e->live;
        return n;
    }

    void invoke(Args... args) {
        ++invoking_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::shared_ptr<Entry> e = entries_[i]; // keeps the callable alive if removed meanwhile
            if (e->live) e->call(args...);
        }
        --invoking_;
        compactIfIdle();
    }

private:
    struct Entry {
        Listener call;
        std::uint64_t id = 0;
        bool live = true;
    };
    void compactIfIdle() {
        if (invoking_ == 0) std::erase_if(entries_, [](const auto& e) { return !e->live; });
    }
    std::vector<std::shared_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 0;
    int invoking_ = 0;
};

} // namespace engine
