/*
 * Builds small widget trees for drawing tests. Every widget except the canvas starts in place,
 * which creates a UI object under its parent and sets its rectangle; the public functions then add
 * components and return the new object, so that a caller can nest more under it.
 */
#include "tests/support/ui_widgets.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

using namespace engine;

namespace render_test {

namespace {
SceneObject& place(SceneObject& parent, const char* name, Rect r) {
    SceneObject& o = createUiObject(parent, name);
    rectTransformOf(o).place(Vec2(0), {r.x, r.y}, {r.width, r.height});
    return o;
}
} // namespace

SceneObject& addCanvas(Scene& s) {
    SceneObject& o = s.createObject("Canvas");
    rectTransformOf(o);
    o.addComponent<Canvas>();
    return o;
}

SceneObject& addPicture(SceneObject& parent, Rect r, Color c, float fill, int method) {
    SceneObject& o = place(parent, "Picture", r);
    auto& img = o.addComponent<engine::Image>();
    img.color = c;
    // Zero is a real fill amount, so the value that means no fill has to be negative.
    if (fill >= 0) {
        img.type = ImageType::Filled;
        // The method comes in as a plain number because the header does not include the widget
        // types; it must match a FillMethod value. The alignment in addText works the same way.
        img.fillMethod = static_cast<FillMethod>(method);
        img.fillOrigin = 0;
        img.setFillAmount(fill);
    }
    return o;
}

SceneObject& addScrollView(SceneObject& parent, Rect viewport, Color content) {
    SceneObject& view = place(parent, "Scroll View", viewport);
    auto& scroll = view.addComponent<ScrollRect>();
    SceneObject& port = place(view, "Viewport", {0, 0, viewport.width, viewport.height});
    port.addComponent<RectMask2D>();
    port.addComponent<engine::Image>().color = Color(1, 1, 1, 0); // the viewport itself is see-through
    // The content starts one viewport size to the left and below and is three times as large, so
    // the viewport lies over its middle third. For a viewport of 100 by 50 it spans -100 to 200
    // across and -50 to 100 upwards.
    SceneObject& inner = addPicture(
        port, {-viewport.width, -viewport.height, 3 * viewport.width, 3 * viewport.height}, content);
    scroll.setViewport(&rectTransformOf(port));
    scroll.setContent(&rectTransformOf(inner));
    return view;
}

SceneObject& addText(SceneObject& parent, Rect r, const std::string& text, Color c, int fontSize,
                     int alignment) {
    SceneObject& o = place(parent, "Text", r);
    auto& t = o.addComponent<Text>();
    t.text = text;
    t.color = c;
    t.fontSize = fontSize;
    t.alignment = static_cast<TextAnchor>(alignment);
    return o;
}

} // namespace render_test
