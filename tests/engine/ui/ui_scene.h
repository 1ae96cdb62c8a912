// tests/engine/ui/ui_scene.h — smallest widget scenes: a canvas, and rectangles placed on it in
// canvas units from its lower left corner.
#pragma once
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/ui_driver.h"

#include <functional>

namespace engine::test {

inline SceneObject& makeCanvas(Scene& s, const char* name = "Canvas", int sortingOrder = 0) {
    SceneObject& o = s.createObject(name);
    rectTransformOf(o);
    o.addComponent<Canvas>().sortingOrder = sortingOrder;
    return o;
}

/// A rectangle with its lower left corner at `corner` (anchored to the parent's lower left).
inline SceneObject& makeRect(SceneObject& parent, const char* name, const Vec2& corner, const Vec2& size) {
    SceneObject& o = createUiObject(parent, name);
    rectTransformOf(o).place(Vec2(0), corner, size);
    return o;
}

inline Image& makeImage(SceneObject& parent, const char* name, const Vec2& corner, const Vec2& size) {
    return makeRect(parent, name, corner, size).addComponent<Image>();
}

/// A harness with the input layer and the event system, and a scene built by `build`.
struct UiFixture {
    Harness h;
    UiDriver ui{h};
    explicit UiFixture(const std::function<void(Scene&)>& build) {
        h.loadScene("Ui", build);
        h.step(); // everything starts
    }
};

} // namespace engine::test
