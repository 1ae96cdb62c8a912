#include "game/menus/scrollposition.h"

#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/scroll_rect.h"
#include "game/events/select_event.h"

#include <algorithm>

std::optional<float> Scrollposition::startPosition(const std::vector<Entry>& children) {
    const float count = static_cast<float>(children.size());
    int before = 0;
    for (const Entry e : children) {
        if (e == Entry::None) continue;
        if (e == Entry::NoMedal) {
            if (count - 2.5f > 0 && before > 0) return static_cast<float>(before) / (count - 2.5f);
            return std::nullopt;
        }
        ++before;
    }
    return std::nullopt;
}

float Scrollposition::positionShowing(float current, float tileLeft, float tileWidth, float view, float content,
                                      float margin) {
    const float hidden = content - view;
    if (!(hidden > 0)) return 0;
    const float shownLeft = current * hidden; // content units scrolled past the view's left edge
    float wanted = shownLeft;
    if (tileLeft - margin < shownLeft) wanted = tileLeft - margin;
    else if (tileLeft + tileWidth + margin > shownLeft + view) wanted = tileLeft + tileWidth + margin - view;
    return std::clamp(wanted / hidden, 0.0f, 1.0f);
}

void Scrollposition::Start() {
    auto* scroll = getComponent<engine::ScrollRect>();
    engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!content) return;
    std::vector<Entry> entries;
    for (engine::SceneObject* child : content->sceneObject().children()) {
        selectEvent* tile = child->getComponent<selectEvent>();
        entries.push_back(!tile ? Entry::None : tile->hasMedal() ? Entry::Medal : Entry::NoMedal);
    }
    if (const auto start = startPosition(entries)) scroll->setHorizontalNormalizedPosition(*start);
}

void Scrollposition::LateUpdate() {
    auto* scroll = getComponent<engine::ScrollRect>();
    engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    const engine::RectTransform* view = scroll ? scroll->viewport() : nullptr;
    if (!content || !view || scroll->isDragging()) return;
    if (!navigator_)
        if (engine::SceneManager* scenes = engine::SceneManager::current())
            navigator_ = engine::Ref<engine::FocusNavigator>(scenes->findObjectOfType<engine::FocusNavigator>());
    engine::Button* focused = navigator_ ? navigator_->focused() : nullptr;
    // Only a new choice moves the list: the wheel or a drag may take the view away from it after.
    if (focused == lastFocus_.get()) return;
    lastFocus_ = engine::Ref<engine::Button>(focused);
    if (!focused || !focused->sceneObject().isChildOf(content->sceneObject())) return;
    const auto* tile = focused->sceneObject().getComponent<engine::RectTransform>();
    if (!tile) return;
    // Screen pixels throughout: the tile's place in the content, the view's and the content's widths.
    const engine::Rect t = engine::screenRectOf(*tile), c = engine::screenRectOf(*content),
                       v = engine::screenRectOf(*view);
    const float current = scroll->horizontalNormalizedPosition();
    // Room for the middle of the tile beyond it too: the focus only moves to a tile whose middle is
    // on screen, so the next one along must show that far.
    const float wanted = positionShowing(current, t.x - c.x, t.width, v.width, c.width, t.width * 0.7f);
    if (std::abs(wanted - current) > 1e-4f) {
        scroll->stopMovement();
        scroll->setHorizontalNormalizedPosition(wanted);
    }
}
