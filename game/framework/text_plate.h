// game/framework/text_plate.h — a dark plate under a light race text, so its words keep their contrast
// over snow, salt flats and bright sky; it hugs the words and goes when they go.
#pragma once
#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <string>

class TextPlate final : public engine::Component {
public:
    /// Black at this alpha lets a white word keep 4.5 : 1 over fresh snow.
    static constexpr float ALPHA = 0.8f;
    static constexpr float PADDING = 8;  ///< canvas units left and right of the words
    static constexpr float EDGE = 6;     ///< canvas units over and under the text's rectangle

    engine::Ref<engine::Text> text;

    /// A plate just under `text` in drawing order, beside it in the tree.
    static TextPlate& under(engine::Text& text);

    void LateUpdate() override;

private:
    // The words last measured: most race texts change far less often than every frame.
    std::string measuredText_;
    int measuredSize_ = -1;
    float measuredWidth_ = 0;
};

namespace text_plate_detail {

/// 0 for left aligned words, 0.5 for centred, 1 for right aligned.
inline float horizontalAlign(engine::TextAnchor a) {
    using engine::TextAnchor;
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

} // namespace text_plate_detail

inline TextPlate& TextPlate::under(engine::Text& text) {
    using namespace engine;
    SceneObject& words = text.sceneObject();
    SceneObject* parent = words.parent();
    SceneObject& o = createUiObject(parent ? *parent : words, words.name() + "Plate");
    if (parent) o.setSiblingIndex(words.siblingIndex());
    auto& back = o.addComponent<Image>();
    back.color = Color(0, 0, 0, ALPHA);
    back.raycastTarget = false;
    auto& plate = o.addComponent<TextPlate>();
    plate.text = &text;
    plate.LateUpdate();
    return plate;
}

inline void TextPlate::LateUpdate() {
    using namespace engine;
    auto* back = sceneObject().getComponent<Image>();
    const Text* t = text.get();
    if (!back) return;
    const bool shown = t && t->isDrawn() && !t->text.empty();
    back->setEnabled(shown);
    if (!shown) return;
    const RectTransform& words = t->rectTransform();
    const float width = words.size().x;
    static const FontPtr font = Font::loadDefault();
    if (font && (t->text != measuredText_ || t->fontSize != measuredSize_)) {
        measuredText_ = t->text;
        measuredSize_ = t->fontSize;
        measuredWidth_ = font->measure(t->text, static_cast<float>(t->fontSize));
    }
    const float measured = std::min(font ? measuredWidth_ : width, width);
    // The text's own rectangle, narrowed to its words plus the padding and grown by the edge.
    const float free = width - measured, align = text_plate_detail::horizontalAlign(t->alignment);
    RectTransform& rt = rectTransformOf(sceneObject());
    rt.setAnchors(words.anchorMin(), words.anchorMax());
    rt.setPivot(words.pivot());
    rt.setOffsetMin(words.offsetMin() + Vec2(align * free - PADDING, -EDGE));
    rt.setOffsetMax(words.offsetMax() - Vec2((1 - align) * free - PADDING, -EDGE));
}
