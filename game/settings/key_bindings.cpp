/*
 * Keeps the driving actions' bindings as names in the preferences store and turns them into axes
 * for the input layer. Changes take one path: bindKey and bindPad write one slot, resetToDefaults
 * deletes the stored slots, and all three then call apply, which reads the whole set back through
 * load and hands the result of axesFor to the input layer. No set is cached here, so a caller that
 * wants the current bindings loads them again. Whatever name a bind method writes must be readable
 * by padFromName or keyFrom, or the default returns at the next load.
 */
#include "game/settings/key_bindings.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/storage/store_session.h"

#include <string_view>

using engine::GamepadButton;
using engine::Key;
using engine::PlayerPrefs;

namespace {
// Indexed by Action, so the order must follow the enum. The ids end up in store keys: renaming one
// leaves the player's stored rebinding unread under the old key.
constexpr const char* ACTION_IDS[] = {"SteerLeft", "SteerRight",  "Throttle", "Brake",
                                      "Handbrake", "CycleGhosts", "Respawn"};
constexpr const char* ACTION_LABELS[] = {"Steer left", "Steer right",  "Throttle", "Brake / reverse",
                                         "Handbrake",  "Cycle ghosts", "Respawn"};
// Compares lengths only; the order of the entries still has to be kept by hand.
static_assert(std::size(ACTION_IDS) == KeyBindings::ACTION_COUNT && std::size(ACTION_LABELS) == KeyBindings::ACTION_COUNT,
              "every action has an id and a label");
// Indexed by the numeric value of GamepadButton. These names are also what gets stored after "pad
// ", so changing one makes bindings already saved under it unreadable.
constexpr const char* PAD_NAMES[] = {"south",       "east",          "west",           "north",
                                     "back",        "guide",         "start",          "left stick",
                                     "right stick", "left shoulder", "right shoulder", "d-pad up",
                                     "d-pad down",  "d-pad left",    "d-pad right"};
constexpr std::size_t PAD_COUNT = std::size(PAD_NAMES);

std::size_t at(KeyBindings::Action a) {
    return static_cast<std::size_t>(a);
}

// A value beyond the table gives "-", which padFromName reads back as None.
std::string padName(GamepadButton b) {
    const auto i = static_cast<std::size_t>(b);
    return i < PAD_COUNT ? std::string("pad ") + PAD_NAMES[i] : std::string("-");
}

// Tells two cases apart: None means the slot was left unbound on purpose, nullopt means the text
// is unreadable. For "pad east" the first four characters are dropped and "east" matches index 1,
// which becomes the button of value 1.
std::optional<GamepadButton> padFromName(std::string_view name) {
    if (name == "-" || name == "none") return GamepadButton::None;
    if (!name.starts_with("pad ")) return std::nullopt;
    name.remove_prefix(4);
    for (std::size_t i = 0; i < PAD_COUNT; ++i)
        if (name == PAD_NAMES[i]) return static_cast<GamepadButton>(i);
    return std::nullopt;
}

std::optional<Key> keyFrom(std::string_view name) {
    if (name == "-" || name == "none") return Key::None;
    return engine::keyFromName(name);
}

// `into` must already hold the default, because it is left alone when nothing is stored or the
// name is unknown. A stored "-" does overwrite it, with Key::None.
void readKey(KeyBindings::Action a, KeyBindings::Slot slot, Key& into) {
    const std::string key = KeyBindings::storeKey(a, slot);
    if (!PlayerPrefs::hasKey(key)) return;
    const std::string name = PlayerPrefs::getString(key);
    if (const auto k = keyFrom(name))
        into = *k;
    else
        engine::logError("[settings] prefs.db: " + key + " names no key: \"" + name +
                         "\"; the default stays");
}
} // namespace

const char* KeyBindings::actionLabel(Action action) {
    return at(action) < ACTION_COUNT ? ACTION_LABELS[at(action)] : "";
}

