/*
 * Feeds hand-built SDL events to SdlDevices and compares the input calls that come out with
 * expected lines of text. A recording feed writes the calls down, and a small rig joins it to the
 * device layer with a fixed window surface and a fake controller opener, so no real window or pad
 * is needed. Each batch sent clears the record first, while the device layer keeps its state, such
 * as an open pad, between batches. The last two tests put a real InputSystem in the recorder's
 * place and step the app before they read axes or keys.
 */
#include "engine/app/sdl_devices.h"

#include "tests/support/harness.h"
#include "engine/input/input_feed.h"
#include "engine/input/input_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

/// Writes each call as one line, so a table can say what an event must become.
class RecordingFeed final : public InputFeed {
public:
    std::vector<std::string> calls;
    void keyDown(Key k) override { add("keyDown", std::string(keyName(k))); }
    void keyUp(Key k) override { add("keyUp", std::string(keyName(k))); }
    void text(std::string_view t) override { add("text", std::string(t)); }
    void mouseMoved(const Vec2& p) override { add("mouseMoved", xy(p)); }
    void mouseButton(MouseButton b, bool down) override {
        add("mouseButton", std::to_string(static_cast<int>(b)) + (down ? " down" : " up"));
    }
    void mouseWheel(const Vec2& s) override { add("mouseWheel", xy(s)); }
    void touchDown(std::int64_t f, const Vec2& p) override {
        add("touchDown", std::to_string(f) + " " + xy(p));
    }
    void touchMoved(std::int64_t f, const Vec2& p) override {
        add("touchMoved", std::to_string(f) + " " + xy(p));
    }
    void touchUp(std::int64_t f, const Vec2& p) override { add("touchUp", std::to_string(f) + " " + xy(p)); }
    void touchCancelled(std::int64_t f) override { add("touchCancelled", std::to_string(f)); }
    void gamepadConnected(int pad, bool c) override {
        add("pad", std::to_string(pad) + (c ? " on" : " off"));
    }
    void gamepadAxis(int pad, GamepadAxis a, float v) override {
        add("padAxis", std::to_string(pad) + " " + std::to_string(static_cast<int>(a)) + " " + num(v));
    }
    void gamepadButton(int pad, GamepadButton b, bool down) override {
        add("padButton",
            std::to_string(pad) + " " + std::to_string(static_cast<int>(b)) + (down ? " down" : " up"));
    }
    void acceleration(const Vec3& g) override { add("acceleration", xy({g.x, g.y}) + " " + num(g.z)); }
    void focusLost() override { add("focusLost", ""); }
    // Virtual axis calls leave no line in the record, so a table row cannot expect one.
    void setVirtualAxis(std::string_view, float) override {}
    void clearVirtualAxis(std::string_view) override {}

private:
    // Three significant digits hide rounding: 16384 / 32767 = 0.500015 reads "0.5". A value of
    // 1000 or more would print with an exponent (1280 as "1.28e+03"), so the expected positions
    // stay below that.
    static std::string num(float v) {
        std::ostringstream o;
        o.precision(3);
        o << v;
        return o.str();
    }
    static std::string xy(const Vec2& p) { return num(p.x) + "," + num(p.y); }
    void add(const char* what, const std::string& args) {
        // Without arguments the name stands alone, so a lost focus reads "focusLost" with no
        // trailing space.
        calls.push_back(args.empty() ? what : std::string(what) + " " + args);
    }
};

// The key is named by its scancode, the place on the keyboard, and not by the symbol a layout
// gives it. A repeat other than 0 marks a key that is being held.
SDL_Event keyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}
// Positions are in window points from the upper left, as SDL gives them. Passing SDL_TOUCH_MOUSEID
// as the mouse id marks an event SDL made up from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
// Unlike the mouse, a finger's position is a fraction of the window, 0 to 1 from the upper left.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// SDL gives this field two meanings: the device index when a controller is added, the instance id
// when it is removed. Hence the tests add 0 but remove PAD.
SDL_Event controller(Uint32 type, Sint32 which) {
    SDL_Event e{};
    e.type = type;
    e.cdevice.which = which;
    return e;
}
SDL_Event padAxis(SDL_JoystickID which, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = which;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}
SDL_Event padButton(Uint32 type, SDL_JoystickID which, SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = which;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}
// SDL reports acceleration in metres per second squared, while the feed is expected to get
// multiples of gravity: -9.81 becomes -1 and 4.905 becomes 0.5.
SDL_Event accel(SDL_JoystickID which, float x, float y, float z) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERSENSORUPDATE;
    e.csensor.which = which;
    e.csensor.sensor = SDL_SENSOR_ACCEL;
    e.csensor.data[0] = x;
    e.csensor.data[1] = y;
    e.csensor.data[2] = z;
    return e;
}

