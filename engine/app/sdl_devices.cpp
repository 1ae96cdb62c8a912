/*
 * Translates SDL events into input-feed calls. `connect` registers a handler with the window,
 * whose event pump then calls `handle`; the nested `Impl` sorts each record by type and converts
 * positions, sticks and keys on the way to the feed. Events share two pieces of state: the table
 * that pairs a pad slot with an SDL instance id, and the flag for the finger the mouse plays.
 * `pushKey` and `pushPointer` put made-up records on SDL's queue, so these return through the same
 * path as real ones. The feed is held by pointer and must outlive the object.
 */
#include "engine/app/sdl_devices.h"

#include "engine/app/window_backend.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input_feed.h"
#include "engine/input/input_types.h"
#include "engine/input/key.h"
#include "engine/services/share.h"

#include <SDL.h>

#include <algorithm>
#include <array>

namespace engine {

namespace {
// SDL gives accelerometer readings in metres per second squared; dividing by this yields multiples
// of g, so a pad at rest reads a length near 1.
constexpr float STANDARD_GRAVITY = 9.81f;

// A Sint16 reaches one step further down than up: -32768 / 32767 is about -1.00003, which the
// clamp brings back to -1. 16384 becomes about 0.5.
float stick(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}
} // namespace

struct SdlDevices::Impl {
    InputFeed* feed = nullptr;
    SurfaceQuery surface;
    ControllerOpener opener;
    bool ownControllers = false;
    // Pad slot -> controller instance id (-1: free).
    std::array<std::int32_t, MAX_GAMEPADS> pads{};
    // Parallel to `pads`. Null for a free slot and for a pad that came through `opener`, so a
    // non-null entry marks a handle this object must close.
    std::array<SDL_GameController*, MAX_GAMEPADS> controllers{};
    // True between the touchDown and the touchUp sent for the mouse, so that each up has its down.
    bool mouseFingerDown = false;

    // Free slots hold -1, so asking for -1 finds the lowest free one; -1 is also the answer when
    // nothing matches. SDL's ids for open pads are never negative, which keeps the two uses apart.
    int slotOf(std::int32_t instance) const {
        for (int i = 0; i < MAX_GAMEPADS; ++i)
            if (pads[static_cast<std::size_t>(i)] == instance) return i;
        return -1;
    }

    /// Mouse (window coordinates, top left) to drawable pixels from the lower left.
    Vec2 fromWindow(int x, int y) const {
        // Asked again on each call, so a resize counts at once. With a 1280x720 window and a
        // 2560x1440 drawable, (100, 100) becomes (200, 1240): y is 1440 - 100 * 2.
        const Surface s = surface();
        const float sx = s.window.x > 0 ? s.drawable.x / s.window.x : 1;
        const float sy = s.window.y > 0 ? s.drawable.y / s.window.y : 1;
        return {static_cast<float>(x) * sx, s.drawable.y - static_cast<float>(y) * sy};
    }
    /// Touch (0..1 of the surface, top left) to drawable pixels from the lower left.
    Vec2 fromNormalized(float x, float y) const {
        // Fractions need no window size: (0.25, 0.25) on a 1000x800 drawable becomes (250, 600).
        const Surface s = surface();
        return {x * s.drawable.x, (1 - y) * s.drawable.y};
    }