std::string KeyBindings::storeKey(Action action, Slot slot) {
    const char* prefix = slot == Slot::Key      ? "BIND_KEY_"
                         : slot == Slot::AltKey ? "BIND_ALTKEY_"
                                                : "BIND_PAD_";
    return std::string(prefix) + (at(action) < ACTION_COUNT ? ACTION_IDS[at(action)] : "");
}

std::string KeyBindings::inputName(const Binding& b, Slot slot) {
    if (slot == Slot::Pad) return padName(b.pad);
    const Key k = slot == Slot::Key ? b.key : b.altKey;
    return k == Key::None ? std::string("-") : std::string(engine::keyName(k));
}

// No key or button appears twice here, so the defaults produce no conflicts; a changed default
// should keep that.
KeyBindings::Set KeyBindings::defaults() {
    Set s;
    s[at(Action::SteerLeft)] = {Key::LeftArrow, Key::A, GamepadButton::DpadLeft};
    s[at(Action::SteerRight)] = {Key::RightArrow, Key::D, GamepadButton::DpadRight};
    s[at(Action::Throttle)] = {Key::UpArrow, Key::W, GamepadButton::DpadUp};
    s[at(Action::Brake)] = {Key::DownArrow, Key::S, GamepadButton::DpadDown};
    s[at(Action::Handbrake)] = {Key::Space, Key::None, GamepadButton::South};
    s[at(Action::CycleGhosts)] = {Key::G, Key::None, GamepadButton::None};
    s[at(Action::Respawn)] = {Key::R, Key::None, GamepadButton::North};
    return s;
}

KeyBindings::Set KeyBindings::load() {
    Set s = defaults();
    // Without a store session the preferences are not touched and the plain defaults are returned.
    if (!engine::StoreSession::hasCurrent()) return s;
    for (std::size_t i = 0; i < ACTION_COUNT; ++i) {
        const auto a = static_cast<Action>(i);
        readKey(a, Slot::Key, s[i].key);
        readKey(a, Slot::AltKey, s[i].altKey);
        const std::string key = storeKey(a, Slot::Pad);
        // Skipping to the next action is fine only because the pad is the last slot read; a slot
        // added below would be skipped as well.
        if (!PlayerPrefs::hasKey(key)) continue;
        const std::string name = PlayerPrefs::getString(key);
        if (const auto b = padFromName(name))
            s[i].pad = *b;
        else
            engine::logError("[settings] prefs.db: " + key + " names no game-pad button: \"" + name +
                             "\"; the default stays");
    }
    return s;
}

void KeyBindings::bindKey(Action action, Slot slot, Key key) {
    // A key name stored under the pad slot could not be read back by padFromName, so that slot is
    // refused here and goes through bindPad.
    if (at(action) >= ACTION_COUNT || slot == Slot::Pad) return;
    // Unbinding writes "-" instead of deleting the entry, since a deleted entry would bring the
    // default key back at the next load.
    PlayerPrefs::setString(storeKey(action, slot), key == Key::None ? "-" : engine::keyName(key));
    apply();
}

void KeyBindings::bindPad(Action action, GamepadButton button) {
    if (at(action) >= ACTION_COUNT) return;
    PlayerPrefs::setString(storeKey(action, Slot::Pad), padName(button));
    apply();
}

void KeyBindings::resetToDefaults() {
    // Deleting the entries, not writing the defaults into them, lets later changes to defaults()
    // reach this player too.
    for (std::size_t i = 0; i < ACTION_COUNT; ++i)
        for (Slot slot : {Slot::Key, Slot::AltKey, Slot::Pad})
            PlayerPrefs::deleteKey(storeKey(static_cast<Action>(i), slot));
    apply();
}

