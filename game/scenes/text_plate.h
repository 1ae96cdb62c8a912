// game/scenes/text_plate.h — a dark plate under a light race text, so its words keep their contrast
// over snow, salt flats and bright sky; it hugs the words and goes when they go.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class SceneObject;
class Text;
} // namespace engine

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
};
