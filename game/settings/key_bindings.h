// game/settings/key_bindings.h — the driving actions' keys and game-pad buttons: defaults, what the
// player rebound (kept in the plain preferences store), conflicts, and the named axes built from them.
#pragma once
#include "engine/input/input_axis.h"

#include <array>
#include <string>
#include <vector>

class KeyBindings {
public:
    enum class Action { SteerLeft, SteerRight, Throttle, Brake, Handbrake, CycleGhosts, Respawn, Count };
    static constexpr std::size_t ACTION_COUNT = static_cast<std::size_t>(Action::Count);
    /// A key, a second key and a game-pad button; `Key::None` / `GamepadButton::None` when unbound.
    enum class Slot { Key, AltKey, Pad };

    struct Binding {
        engine::Key key = engine::Key::None;
        engine::Key altKey = engine::Key::None;
        engine::GamepadButton pad = engine::GamepadButton::None;
        bool operator==(const Binding&) const = default;
    };
    using Set = std::array<Binding, ACTION_COUNT>;

    /// Two bindings share an input: the key, the second key or the button named in `input`.
    struct Conflict {
        Action first, second;
        std::string input;
    };

    KeyBindings() = delete;

    /// "Steer left", "Throttle", ... as the rebinding screen shows them.
    [[nodiscard]] static const char* actionLabel(Action action);
    /// The store key of one slot: "BIND_KEY_Throttle", "BIND_ALTKEY_Throttle", "BIND_PAD_Throttle".
    [[nodiscard]] static std::string storeKey(Action action, Slot slot);
    /// The name the screen shows for what a slot holds ("w", "pad south", "-").
    [[nodiscard]] static std::string inputName(const Binding& binding, Slot slot);

    [[nodiscard]] static Set defaults();
    /// The stored bindings over the defaults; a stored name that is no key or button is reported
    /// with its store key and the default stays.
    [[nodiscard]] static Set load();
    /// Stores one slot and applies the bindings to the input layer at once.
    static void bindKey(Action action, Slot slot, engine::Key key);
    static void bindPad(Action action, engine::GamepadButton button);
    /// Forgets every rebinding and applies the defaults.
    static void resetToDefaults();
    [[nodiscard]] static std::vector<Conflict> conflicts(const Set& bindings);

    /// The engine's default axes with the driving actions' keys and buttons replaced.
    [[nodiscard]] static std::vector<engine::AxisDefinition> axesFor(const Set& bindings);
    /// What a prompt calls the binding on `device`: the key ("R"), the pad's face button ("Y") or
    /// its name; empty on touch, where the player taps the button itself, and when nothing is bound.
    [[nodiscard]] static std::string promptName(const Binding& binding, engine::InputDevice device);
    /// Whether a key or the button of `binding` went down this frame.
    [[nodiscard]] static bool pressedThisFrame(const Binding& binding);
    /// Gives the current input layer the stored bindings; nothing without an input layer.
    static void apply();
};
