// engine/physics/world_link.h — a component's handle to the physics world's record of it.
#pragma once

namespace engine::detail {

struct ColliderRec;
struct BodyRec;
struct WheelRec;
struct WorldImpl;

/// Set by the world while the component is registered. A copy (a component instantiated from a
/// template) starts unregistered.
template <class T>
class WorldLink {
public:
    WorldLink() = default;
    WorldLink(const WorldLink&) {}
    WorldLink& operator=(const WorldLink&) { return *this; }
    [[nodiscard]] T* get() const { return p_; }
    void set(T* p) { p_ = p; }
private:
    T* p_ = nullptr;
};

} // namespace engine::detail
