// engine/ui/shadow.h — a drop shadow drawn under a graphic.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

/// Beside a graphic on the same object: the renderer draws the graphic once more, in
/// `effectColor`, offset by `effectDistance` canvas units, beneath it.
class Shadow final : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    /// The shadow's alpha is also multiplied by the graphic's.
    bool useGraphicAlpha = true;
};

} // namespace engine
