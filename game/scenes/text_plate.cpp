/*
 * Lays a dark, half-transparent image behind a text and keeps it fitted to the words. `under`
 * creates the plate object, links it to its text and runs one fit at once; after that `LateUpdate`
 * repeats the fit each time it runs, so changed words, size or alignment are followed without any
 * call from the text's owner.
 */
#include "game/scenes/text_plate.h"

#include "engine/render/font.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

/// 0 for left aligned words, 0.5 for centred, 1 for right aligned.
float horizontalAlign(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft: return 0;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return 1;
    default: return 0.5f;
    }
}

} // namespace

TextPlate& TextPlate::under(Text& text) {
    SceneObject& words = text.sceneObject();
    SceneObject* parent = words.parent();
    SceneObject& o = createUiObject(parent ? *parent : words, words.name() + "Plate");
    // Taking the text's own index puts the plate before it among the siblings, so it is drawn
    // behind the words.
    if (parent) o.setSiblingIndex(words.siblingIndex());
    auto& back = o.addComponent<Image>();
    back.color = Color(0, 0, 0, ALPHA);
    back.raycastTarget = false;
    auto& plate = o.addComponent<TextPlate>();
    plate.text = &text;
    plate.LateUpdate();
    return plate;
}

void TextPlate::LateUpdate() {
    auto* back = sceneObject().getComponent<Image>();
    const Text* t = text.get();
    if (!back) return;
    const bool shown = t && t->isDrawn() && !t->text.empty();
    back->setEnabled(shown);
    if (!shown) return;
    const RectTransform& words = t->rectTransform();
    const float width = words.size().x;
    static const FontPtr font = Font::loadDefault();
    // Capped at the rectangle's width, so `free` below can't go negative; without a font the plate
    // spans the whole rectangle.
    const float measured = std::min(font ? font->measure(t->text, static_cast<float>(t->fontSize)) : width, width);
    // The text's own rectangle, narrowed to its words plus the padding and grown by the edge.
    const float free = width - measured, align = horizontalAlign(t->alignment);
    RectTransform& rt = rectTransformOf(sceneObject());
    rt.setAnchors(words.anchorMin(), words.anchorMax());
    rt.setPivot(words.pivot());
    // A centred text 400 wide with 100 of words has 300 free: both sides move in by 150 - 8 = 142,
    // leaving 116, the words plus 8 on each side.
    rt.setOffsetMin(words.offsetMin() + Vec2(align * free - PADDING, -EDGE));
    rt.setOffsetMax(words.offsetMax() - Vec2((1 - align) * free - PADDING, -EDGE));
}
