// engine/ui/selectable.h — the shared base of buttons and sliders: interactable, looks by state.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/tree_ref.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
enum class SelectableTransition { None, ColorTint };

/// Tints of the target graphic per state, each × `colorMultiplier`.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
};

/// Follows the pointers over it: hovered (a pointer inside), pressed (a press on it, until the
/// release), disabled (not interactable, also through a canvas group). Each state shows as a
/// tint on the target graphic, at once.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler {
public:
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;

    [[nodiscard]] bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    /// Interactable itself and in every canvas group above.
    [[nodiscard]] bool isInteractable() const;
    /// The graphic that shows the looks; the graphic on the same object when not set.
    [[nodiscard]] Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g) { targetGraphic_.set(g); }
    [[nodiscard]] SelectionState currentState() const;

    void onPointerEnter(PointerEventData& data) override;
    void onPointerExit(PointerEventData& data) override;
    void onPointerDown(PointerEventData& data) override;
    void onPointerUp(PointerEventData& data) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& other);
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    /// Shows the current state on the target graphic.
    void applyLook();

private:
    TreeRef<Graphic> targetGraphic_;
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    SelectionState shown_ = SelectionState::Normal;
};

} // namespace engine
