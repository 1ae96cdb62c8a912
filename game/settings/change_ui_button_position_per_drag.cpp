#include "game/settings/change_ui_button_position_per_drag.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/framework/widget_binding.h"
#include "game/progression/persistent_keys.h"
#include "game/settings/adjust_steering_mode_menu.h"

using engine::PlayerPrefs;

// Looked up on first use and kept, because `placeNow` may be called on a control before anything
// else has needed the rectangle.
engine::RectTransform* ChangeUIButtonPositionPerDrag::rect() {
    if (!recttransform) recttransform = sceneObject().getComponent<engine::RectTransform>();
    return recttransform.get();
}

// Walks to the top of the tree without stopping, so the outermost canvas decides the scale. At
// scale 2 a unit covers two pixels, and a drag of 30 pixels moves the control 15 units. No canvas,
// or a scale of zero or less, counts as 1.
float ChangeUIButtonPositionPerDrag::unitsPerPixel() const {
    const engine::Canvas* root = nullptr;
    for (const engine::SceneObject* o = &sceneObject(); o; o = o->parent())
        if (const auto* c = o->getComponent<engine::Canvas>()) root = c;
    const float scale = root ? root->scaleFactor() : 1.0f;
    return scale > 0 ? 1.0f / scale : 1.0f;
}

// Each coordinate falls back to its default separately when its key isn't stored.
void ChangeUIButtonPositionPerDrag::placeNow() {
    const std::string keyX = PersistentKeys::controlX(PlayerPrefString);
    const std::string keyY = PersistentKeys::controlY(PlayerPrefString);
    if (engine::RectTransform* r = rect())
        r->setAnchoredPosition({PlayerPrefs::getFloat(keyX, x_Coordinate_Editor_Value),
                                PlayerPrefs::getFloat(keyY, y_Coordinate_Editor_Value)});
}

void ChangeUIButtonPositionPerDrag::OnEnable() {
    placeNow();
    if (AdjustSteeringModeMenu* menu = m_menu.get()) {
        menu->btnResetPressedEvent.add<&ChangeUIButtonPositionPerDrag::ResetPosition>(this);
        menu->btnOKPressedEvent.add<&ChangeUIButtonPositionPerDrag::StorePosition>(this);
    }
}

// Mirrors `OnEnable`; `m_menu` must still be set here, or the handlers stay subscribed.
void ChangeUIButtonPositionPerDrag::OnDisable() {
    if (AdjustSteeringModeMenu* menu = m_menu.get()) {
        menu->btnResetPressedEvent.remove<&ChangeUIButtonPositionPerDrag::ResetPosition>(this);
        menu->btnOKPressedEvent.remove<&ChangeUIButtonPositionPerDrag::StorePosition>(this);
    }
}

void ChangeUIButtonPositionPerDrag::ObjectBeginDrag() {
    dirty = true;
    engine::SceneManager* scenes = engine::SceneManager::current();
    engine::RectTransform* r = rect();
    if (!scenes || !r) return;
    engine::Image* target = RaycarstTarget.get();
    // Off only while the copy is made, so the copy starts without a pointer target; the original
    // gets it back right after and can be grabbed again.
    if (target) target->raycastTarget = false;
    engine::SceneObject* copy = scenes->instantiate(sceneObject(), sceneObject().parent());
    if (target) target->raycastTarget = true;
    if (!copy) return;
    copy->setSiblingIndex(0);
    // Must follow the copying: hidden earlier, the original would hand its zero alphas to the copy
    // and the drag would show nothing.
    setCanvasVisible(false);
    // A passive picture: nothing on it answers the pointer or moves with the layout.
    if (auto* mover = copy->getComponent<ChangeUIButtonPositionPerDrag>()) {
        mover->setEnabled(false); // unsubscribes from the editor's buttons
        // Cleared only after disabling, because `OnDisable` reaches the events through this
        // reference.
        mover->m_menu.reset();
        scenes->destroy(*mover);
    }
    for (engine::Graphic* g : copy->getComponentsInChildren<engine::Graphic>(true))
        g->raycastTarget = false;
    if (auto* copyRect = copy->getComponent<engine::RectTransform>())
        copyRect->setAnchoredPosition(r->anchoredPosition());
    copy->setActive(true);
    ghost = copy;
}

