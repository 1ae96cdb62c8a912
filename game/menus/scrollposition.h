// game/menus/scrollposition.h — an event list's start: scrolled so the first event still without a
// medal shows; and the list following the focus, so a tile chosen with the keys or a pad is in view.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <optional>
#include <vector>

namespace engine {
class Button;
class FocusNavigator;
} // namespace engine

/// On the scroll view of an event list; its content is its first child, one tile a child.
class Scrollposition final : public engine::Component {
public:
    /// What one child of the content holds.
    enum class Entry { None, Medal, NoMedal };

    /// The horizontal normalized position that brings the first entry without a medal into view:
    /// the entries before it over (children − 2.5); none when the list keeps its start (the first
    /// entry has no medal, too few children, or every entry has one).
    [[nodiscard]] static std::optional<float> startPosition(const std::vector<Entry>& children);
    /// The position (0..1) that shows a tile `tileLeft`..`tileLeft + tileWidth` from the content's
    /// left edge, moving `current` as little as possible; `view` and `content` are widths, all in
    /// the same units, with `margin` kept free beside the tile.
    [[nodiscard]] static float positionShowing(float current, float tileLeft, float tileWidth, float view,
                                               float content, float margin);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::FocusNavigator> navigator_;
    engine::Ref<engine::Button> lastFocus_;
};
