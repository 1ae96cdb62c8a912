// game/settings/change_ui_button_position_per_drag.h — one movable on-screen control: placed at its
// stored place when it appears, dragged in the layout editor through a passive copy of itself.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/pointer_event.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class RectTransform;
} // namespace engine
class AdjustSteeringModeMenu;

class ChangeUIButtonPositionPerDrag final : public engine::Component,
                                            public engine::BeginDragHandler,
                                            public engine::DragHandler,
                                            public engine::EndDragHandler {
public:
    /// The default anchored position.
    float x_Coordinate_Editor_Value = 0;
    float y_Coordinate_Editor_Value = 0;
    /// The editor whose buttons act on this control; unset on controls that are only placed.
    engine::Ref<AdjustSteeringModeMenu> m_menu;
    /// The image that takes the pointer; the drag copy never does.
    engine::Ref<engine::Image> RaycarstTarget;
    /// The stored place is under this + "x" and this + "y".
    std::string PlayerPrefString;
    engine::Ref<engine::SceneObject> ghost;
    std::vector<engine::Ref<engine::Image>> m_images;
    std::vector<float> m_savedAlphaValues;
    engine::Ref<engine::RectTransform> recttransform;
    bool dirty = false;

    void ObjectBeginDrag();
    void ObjectDrag(const engine::PointerEventData& data);
    void ObjectEndDrag();
    /// Forgets the stored place and goes back to the default.
    void ResetPosition();
    /// Stores the current place, only after a drag.
    void StorePosition();
    void setCanvasVisible(bool visible);
    /// Moves the control to its stored place (the default when none is stored).
    void placeNow();

    /// The editor's copies: fills the widget fields from the control's own object (see `WIDGETS`
    /// in change_ui_button_position_per_drag.cpp).
    void bindWidgets();

    // Only the editor's copies move: a race control (a joystick) keeps its drags for itself.
    void onBeginDrag(engine::PointerEventData&) override {
        if (m_menu) ObjectBeginDrag();
    }
    void onDrag(engine::PointerEventData& data) override {
        if (m_menu) ObjectDrag(data);
    }
    void onEndDrag(engine::PointerEventData&) override {
        if (m_menu && ghost) ObjectEndDrag();
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::RectTransform* rect();
    /// Canvas units per screen pixel of the control's canvas.
    float unitsPerPixel() const;
};