constexpr SDL_JoystickID PAD = 42; // the instance id our fake opener hands out

// The feed is declared before the devices that refer to it, so it is built first and destroyed
// last.
struct Devices {
    RecordingFeed feed;
    // A window of 640 × 360 points drawn at 1280 × 720 pixels (a high-density screen).
    SdlDevices devices{feed,
                       [] {
                           return SdlDevices::Surface{{640, 360}, {1280, 720}};
                       },
                       [](int index) { return index == 0 ? PAD : -1; }};
    // Returns only the calls made by these events, in order; whatever earlier batches recorded is
    // dropped.
    std::vector<std::string> send(std::initializer_list<SDL_Event> events) {
        feed.calls.clear();
        for (const SDL_Event& e : events)
            devices.handle(&e);
        return feed.calls;
    }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(SdlDevices, EventsBecomeInputCalls) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xc3\xa4"); // ä
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The flipped direction negates both parts of the wheel: 1 becomes -1, and the untouched
    // horizontal 0 becomes a negative zero, which prints as "-0".
    wheel.wheel.preciseY = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;

    // Expected positions are pixels from the lower left. The mouse at point (10, 20) doubles to
    // (20, 40) on this surface, and 720 - 40 gives "20,680". The finger at (0.25, 0.25) gives 0.25
    // * 1280 = 320 and 720 - 0.25 * 720 = 540. A mouse button event first reports the position,
    // then the button, then, for the left button alone, a finger with the id -1000.
    const struct {
        const char* what;
        std::initializer_list<SDL_Event> events;
        Calls calls;
    } cases[] = {
        {"key",
         {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), keyEvent(SDL_KEYUP, SDL_SCANCODE_W)},
         {"keyDown w", "keyUp w"}},
        {"held key repeats", {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 1)}, {}},
        {"back key", {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK)}, {"keyDown escape"}},
        {"text", {text}, {"text \xc3\xa4"}},
        {"mouse: pixels from the lower left, and one finger",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), mouseMotion(30, 40),
          mouseButton(SDL_MOUSEBUTTONUP, 30, 40)},
         {"mouseMoved 20,680", "mouseButton 0 down", "touchDown -1000 20,680", "mouseMoved 60,640",
          "touchMoved -1000 60,640", "mouseMoved 60,640", "mouseButton 0 up", "touchUp -1000 60,640"}},
        {"hovering moves no finger", {mouseMotion(320, 180)}, {"mouseMoved 640,360"}},
        {"right button is no finger",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT)},
         {"mouseMoved 0,720", "mouseButton 1 down"}},
        {"mouse made up from a touch",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          mouseMotion(2, 2, SDL_TOUCH_MOUSEID)},
         {}},
        {"wheel", {wheel}, {"mouseWheel -0,-1"}},
        {"touch",
         {finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f), finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f),
          finger(SDL_FINGERUP, 7, 0.5f, 1.0f)},
         {"touchDown 7 320,540", "touchMoved 7 640,360", "touchUp 7 640,0"}},
        {"focus lost", {focus}, {"focusLost"}},
        {"unknown pad", {padAxis(99, SDL_CONTROLLER_AXIS_LEFTX, 32767)}, {}},
    };
    for (const auto& c : cases) {
        // Each row gets fresh devices, so a button or finger left down in one row cannot change
        // the next.
        Devices d;
        EXPECT_EQ(d.send(c.events), c.calls) << c.what;
    }
}