    // `deviceIndex` serves only to open the pad; later events name it by instance id, which is
    // what the table keeps. The slot is looked up first, so a surplus pad is never opened.
    void deviceAdded(int deviceIndex) {
        const int free = slotOf(-1);
        if (free < 0) {
            logWarning("[input] more game controllers than the game uses; one is ignored");
            return;
        }
        std::int32_t instance = -1;
        SDL_GameController* controller = nullptr;
        if (opener) {
            instance = opener(deviceIndex);
        } else {
            controller = SDL_GameControllerOpen(deviceIndex);
            if (!controller) {
                logWarning(std::string("[input] cannot open a game controller: ") + SDL_GetError());
                return;
            }
            instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // SDL sends no sensor events until the sensor is switched on.
            if (SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL))
                SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE);
            logInfo(std::string("[input] game controller: ") +
                    (SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "unnamed"));
        }
        // A negative id means the pad could not be used. A known id means it was announced twice;
        // SDL counts how often a controller is opened, so this close gives back only the extra
        // opening and the first stays usable.
        if (instance < 0 || slotOf(instance) >= 0) {
            if (controller) SDL_GameControllerClose(controller);
            return;
        }
        pads[static_cast<std::size_t>(free)] = instance;
        controllers[static_cast<std::size_t>(free)] = controller;
        feed->gamepadConnected(free, true);
    }

    // On removal SDL passes the instance id, not the device index it passes on arrival. A pad that
    // never got a slot is ignored. The other pads keep their slots, and the freed one goes to a
    // later arrival.
    void deviceRemoved(std::int32_t instance) {
        const int slot = slotOf(instance);
        if (slot < 0) return;
        const auto i = static_cast<std::size_t>(slot);
        if (controllers[i]) SDL_GameControllerClose(controllers[i]);
        controllers[i] = nullptr;
        pads[i] = -1;
        feed->gamepadConnected(slot, false);
    }

    // No dead zone is applied: the drift of a stick at rest reaches the feed as it is.
    void axis(const SDL_ControllerAxisEvent& e) {
        const int slot = slotOf(e.which);
        if (slot < 0) return;
        switch (e.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            feed->gamepadAxis(slot, GamepadAxis::LeftX, stick(e.value));
            break;
        case SDL_CONTROLLER_AXIS_LEFTY: // SDL counts downwards
            feed->gamepadAxis(slot, GamepadAxis::LeftY, -stick(e.value));
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            feed->gamepadAxis(slot, GamepadAxis::RightX, stick(e.value));
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            feed->gamepadAxis(slot, GamepadAxis::RightY, -stick(e.value));
            break;
        // Triggers rest at 0 and run up to 32767, so the feed gets 0..1; a stray negative value
        // counts as released.
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            feed->gamepadAxis(slot, GamepadAxis::TriggerLeft, std::max(0.0f, stick(e.value)));
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            feed->gamepadAxis(slot, GamepadAxis::TriggerRight, std::max(0.0f, stick(e.value)));
            break;
        default:
            break;
        }
    }

    void button(const SDL_ControllerButtonEvent& e, bool down) {
        const int slot = slotOf(e.which);
        // The range is tested before the cast, so a button number beyond our enum never reaches
        // the feed.
        if (slot < 0 || e.button >= GAMEPAD_BUTTON_COUNT) return;
        // Our button order is SDL's.
        const auto b = static_cast<GamepadButton>(e.button);
        feed->gamepadButton(slot, b, down);
        // The release is mirrored as well as the press; otherwise Escape would stay held.
        if (b == GamepadButton::Start) down ? feed->keyDown(Key::Escape) : feed->keyUp(Key::Escape);
    }

    // Goes by scancode, the key's place on the board, so the letters of a layout do not matter.
    // SDL numbers keyboard scancodes by their USB HID usage, hence the plain cast; the back key
    // lies outside those usages and is tested first.
    void key(const SDL_KeyboardEvent& e, bool down) {
        // A held key gives one keyDown; typed characters arrive separately as SDL_TEXTINPUT.
        if (e.repeat) return;
        const Key k = e.keysym.scancode == SDL_SCANCODE_AC_BACK
                          ? Key::Escape
                          : keyFromHidUsage(static_cast<int>(e.keysym.scancode));
        if (k == Key::None) return;
        down ? feed->keyDown(k) : feed->keyUp(k);
    }

    void mouseButton(const SDL_MouseButtonEvent& e, bool down) {
        if (e.which == SDL_TOUCH_MOUSEID) return;
        const Vec2 p = fromWindow(e.x, e.y);
        // Moved before the button is reported, so the press finds the pointer at its own position.
        feed->mouseMoved(p);
        switch (e.button) {
        case SDL_BUTTON_LEFT:
            feed->mouseButton(MouseButton::Left, down);
            // A release without a known press, as after a loss of focus, still reports the mouse
            // button but sends no touchUp.
            if (down && !mouseFingerDown) feed->touchDown(MOUSE_FINGER, p);
            if (!down && mouseFingerDown) feed->touchUp(MOUSE_FINGER, p);
            mouseFingerDown = down;
            break;
        case SDL_BUTTON_RIGHT:
            feed->mouseButton(MouseButton::Right, down);
            break;
        case SDL_BUTTON_MIDDLE:
            feed->mouseButton(MouseButton::Middle, down);
            break;
        default:
            break;
        }
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key, e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            feed->text(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            feed->mouseMoved(fromWindow(e.motion.x, e.motion.y));
            // Only a drag moves the finger; a hovering mouse has no touch.
            if (mouseFingerDown) feed->touchMoved(MOUSE_FINGER, fromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With reversed ("natural") scrolling SDL marks the values as flipped; the sign undoes
            // that, so a turn of the wheel means the same on each desktop.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            feed->mouseWheel({flip * e.wheel.preciseX, flip * e.wheel.preciseY});
            break;
        }
        case SDL_FINGERDOWN:
            feed->touchDown(e.tfinger.fingerId, fromNormalized(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            feed->touchMoved(e.tfinger.fingerId, fromNormalized(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            feed->touchUp(e.tfinger.fingerId, fromNormalized(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            deviceAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            deviceRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            axis(e.caxis);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            button(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            // Other sensors, such as a gyroscope, and pads without a slot are passed over.
            if (e.csensor.sensor == SDL_SENSOR_ACCEL && slotOf(e.csensor.which) >= 0)
                feed->acceleration(Vec3(e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]) /
                                   STANDARD_GRAVITY);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The release may happen outside the window and never arrive; without this the
                // next motion would go on dragging a finger. No touchUp is sent here, the feed
                // hears only `focusLost`.
                mouseFingerDown = false;
                feed->focusLost();
            }
            break;
        default:
            break;
        }
    }
};

SdlDevices::SdlDevices(InputFeed& feed, SurfaceQuery surface, ControllerOpener opener)
    : impl_(std::make_unique<Impl>()) {
    impl_->feed = &feed;
    impl_->surface = std::move(surface);
    impl_->opener = std::move(opener);
    // The array starts as zeros, and 0 is a valid instance id: unfilled, each slot would look
    // taken.
    impl_->pads.fill(-1);
    impl_->controllers.fill(nullptr);
}

SdlDevices::~SdlDevices() {
    for (SDL_GameController* c : impl_->controllers)
        if (c) SDL_GameControllerClose(c);
}

void SdlDevices::handle(const void* sdlEvent) {
    impl_->handle(*static_cast<const SDL_Event*>(sdlEvent));
}

// Sets the scancode, which the input path reads, and the key code derived from it, which the
// window's shortcuts read. `repeat` stays 0 in the zeroed record, so the press is not dropped.
// Also false when SDL does not queue the event.
bool SdlDevices::pushKey(Key key, bool down) {
    const int usage = hidUsageOf(key);
    if (usage == 0) return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(usage);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    return SDL_PushEvent(&e) == 1;
}

// The inverse of `fromWindow`: with a 1280x720 window and a 2560x1440 drawable, (200, 1240)
// becomes (100, 100). Fractions of a window unit are cut off. `which` stays 0, so the events are
// not mistaken for those SDL makes from touches.
void SdlDevices::pushPointer(Vec2 position, bool down) {
    // Window coordinates from the top left, as the mouse reports them.
    const Surface s = impl_->surface();
    const float sx = s.drawable.x > 0 ? s.window.x / s.drawable.x : 1;
    const float sy = s.drawable.y > 0 ? s.window.y / s.drawable.y : 1;
    const int x = static_cast<int>(position.x * sx), y = static_cast<int>((s.drawable.y - position.y) * sy);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = x;
    move.motion.y = y;
    SDL_PushEvent(&move);
    SDL_Event press{};
    press.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    press.button.clicks = 1;
    press.button.x = x;
    press.button.y = y;
    SDL_PushEvent(&press);
}

int SdlDevices::connectedPads() const {
    return static_cast<int>(
        std::count_if(impl_->pads.begin(), impl_->pads.end(), [](auto p) { return p >= 0; }));
}

std::unique_ptr<SdlDevices> SdlDevices::connect(WindowBackend& window, InputFeed& feed) {
    // A failure is only logged, as keyboard, mouse and touch work without controller support.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0)
        logWarning(std::string("[input] game controllers are not available: ") + SDL_GetError());
    // Without a current OpenGL window both sizes are the same, which makes the scale 1.
    auto devices = std::make_unique<SdlDevices>(feed, [] {
        Surface s;
        s.drawable = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        s.window = s.drawable;
        if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            s.window = {static_cast<float>(ww), static_cast<float>(wh)};
        }
        return s;
    });
    // The handler keeps a plain pointer and is not taken back, so the window must not pump events
    // once the devices are gone.
    SdlDevices* raw = devices.get();
    window.addEventHandler([raw](const void* e) { raw->handle(e); });
    // The writer captures nothing and so does not depend on the life of `devices`.
    DesktopShareService::setClipboardWriter([](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) == 0) return true;
        logError(std::string("[share] cannot put the text on the clipboard: ") + SDL_GetError());
        return false;
    });
    return devices;
}

} // namespace engine
