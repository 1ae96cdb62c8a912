// engine/ui/focus_navigator.h — keyboard and game-pad use of the buttons on screen: arrows and
// the d-pad move a focus, Enter and the south button click it, Escape and the east button go back.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/ui_event.h"

#include <array>
#include <vector>

namespace engine {

class Button;
class Image;

/// Put one in a scene. A button takes part while it is shown, interactable and the topmost
/// widget at its centre (a dialog above covers the buttons below it). The focus appears with the
/// first arrow or Enter press, on the screen's largest button, and is drawn as a frame on top; a
/// button marked as its screen's default takes the focus as soon as it shows.
class FocusNavigator final : public Component {
public:
    /// Raised for Escape or the game pad's east button.
    UiEvent<> onBack;
    /// When not empty, only buttons under these objects take part.
    std::vector<Ref<SceneObject>> roots;

    [[nodiscard]] Button* focused() const { return focused_.get(); }
    /// A default button just shown: the navigator focuses it once it takes part.
    static void offerDefault(Button& button);
    void setFocus(Button* button);
    /// The buttons that take part now, in hierarchy order.
    [[nodiscard]] std::vector<Button*> candidates() const;
    /// Moves the focus towards (dx, dy) in screen space (y up); true when it moved.
    bool move(float dx, float dy);

protected:
    void Awake() override;
    void Update() override;

private:
    void drawFrame();
    Ref<Button> focused_;
    Ref<SceneObject> frameRoot_;
    std::array<Ref<Image>, 4> frame_;
    float stickX_ = 0, stickY_ = 0;
};

} // namespace engine