std::vector<KeyBindings::Conflict> KeyBindings::conflicts(const Set& s) {
    std::vector<Conflict> out;
    // With j above i each pair of actions is compared once, and an action is never compared with
    // itself. If Brake's key becomes W while W is still Throttle's second key, i = 2 and j = 3
    // give one entry, Throttle and Brake with W's name. One pair can yield several entries when it
    // shares several inputs.
    for (std::size_t i = 0; i < ACTION_COUNT; ++i)
        for (std::size_t j = i + 1; j < ACTION_COUNT; ++j) {
            for (Key k : {s[i].key, s[i].altKey})
                if (k != Key::None && (k == s[j].key || k == s[j].altKey))
                    out.push_back(
                        {static_cast<Action>(i), static_cast<Action>(j), std::string(engine::keyName(k))});
            if (s[i].pad != GamepadButton::None && s[i].pad == s[j].pad)
                out.push_back({static_cast<Action>(i), static_cast<Action>(j), padName(s[i].pad)});
        }
    return out;
}

std::vector<engine::AxisDefinition> KeyBindings::axesFor(const Set& s) {
    std::vector<engine::AxisDefinition> axes = engine::defaultAxes();
    auto pair = [&](engine::AxisDefinition& a, Action negative, Action positive) {
        a.negativeKey = s[at(negative)].key;
        a.altNegativeKey = s[at(negative)].altKey;
        a.negativeButton = s[at(negative)].pad;
        a.positiveKey = s[at(positive)].key;
        a.altPositiveKey = s[at(positive)].altKey;
        a.positiveButton = s[at(positive)].pad;
    };
    for (engine::AxisDefinition& a : axes) {
        // Axes fed by another source keep their default setup even if they carry one of the names
        // below.
        if (a.source != engine::AxisSource::KeyOrButton) continue;
        if (a.name == "Horizontal") pair(a, Action::SteerLeft, Action::SteerRight);
        if (a.name == "Vertical") pair(a, Action::Brake, Action::Throttle);
        // The handbrake is a single press, so only the positive side is replaced. CycleGhosts and
        // Respawn get no axis here; pressedThisFrame can poll such a binding directly.
        if (a.name == "Jump") {
            const Binding& b = s[at(Action::Handbrake)];
            a.positiveKey = b.key;
            a.altPositiveKey = b.altKey;
            a.positiveButton = b.pad;
        }
    }
    return axes;
}

std::string KeyBindings::promptName(const Binding& b, engine::InputDevice device) {
    using engine::InputDevice;
    if (device == InputDevice::Touch) return {};
    if (device == InputDevice::Gamepad) {
        // The face buttons by the letters most pads print on them.
        constexpr const char* FACES[] = {"A", "B", "X", "Y"};
        const auto i = static_cast<std::size_t>(b.pad);
        if (b.pad == GamepadButton::None) return {};
        // Values 0 to 3 take a letter, so south reads "A"; value 9 falls through to the table and
        // reads "left shoulder", without the "pad " used in the store.
        if (i < std::size(FACES)) return FACES[i];
        return i < PAD_COUNT ? PAD_NAMES[i] : "";
    }
    // The second key is named only when the first is unbound.
    const Key k = b.key != Key::None ? b.key : b.altKey;
    if (k == Key::None) return {};
    std::string name(engine::keyName(k));
    // One letter reads as the key cap shows it; longer names ("space") stay as they are.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

bool KeyBindings::pressedThisFrame(const Binding& b) {
    for (Key k : {b.key, b.altKey})
        if (k != Key::None && engine::Input::getKeyDown(k)) return true;
    if (b.pad == GamepadButton::None) return false;
    const engine::InputSystem* input = engine::Input::current();
    // Any pad may trigger the action, not just the first. A null input layer ends the loop before
    // the first poll.
    for (int pad = 0; input && pad < engine::MAX_GAMEPADS; ++pad)
        if (input->gamepadButtonDown(pad, b.pad)) return true;
    return false;
}

void KeyBindings::apply() {
    if (engine::InputSystem* input = engine::Input::current()) input->setAxes(axesFor(load()));
}
