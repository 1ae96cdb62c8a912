// engine/scene/object.h — the base of scene objects and components, and weak references to them.
#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
class Instantiator;
class Lifecycle;
} // namespace detail

/// Something a scene owns. Its life record outlives it, so references can tell it is gone.
class Object {
public:
    virtual ~Object() { life_->alive = false; }
    /// True once destruction was requested; the object still exists until the end of the frame.
    [[nodiscard]] bool isDestroyRequested() const { return destroyRequested_; }

protected:
    Object() = default;
    // A copy is a new object with its own life.
    Object(const Object&) : life_(std::make_shared<Life>()) {}
    Object& operator=(const Object&) { return *this; }

private:
    struct Life {
        bool alive = true;
    };
    template <class>
    friend class Ref;
    friend class SceneManager;
    friend class SceneObject;
    friend class detail::Instantiator;
    friend class detail::Lifecycle;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
    bool destroyRequested_ = false;
};

/// A weak reference to a scene object or component: reads as none once the target is destroyed.
/// Store these across frames instead of raw pointers.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : life_(target ? static_cast<const Object*>(target)->life_ : nullptr), ptr_(target) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or null when it was never set or is destroyed.
    [[nodiscard]] T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "Ref: target is none or destroyed");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Same target (two dead references are equal to none).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<Object::Life> life_;
    T* ptr_ = nullptr;
};

} // namespace engine
