// engine/scene/component_list.h — a server's list of the components that joined it in their enable
// hook, kept in the order the components were created.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

/// A number that grows with every component made, copies included, so lists can keep creation
/// order however often their members leave and join again.
class CreationOrder {
public:
    CreationOrder() : value_(next()) {}
    CreationOrder(const CreationOrder&) : value_(next()) {}
    CreationOrder& operator=(const CreationOrder&) { return *this; }
    [[nodiscard]] std::uint64_t value() const { return value_; }

private:
    static std::uint64_t next() {
        static std::uint64_t counter = 0;
        return ++counter;
    }
    std::uint64_t value_;
};

/// Members by creation order; joining twice or leaving when absent changes nothing.
template <class T>
class ComponentList {
public:
    void join(T& member, const CreationOrder& order) {
        if (std::find(items_.begin(), items_.end(), &member) != items_.end()) return;
        const auto at = std::upper_bound(orders_.begin(), orders_.end(), order.value());
        const auto i = at - orders_.begin();
        orders_.insert(at, order.value());
        items_.insert(items_.begin() + i, &member);
    }
    void leave(T& member) {
        const auto it = std::find(items_.begin(), items_.end(), &member);
        if (it == items_.end()) return;
        orders_.erase(orders_.begin() + (it - items_.begin()));
        items_.erase(it);
    }
    [[nodiscard]] const std::vector<T*>& items() const { return items_; }
    void clear() {
        items_.clear();
        orders_.clear();
    }

private:
    std::vector<T*> items_;
    std::vector<std::uint64_t> orders_;
};

} // namespace engine
