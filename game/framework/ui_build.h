// game/framework/ui_build.h — small helpers the menu and loading scene builders lay widgets out with:
// every widget is anchored in its parent, so the screens fit any window size.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/core/contrast.h"
#include "engine/ui/text.h"

#include <string>

namespace ui_build {

// Panels, cards and buttons are solid: the 3D set behind the menus never shows through their words.
inline const engine::Color PANEL{0.07f, 0.08f, 0.11f, 1};
inline const engine::Color BUTTON{0.18f, 0.2f, 0.25f, 1};
inline const engine::Color CARD{0.13f, 0.14f, 0.18f, 1};
inline const engine::Color ACCENT{0.96f, 0.6f, 0.2f, 1};
inline const engine::Color TEXT{0.95f, 0.96f, 0.98f, 1};
inline const engine::Color MUTED{0.7f, 0.73f, 0.78f, 1};

/// A root canvas scaled from a 1280×720 design that follows the window's height.
inline engine::SceneObject& canvas(engine::Scene& s, const std::string& name, int order) {
    engine::SceneObject& o = s.createObject(name);
    engine::rectTransformOf(o);
    auto& c = o.addComponent<engine::Canvas>();
    c.scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    c.referenceResolution = {1280, 720};
    c.matchWidthOrHeight = 1;
    c.sortingOrder = order;
    return o;
}

/// A child anchored between `min` and `max` (0..1 of the parent) with offsets in canvas units.
inline engine::SceneObject& area(engine::SceneObject& parent, const std::string& name, engine::Vec2 min,
                                 engine::Vec2 max, engine::Vec2 offsetMin = engine::Vec2(0),
                                 engine::Vec2 offsetMax = engine::Vec2(0)) {
    engine::SceneObject& o = engine::createUiObject(parent, name);
    engine::RectTransform& rt = engine::rectTransformOf(o);
    rt.setAnchors(min, max);
    rt.setOffsetMin(offsetMin);
    rt.setOffsetMax(offsetMax);
    return o;
}

/// A child of fixed `size` whose pivot sits at `anchor` of the parent, moved by `position`.
inline engine::SceneObject& box(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size) {
    engine::SceneObject& o = engine::createUiObject(parent, name);
    engine::rectTransformOf(o).place(anchor, position, size);
    return o;
}

inline engine::Image& fill(engine::SceneObject& o, engine::Color color, bool takesPointer = true) {
    auto& img = o.addComponent<engine::Image>();
    img.color = color;
    img.raycastTarget = takesPointer;
    return img;
}

inline engine::Text& label(engine::SceneObject& o, const std::string& text, int size,
                           engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                           engine::Color color = TEXT) {
    auto& t = o.addComponent<engine::Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    t.color = color;
    t.raycastTarget = false;
    return t;
}

/// A text filling a new child of `parent`.
inline engine::Text& textIn(engine::SceneObject& parent, const std::string& name, const std::string& text,
                            int size, engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                            engine::Color color = TEXT) {
    return label(area(parent, name, engine::Vec2(0), engine::Vec2(1)), text, size, align, color);
}

/// A button with a background and a "Text" label filling it, light on dark fills, dark on light.
inline engine::Button& button(engine::SceneObject& o, const std::string& text, int size = 24,
                              engine::Color color = BUTTON) {
    fill(o, color);
    textIn(o, "Text", text, size, engine::TextAnchor::MiddleCenter,
           engine::contrastRatio(TEXT, color) >= 4.5f ? TEXT : engine::readableTextColor(color));
    return o.addComponent<engine::Button>();
}

/// A horizontally filled bar over a dim track.
inline engine::Image& bar(engine::SceneObject& o, engine::Color color) {
    fill(o, engine::Color(1, 1, 1, 0.12f), false);
    auto& filled = fill(area(o, "Fill", engine::Vec2(0), engine::Vec2(1)), color, false);
    filled.type = engine::ImageType::Filled;
    filled.fillMethod = engine::FillMethod::Horizontal;
    return filled;
}

} // namespace ui_build
