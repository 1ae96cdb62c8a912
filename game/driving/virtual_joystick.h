// game/driving/virtual_joystick.h — an on-screen joystick: a background picture and its knob.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/pointer_event.h"

namespace engine {
class Image;
}

/// Sits on the background picture, whose pivot is its lower right corner; the knob is the picture
/// on its first child. A press or drag sets both values from where the finger is on the
/// background (each -1..1, the vector at most 1 long); a release centres them.
class VirtualJoystick : public engine::Component,
                        public engine::DragHandler,
                        public engine::PointerDownHandler,
                        public engine::PointerUpHandler {
public:
    engine::Ref<engine::Image> bgImg;
    engine::Ref<engine::Image> joystickImg;
    /// x horizontal, z vertical, each -1..1; y always 0; zero while not touched.
    engine::Vec3 inputVector{0};

    /// The knob's horizontal value, or the engine axis "Horizontal" while it is centred, so
    /// keyboard and game-pad work while the joystick is not touched.
    [[nodiscard]] float Horizontal() const;
    /// The knob's vertical value, or the engine axis "Vertical" while it is centred.
    [[nodiscard]] float Vertical() const;

    void onDrag(engine::PointerEventData& data) override;
    void onPointerDown(engine::PointerEventData& data) override { onDrag(data); }
    void onPointerUp(engine::PointerEventData& data) override;

protected:
    void Awake() override;

private:
    void placeKnob();
};
