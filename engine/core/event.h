// engine/core/event.h — multicast notifications whose handlers are (object, operation) pairs.
#pragma once
#include <cassert>
#include <cstddef>
#include <vector>

namespace engine {

/// A handler list. `add` appends, `remove` takes out the last equal entry, `raise` calls the entries
/// in order. Handlers may add or remove handlers while the event is being raised: an entry added
/// then waits for the next raise, an entry removed then is not called any more.
/// Idle raises never allocate.
template <class... Args>
class MulticastEvent {
    using Thunk = void (*)(void*, Args...);

public:
    /// An (object, operation) pair; equal when both are.
    class Handler {
    public:
        Handler() = default;
        [[nodiscard]] const void* object() const { return object_; }
        friend bool operator==(const Handler& a, const Handler& b) {
            return a.object_ == b.object_ && a.thunk_ == b.thunk_;
        }
    private:
        friend class MulticastEvent;
        Handler(void* object, Thunk thunk) : object_(object), thunk_(thunk) {}
        void* object_ = nullptr;
        Thunk thunk_ = nullptr;
    };

    /// Handler calling `(object->*Method)(args...)`.
    template <auto Method, class T>
    [[nodiscard]] static Handler bind(T* object) {
        assert(object && "MulticastEvent: handler needs an object");
        return Handler(const_cast<void*>(static_cast<const void*>(object)), &memberThunk<Method, T>);
    }
    /// Handler calling a free function; its object is null.
    template <auto Function>
    [[nodiscard]] static Handler bindFunction() {
        return Handler(nullptr, &functionThunk<Function>);
    }

    void add(const Handler& handler) { entries_.push_back(handler); }
    template <auto Method, class T>
    void add(T* object) { add(bind<Method>(object)); }

    /// Takes out the last entry equal to `handler`; false when there was none.
    bool remove(const Handler& handler) {
        for (std::size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i] == handler) {
                if (raising_ > 0) {
                    entries_[i].thunk_ = nullptr; // compacted once the outermost raise ends
                    dirty_ = true;
                } else {
                    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return true;
            }
        }
        return false;
    }
    template <auto Method, class T>
    bool remove(T* object) { return remove(bind<Method>(object)); }

    /// Removes every handler of `object`.
    void removeAllOf(const void* object) {
        for (std::size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].thunk_ && entries_[i].object_ == object) remove(entries_[i]);
    }
    void clear() {
        for (auto& e : entries_) e.thunk_ = nullptr;
        dirty_ = true;
        if (raising_ == 0) compact();
    }

    void raise(Args... args) {
        ++raising_;
        const std::size_t count = entries_.size(); // handlers added now wait for the next raise
        for (std::size_t i = 0; i < count; ++i) {
            const Handler h = entries_[i]; // copy: the vector may grow during the call
            if (h.thunk_) h.thunk_(h.object_, args...);
        }
        if (--raising_ == 0 && dirty_) compact();
    }
    void operator()(Args... args) { raise(args...); }

    [[nodiscard]] std::size_t size() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += e.thunk_ != nullptr;
        return n;
    }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] bool contains(const Handler& handler) const {
        for (const auto& e : entries_)
            if (e.thunk_ && e == handler) return true;
        return false;
    }

private:
    template <auto Method, class T>
    static void memberThunk(void* object, Args... args) {
        (static_cast<T*>(object)->*Method)(args...);
    }
    template <auto Function>
    static void functionThunk(void*, Args... args) {
        Function(args...);
    }
    void compact() {
        std::erase_if(entries_, [](const Handler& h) { return h.thunk_ == nullptr; });
        dirty_ = false;
    }

    std::vector<Handler> entries_;
    int raising_ = 0;
    bool dirty_ = false;
};

} // namespace engine
