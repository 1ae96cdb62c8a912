/*
 * Runs the capture of a new binding and draws the rows from the stored set. A click calls listen,
 * which fills waiting_ and switches the focus navigator off; Update then polls the input layer
 * until Escape or a fitting press arrives, ends the wait, stores the input through KeyBindings and
 * refreshes. KeyCapture mirrors the wait in static state, with a flag and the frame in which it
 * ended. Code that ends a wait must go through stopListening, which clears the flag and wakes the
 * navigator. bindWidgets has to fill the rows before Start, because listeners are added only
 * there.
 */
#include "game/settings/key_rebind_screen.h"

#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/text.h"
#include "game/framework/settings_panel_start.h"
#include "game/framework/widget_binding.h"

using engine::GamepadButton;
using engine::Key;
using Slot = KeyBindings::Slot;

namespace {
// KeyCapture is static and outlives the screen, so a wait cut short by a reset must not leave its
// flag set.
const engine::StaticReset captureReset{[] {
    KeyCapture::waiting = false;
    KeyCapture::lastFrame = 0;
}};

// A missing button, "Text" child or text component is passed over silently, so a partly built row
// still shows its other slots.
void setLabel(const engine::Ref<engine::Button>& button, const std::string& text, bool warn) {
    engine::SceneObject* o = button ? &button->sceneObject() : nullptr;
    engine::SceneObject* label = o ? o->find("Text") : nullptr;
    if (auto* t = label ? label->getComponent<engine::Text>() : nullptr) {
        t->text = text;
        t->color = warn ? engine::Color(1, 0.45f, 0.35f, 1) : engine::Color(0.95f, 0.96f, 0.98f, 1);
    }
}

// Conflicts carry the input only as text, so names are compared. An unbound slot's "-" never
// matches because conflicts() leaves unbound inputs out, and the "pad " prefix keeps buttons apart
// from keys.
bool shares(const KeyBindings::Set& set, std::size_t row, Slot slot) {
    for (const KeyBindings::Conflict& c : KeyBindings::conflicts(set))
        if ((static_cast<std::size_t>(c.first) == row || static_cast<std::size_t>(c.second) == row) &&
            c.input == KeyBindings::inputName(set[row], slot))
            return true;
    return false;
}
} // namespace

void KeyRebindScreen::Start() {
    // Each listener tests this reference before use, so a click arriving after the screen is gone
    // does nothing.
    const engine::Ref<KeyRebindScreen> self(this);
    for (const Row& row : rows) {
        const std::pair<const engine::Ref<engine::Button>*, Slot> slots[] = {
            {&row.key, Slot::Key}, {&row.altKey, Slot::AltKey}, {&row.pad, Slot::Pad}};
        for (const auto& [button, slot] : slots)
            if (engine::Button* b = button->get())
                b->onClick.addListener([self, action = row.action, s = slot] {
                    if (self) self->listen(action, s);
                });
    }
    if (engine::Button* reset = btnReset.get())
        reset->onClick.addListener([self] {
            if (!self) return;
            // Ends a running wait first; otherwise refresh would still show the waiting text and
            // the next press would undo part of the reset.
            self->stopListening();
            KeyBindings::resetToDefaults();
            self->refresh();
        });
    if (engine::Button* back = btnBack.get())
        back->onClick.addListener([self] {
            if (self) self->close();
        });
    refresh();
}

void KeyRebindScreen::OnEnable() {
    // Before Start has run there is nothing to do, as Start ends with its own refresh.
    if (hasStarted()) refresh();
}

void KeyRebindScreen::OnDisable() {
    // A screen hidden in the middle of a wait would otherwise leave the navigator off and
    // KeyCapture::waiting set.
    stopListening();
}

void KeyRebindScreen::close() {
    stopListening();
    if (engine::SceneObject* general = generalSettingsPanel.get()) general->setActive(true);
    sceneObject().setActive(false);
}

void KeyRebindScreen::listen(KeyBindings::Action action, Slot slot) {
    // Picking another slot during a wait simply replaces the target and starts unarmed again.
    waiting_ = Waiting{action, slot};
    KeyCapture::waiting = true;
    if (!navigator)
        if (engine::SceneManager* scenes = engine::SceneManager::current())
            navigator = scenes->findObjectOfType<engine::FocusNavigator>();
    if (engine::FocusNavigator* nav = navigator.get()) nav->setEnabled(false);
    refresh();
}

void KeyRebindScreen::stopListening() {
    // Makes repeated calls harmless: without a wait, lastFrame keeps its value and a navigator
    // this screen did not switch off is not switched on.
    if (!waiting_) return;
    waiting_.reset();
    KeyCapture::waiting = false;
    KeyCapture::lastFrame = engine::Time::frameCount();
    if (engine::FocusNavigator* nav = navigator.get()) nav->setEnabled(true);
}

