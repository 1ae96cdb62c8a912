// tests/support/ui_widgets.h — widget scenes for the drawing tests. The widget headers stay
// in ui_widgets.cpp: their picture type shares its name with the pixel image of the renderer.
#pragma once
#include "engine/core/math.h"

#include <string>

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace render_test {

/// A pixel-size overlay canvas; positions below are pixels from the screen's lower left.
engine::SceneObject& addCanvas(engine::Scene& s);
/// A plain coloured picture; `fill` 0..1 with method 0 horizontal (from the left), 1 vertical (from
/// the bottom), 4 radial 360 (from the bottom, clockwise); a negative `fill` leaves it unfilled.
engine::SceneObject& addPicture(engine::SceneObject& parent, engine::Rect r, engine::Color c, float fill = -1,
                                int method = 0);
/// A scroll view: a masked viewport at `viewport` whose content (a picture of `content` colour,
/// three times the viewport's size) is scrolled to its middle.
engine::SceneObject& addScrollView(engine::SceneObject& parent, engine::Rect viewport, engine::Color content);
/// A text at `fontSize` pixels, upper left in its rectangle.
engine::SceneObject& addText(engine::SceneObject& parent, engine::Rect r, const std::string& text,
                             engine::Color c, int fontSize, int alignment = 0);

} // namespace render_test
