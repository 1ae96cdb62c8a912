// game/driving/virtual_joystick.cpp
#include "game/driving/virtual_joystick.h"

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_utility.h"

using namespace engine;

void VirtualJoystick::Awake() {
    bgImg = Ref<Image>(getComponent<Image>());
    if (SceneObject* knob = sceneObject().child(0)) joystickImg = Ref<Image>(knob->getComponent<Image>());
}

void VirtualJoystick::onDrag(PointerEventData& data) {
    if (!bgImg) return;
    const RectTransform& rect = bgImg->rectTransform();
    const std::optional<Vec2> local =
        screenPointToLocalPointInRectangle(rect, data.position, data.pressEventCamera());
    // A point that cannot be mapped to the background leaves the last vector and knob position as
    // they were.
    if (!local) return;
    const Vec2 size = rect.size();
    if (size.x <= 0 || size.y <= 0) return;
    const float u = local->x / size.x;
    const float v = local->y / size.y;
    // With the pivot at the lower right, x runs from minus the width to 0 and y from 0 to the
    // height. On a 200 by 200 background, local (-50, 150) gives u -0.25 and v 0.75, so both
    // values become 0.5.
    inputVector = Vec3(2 * u + 1, 0, 2 * v - 1);
    if (glm::length(inputVector) > 1) inputVector = glm::normalize(inputVector);
    placeKnob();
}

void VirtualJoystick::onPointerUp(PointerEventData&) {
    inputVector = Vec3(0);
    placeKnob();
}

void VirtualJoystick::placeKnob() {
    if (!joystickImg || !bgImg) return;
    const Vec2 size = bgImg->rectTransform().size();
    joystickImg->rectTransform().setAnchoredPosition(
        Vec2(inputVector.x * size.x / 2, inputVector.z * size.y / 2));
}

float VirtualJoystick::Horizontal() const {
    // Each axis falls back by itself, so a knob pushed exactly sideways still leaves the vertical
    // value to the engine axis.
    return inputVector.x != 0 ? inputVector.x : Input::getAxis("Horizontal");
}

float VirtualJoystick::Vertical() const {
    return inputVector.z != 0 ? inputVector.z : Input::getAxis("Vertical");
}
