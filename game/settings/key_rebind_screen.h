// game/settings/key_rebind_screen.h — the rebinding screen: pick an action's key, second key or
// game-pad button, press the new one; shared inputs are shown, and a reset brings the defaults back.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "game/settings/key_bindings.h"

#include <optional>
#include <vector>

namespace engine {
class Button;
class FocusNavigator;
class Text;
} // namespace engine

class KeyRebindScreen final : public engine::Component {
public:
    struct Row {
        KeyBindings::Action action = KeyBindings::Action::SteerLeft;
        engine::Ref<engine::Button> key, altKey, pad;
    };
    static constexpr const char* WAITING_TEXT = "press...";

    std::vector<Row> rows;
    engine::Ref<engine::Text> txtConflicts, txtHint;
    engine::Ref<engine::Button> btnReset, btnBack;
    /// Closed by back; the general settings panel shows again.
    engine::Ref<engine::SceneObject> generalSettingsPanel;
    /// Rests while a key is awaited, so the keys it answers to can be bound too.
    engine::Ref<engine::FocusNavigator> navigator;

    /// Waits for the next key (or pad button for the pad slot); Escape gives up.
    void listen(KeyBindings::Action action, KeyBindings::Slot slot);
    [[nodiscard]] bool listening() const { return waiting_.has_value(); }
    /// Shows the current bindings and their conflicts.
    void refresh();
    void close();

    /// Fills the widget fields from the component's tree (see `WIDGETS` in key_rebind_screen.cpp).
    void bindWidgets();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void stopListening();
    struct Waiting {
        KeyBindings::Action action;
        KeyBindings::Slot slot;
        bool armed = false; // skips the frame of the click that started it
    };
    std::optional<Waiting> waiting_;
};
