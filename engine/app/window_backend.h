// engine/app/window_backend.h — runs the frame loop in a desktop window with an OpenGL 3.3 core
// context, at real frame times.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Application;

struct WindowSettings {
    std::string title = "Varok Off-Road";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// Waits for the display's refresh on each swap when the driver allows it.
    bool vsync = true;
};

/// A window size in screen coordinates (not pixels on a high-density display).
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// The size a window of `wanted` opens at on a display whose usable area (without task bars) is
/// `usable`: `wanted` when it fits inside `USABLE_SHARE` of that area, else the largest size of
/// the same aspect that does, never below `MIN_WINDOW`. An unknown area (0) keeps `wanted`.
[[nodiscard]] WindowSize fitWindowSize(WindowSize wanted, WindowSize usable);
inline constexpr float USABLE_SHARE = 0.9f;
inline constexpr WindowSize MIN_WINDOW{320, 180};

/// What a player may change about the window and expect to find again at the next start.
struct WindowState {
    WindowSize size; ///< the size when not fullscreen
    bool fullscreen = false;
};
using WindowStateHandler = std::function<void(const WindowState& state)>;

/// Receives every window-system event before the backend handles it. `nativeEvent` points to the
/// platform's event record (an SDL_Event) and is valid only during the call.
using WindowEventHandler = std::function<void(const void* nativeEvent)>;

/// One window per application. F11 and Alt+Enter toggle fullscreen; closing the window quits.
/// `Screen` follows the window's real size every frame; a fullscreen request the window system
/// does not carry out (no window manager) is taken back, so the state read is the one shown.
class WindowBackend {
public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_NO_DISPLAY = 3;
    static constexpr int EXIT_NO_OPENGL = 4;

    explicit WindowBackend(Application& app);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    /// Opens the window (its size fitted to the display with `fitWindowSize`) and makes its
    /// OpenGL context current. Answers `EXIT_OK`, or
    /// `EXIT_NO_DISPLAY` / `EXIT_NO_OPENGL` after logging an error line that says why.
    int open(const WindowSettings& settings = {});
    [[nodiscard]] bool isOpen() const;
    /// Runs frames until the application quits (or `maxFrames` ran, when not 0); answers an exit code.
    int run(std::uint64_t maxFrames = 0);
    /// Handlers are called in the order added; the input module registers one here.
    void addEventHandler(WindowEventHandler handler);
    void setFullscreen(bool fullscreen);
    [[nodiscard]] bool fullscreen() const;
    /// The windowed size (at least `MIN_WINDOW`, fitted to the display with `fitWindowSize`); while
    /// fullscreen it is the size leaving it returns to. Raises the state handler when it changed.
    void setWindowSize(WindowSize size);
    /// The usable area (without task bars) of the display the window is on; 0 × 0 when unknown.
    [[nodiscard]] WindowSize usableArea() const;
    /// The size when not fullscreen and whether it is fullscreen now.
    [[nodiscard]] WindowState state() const;
    /// Called after the player resized the window or toggled fullscreen; one handler.
    void setStateChangedHandler(WindowStateHandler handler);
    /// Each frame advances the game by `seconds` instead of the real time it took (0: real time), so a
    /// scripted run plays the same however fast the machine draws.
    void setFixedFrameSeconds(float seconds);
    /// Reads pending window events and updates `Screen`; `run` does this every frame.
    void pollEvents();

    /// Frames a window manager gets to carry out a fullscreen request before it is taken back.
    static constexpr int FULLSCREEN_CHECK_FRAMES = 30;

private:
    void checkFullscreen();
    struct Impl; // SDL lives in window_backend.cpp only
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