void KeyRebindScreen::Update() {
    if (!waiting_) return;
    // If a key press activated the button, reading input in the same frame would bind that very
    // key.
    if (!waiting_->armed) {
        waiting_->armed = true;
        return;
    }
    const engine::InputSystem* input = engine::Input::current();
    if (!input) return;
    // Copied because stopListening clears waiting_ before the action and slot are used.
    const Waiting w = *waiting_;
    // Tested ahead of both scans, so Escape cancels a pad capture too and can never be bound
    // itself. The store stays unchanged.
    if (input->keyDownThisFrame(Key::Escape)) {
        stopListening();
        refresh();
        return;
    }
    if (w.slot == Slot::Pad) {
        // GamepadButton::None serves as the end of the button values. If several go down in one
        // frame, the lowest pad wins, then the lowest button.
        for (int pad = 0; pad < engine::MAX_GAMEPADS; ++pad)
            for (int b = 0; b < static_cast<int>(GamepadButton::None); ++b)
                if (input->gamepadButtonDown(pad, static_cast<GamepadButton>(b))) {
                    stopListening();
                    KeyBindings::bindPad(w.action, static_cast<GamepadButton>(b));
                    refresh();
                    return;
                }
        // Keeps keyboard presses from filling a pad slot.
        return;
    }
    // Starts at 1, so the key of value 0 is never bound; among keys pressed in the same frame the
    // lowest value wins.
    for (int k = 1; k < engine::KEY_COUNT; ++k)
        if (input->keyDownThisFrame(static_cast<Key>(k))) {
            stopListening();
            KeyBindings::bindKey(w.action, w.slot, static_cast<Key>(k));
            refresh();
            return;
        }
}

void KeyRebindScreen::refresh() {
    const KeyBindings::Set set = KeyBindings::load();
    for (const Row& row : rows) {
        const auto i = static_cast<std::size_t>(row.action);
        // rows is a public field, so an action outside the set is skipped before it is used as an
        // index.
        if (i >= set.size()) continue;
        const std::pair<const engine::Ref<engine::Button>*, Slot> slots[] = {
            {&row.key, Slot::Key}, {&row.altKey, Slot::AltKey}, {&row.pad, Slot::Pad}};
        for (const auto& [button, slot] : slots) {
            // The awaited slot shows the prompt and is never coloured as a conflict, even if its
            // old input is shared.
            const bool waiting = waiting_ && waiting_->action == row.action && waiting_->slot == slot;
            setLabel(*button, waiting ? WAITING_TEXT : KeyBindings::inputName(set[i], slot),
                     !waiting && shares(set, i, slot));
        }
    }
    // Builds one line per conflict, such as "space" is bound to both Throttle and Handbrake.
    // Without conflicts the text becomes empty, which clears an earlier warning.
    if (engine::Text* t = txtConflicts.get()) {
        std::string text;
        for (const KeyBindings::Conflict& c : KeyBindings::conflicts(set)) {
            if (!text.empty()) text += '\n';
            text += '"';
            text += c.input;
            text += "\" is bound to both ";
            text += KeyBindings::actionLabel(c.first);
            text += " and ";
            text += KeyBindings::actionLabel(c.second);
        }
        t->text = text;
    }
    if (engine::Text* t = txtHint.get())
        t->text = waiting_ ? (waiting_->slot == Slot::Pad ? "Press a game-pad button (Escape cancels)"
                                                          : "Press a key (Escape cancels)")
                           : "Pick a key or button to change it";
}

namespace {
constexpr WidgetBinding<KeyRebindScreen> WIDGETS[] = {
    widget<&KeyRebindScreen::txtHint>("Box/txtHint"),
    widget<&KeyRebindScreen::txtConflicts>("Box/txtConflicts"),
    widget<&KeyRebindScreen::btnReset>("Box/btnResetBindings"),
    widget<&KeyRebindScreen::btnBack>("Box/btnBindingsBack"),
};
// From the settings panel the screen opens from.
constexpr WidgetBinding<KeyRebindScreen> PANEL_WIDGETS[] = {
    widget<&KeyRebindScreen::generalSettingsPanel>("pnlGeneral"),
};
} // namespace

namespace {
constexpr WidgetBinding<KeyRebindScreen::Row> ROW_WIDGETS[] = {
    widget<&KeyRebindScreen::Row::key>("btnKey"),
    widget<&KeyRebindScreen::Row::altKey>("btnAltKey"),
    widget<&KeyRebindScreen::Row::pad>("btnPad"),
};
} // namespace

void KeyRebindScreen::bindWidgets() {
    ::bindWidgets<KeyRebindScreen>(*this, WIDGETS);
    bindWidgetsFromParent<KeyRebindScreen>(*this, PANEL_WIDGETS);
    // One row per action, in the actions' order: "Box/Row1", "Box/Row2", ...
    rows.clear();
    // A missing row is reported and left out, so a position in rows need not equal the action's
    // number: without Row3, rows[2] comes from Row4 and holds Brake. Use row.action instead.
    for (std::size_t i = 0; i < KeyBindings::ACTION_COUNT; ++i) {
        const std::string name = "Row" + std::to_string(i + 1);
        engine::SceneObject* found = sceneObject().find("Box/" + name);
        if (!found) {
            engine::logError("Broken UI config. " + name + " must not be null.");
            continue;
        }
        Row& row = rows.emplace_back();
        row.action = static_cast<KeyBindings::Action>(i);
        ::bindWidgets<Row>(row, *found, ROW_WIDGETS);
    }
}
