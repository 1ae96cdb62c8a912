// engine/app/sdl_devices.h — the window's devices (keyboard, mouse, touch screen, game
// controllers with their motion sensors) told to the input layer; the desktop clipboard for
// sharing texts.
#pragma once
#include "engine/core/math.h"
#include "engine/input/input_feed.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class WindowBackend;
enum class Key : unsigned char;

/// Turns window-system events (SDL_Event records) into `InputFeed` calls. Positions become
/// drawable pixels from the lower left corner; the left mouse button also acts as one finger
/// (`MOUSE_FINGER`), and SDL's mouse events made up from real touches are left out, so a touch
/// is never seen twice. Pad sticks feed "Horizontal" (and "Vertical" through the triggers), its
/// south button "Jump", its start button also the escape key, and its accelerometer the device
/// acceleration.
class SdlDevices {
public:
    /// The finger id the mouse plays.
    static constexpr std::int64_t MOUSE_FINGER = InputFeed::POINTER_FINGER;

    /// Opens a controller by device index: answers its instance id, or -1 when it cannot be used.
    using ControllerOpener = std::function<std::int32_t(int deviceIndex)>;
    /// Window size in screen coordinates (mouse events) and drawable size in pixels.
    struct Surface {
        Vec2 window{0};
        Vec2 drawable{0};
    };
    using SurfaceQuery = std::function<Surface()>;

    /// `opener` empty: controllers are opened through SDL (and closed when removed).
    SdlDevices(InputFeed& feed, SurfaceQuery surface, ControllerOpener opener = {});
    ~SdlDevices();
    SdlDevices(const SdlDevices&) = delete;
    SdlDevices& operator=(const SdlDevices&) = delete;

    /// One SDL_Event; others than device events are ignored.
    void handle(const void* sdlEvent);
    /// Queues a key press or release in the window system, as the keyboard would: it reaches the
    /// game through the window's event pump at the next frame. False when the key has no code.
    bool pushKey(Key key, bool down);
    /// Queues the left mouse button at `position` (drawable pixels from the lower left), moving the
    /// pointer there first, as the mouse would.
    void pushPointer(Vec2 position, bool down);
    /// Pads in use (0..MAX_GAMEPADS).
    [[nodiscard]] int connectedPads() const;

    /// Starts SDL's controller and sensor support, feeds every event of `window` to `feed` and
    /// puts shared texts on the desktop clipboard. The answer lives as long as the window.
    [[nodiscard]] static std::unique_ptr<SdlDevices> connect(WindowBackend& window, InputFeed& feed);

private:
    struct Impl; // SDL lives in sdl_devices.cpp only
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