// Moves only the copy; the control itself keeps its old position until the drag ends.
void ChangeUIButtonPositionPerDrag::ObjectDrag(const engine::PointerEventData& data) {
    engine::SceneObject* g = ghost.get();
    auto* r = g ? g->getComponent<engine::RectTransform>() : nullptr;
    if (r) r->setAnchoredPosition(r->anchoredPosition() + data.delta * unitsPerPixel());
}

void ChangeUIButtonPositionPerDrag::ObjectEndDrag() {
    engine::SceneObject* g = ghost.get();
    if (g) {
        // Read before the copy is destroyed below. The new position is on screen only and is lost
        // unless OK stores it.
        if (auto* from = g->getComponent<engine::RectTransform>())
            if (engine::RectTransform* r = rect()) r->setAnchoredPosition(from->anchoredPosition());
    }
    setCanvasVisible(true);
    if (g)
        if (engine::SceneManager* scenes = engine::SceneManager::current()) scenes->destroy(*g);
    ghost.reset();
}

void ChangeUIButtonPositionPerDrag::ResetPosition() {
    // Without this, pressing OK after a reset would write the default back as a stored place.
    dirty = false;
    PlayerPrefs::deleteKey(PersistentKeys::controlX(PlayerPrefString));
    PlayerPrefs::deleteKey(PersistentKeys::controlY(PlayerPrefString));
    if (engine::RectTransform* r = rect())
        r->setAnchoredPosition({x_Coordinate_Editor_Value, y_Coordinate_Editor_Value});
}

void ChangeUIButtonPositionPerDrag::StorePosition() {
    engine::RectTransform* r = rect();
    // A control that was never dragged writes nothing, so it goes on following its default
    // position.
    if (!dirty || !r) return;
    PlayerPrefs::setFloat(PersistentKeys::controlX(PlayerPrefString), r->anchoredPosition().x);
    PlayerPrefs::setFloat(PersistentKeys::controlY(PlayerPrefString), r->anchoredPosition().y);
}

// Hides by alpha instead of deactivating, which keeps the object enabled and subscribed during its
// own drag. Alphas of 0.5 and 1 are saved, set to 0 and later put back as 0.5 and 1.
void ChangeUIButtonPositionPerDrag::setCanvasVisible(bool visible) {
    // Collected once: the saved alphas are matched to this list by index, so it must not change
    // between hiding and showing.
    if (m_images.empty())
        for (engine::Image* img : sceneObject().getComponentsInChildren<engine::Image>(true))
            m_images.emplace_back(img);
    if (!visible) {
        m_savedAlphaValues.clear();
        for (const auto& img : m_images) {
            // An image that is gone still adds an entry, which keeps the later indexes in step.
            m_savedAlphaValues.push_back(img ? img->color.a : 1.0f);
            if (engine::Image* i = img.get()) i->color.a = 0;
        }
        return;
    }
    // The counts differ when showing without hiding first, since each showing empties the saved
    // list. The images then become fully opaque rather than reading past its end.
    const bool matching = m_savedAlphaValues.size() == m_images.size();
    if (!matching) {
        engine::logError("Lists have different sizes.");
        engine::logError("Maybe setCanvasVisible(true) was called bevore setCanvasVisible(false).");
    }
    for (std::size_t i = 0; i < m_images.size(); ++i)
        if (engine::Image* img = m_images[i].get()) img->color.a = matching ? m_savedAlphaValues[i] : 1.0f;
    m_savedAlphaValues.clear();
}

namespace {
constexpr WidgetBinding<ChangeUIButtonPositionPerDrag> WIDGETS[] = {
    widget<&ChangeUIButtonPositionPerDrag::RaycarstTarget>(""),
};
} // namespace

void ChangeUIButtonPositionPerDrag::bindWidgets() {
    ::bindWidgets<ChangeUIButtonPositionPerDrag>(*this, WIDGETS);
}