// The opener turns device index 0 into the instance id 42. Later events carry that id, and the
// feed hears of slot 0 instead.
TEST(SdlDevices, AGameControllerFeedsItsSlotUntilRemoved) {
    Devices d;
    EXPECT_EQ(d.send({controller(SDL_CONTROLLERDEVICEADDED, 0)}), Calls{"pad 0 on"});
    EXPECT_EQ(d.devices.connectedPads(), 1);
    // SDL counts a stick's vertical axis downwards, so 16384 arrives as -0.5. The start button is
    // reported twice, as a pad button and as the escape key, on press and on release alike.
    EXPECT_EQ(d.send({padAxis(PAD, SDL_CONTROLLER_AXIS_LEFTX, -32768),
                      padAxis(PAD, SDL_CONTROLLER_AXIS_LEFTY, 16384),
                      padAxis(PAD, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
                      padButton(SDL_CONTROLLERBUTTONDOWN, PAD, SDL_CONTROLLER_BUTTON_A),
                      padButton(SDL_CONTROLLERBUTTONDOWN, PAD, SDL_CONTROLLER_BUTTON_START),
                      padButton(SDL_CONTROLLERBUTTONUP, PAD, SDL_CONTROLLER_BUTTON_START),
                      accel(PAD, 0, -9.81f, 4.905f)}),
              (Calls{"padAxis 0 0 -1", "padAxis 0 1 -0.5", "padAxis 0 5 1", "padButton 0 0 down",
                     "padButton 0 6 down", "keyDown escape", "padButton 0 6 up", "keyUp escape",
                     "acceleration 0,-1 0.5"}));
    // The opener answers -1 for index 1, which must leave no call behind and take no slot.
    EXPECT_EQ(d.send({controller(SDL_CONTROLLERDEVICEADDED, 1)}), Calls{})
        << "a controller that cannot be opened";
    // The axis event follows the removal in the same batch: once the pad is gone, its id is
    // unknown and the motion is dropped.
    EXPECT_EQ(
        d.send({controller(SDL_CONTROLLERDEVICEREMOVED, PAD), padAxis(PAD, SDL_CONTROLLER_AXIS_LEFTX, 100)}),
        Calls{"pad 0 off"});
    EXPECT_EQ(d.devices.connectedPads(), 0);
}

TEST(SdlDevices, APadDrivesTheGamesNamedAxesAndEscape) {
    Harness h;
    // The app owns the input system and the devices refer to it; declared after the harness, they
    // are destroyed before it.
    auto& input = h.app().addSubsystem(std::make_unique<InputSystem>());
    SdlDevices devices(
        input,
        [] {
            return SdlDevices::Surface{{1280, 720}, {1280, 720}};
        },
        [](int) { return PAD; });
    const auto send = [&](const SDL_Event& e) { devices.handle(&e); };
    send(controller(SDL_CONTROLLERDEVICEADDED, 0));
    send(padAxis(PAD, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    send(padAxis(PAD, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
    send(padButton(SDL_CONTROLLERBUTTONDOWN, PAD, SDL_CONTROLLER_BUTTON_A));
    send(padButton(SDL_CONTROLLERBUTTONDOWN, PAD, SDL_CONTROLLER_BUTTON_START));
    // The events are sent between frames, and the step gives the input system a frame in which to
    // show them.
    h.step();
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 1.0f);
    EXPECT_TRUE(input.button("Jump"));
    EXPECT_TRUE(input.keyDownThisFrame(Key::Escape));
    // The right trigger is let go first, so the -1 below comes from the left trigger alone.
    send(padAxis(PAD, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
    send(padAxis(PAD, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    h.step();
    EXPECT_FLOAT_EQ(input.axis("Vertical"), -1.0f) << "the left trigger reverses";
}

// The window's wheel reaches the game as the "Mouse ScrollWheel" axis for one frame, flipped
// wheels the right way round; the wheel SDL makes up from a touch screen is left out.
TEST(SdlDevices, TheWheelFeedsTheScrollWheelAxis) {
    Harness h;
    auto& input = h.app().addSubsystem(std::make_unique<InputSystem>());
    SdlDevices devices(input, [] { return SdlDevices::Surface{{1280, 720}, {1280, 720}}; });
    const auto wheel = [&](float y, bool flipped, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which;
        e.wheel.preciseY = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        devices.handle(&e);
    };
    // Two notches before one step add up to 2; the next step, with no wheel event, must read 0
    // again.
    wheel(1, false);
    wheel(1, false);
    h.step();
    EXPECT_FLOAT_EQ(input.axis("Mouse ScrollWheel"), 2.0f);
    h.step();
    EXPECT_FLOAT_EQ(input.axis("Mouse ScrollWheel"), 0.0f);
    // The flipped notch counts -1. If the touch-made 3 were let in as well, the axis would read 2.
    wheel(1, true);
    wheel(3, false, SDL_TOUCH_MOUSEID);
    h.step();
    EXPECT_FLOAT_EQ(input.axis("Mouse ScrollWheel"), -1.0f);
    // Reading an axis by a name that is not set up would also give no movement, so the log must
    // show that the name is known.
    EXPECT_EQ(h.log().count(LogLevel::Error, "Input: unknown axis 'Mouse ScrollWheel'"), 0);
}
