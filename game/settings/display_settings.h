// game/settings/display_settings.h — the window's mode and size as the settings change them; the
// app hands in its window, a headless run has none and the settings then show nothing to change.
#pragma once
#include <array>
#include <functional>
#include <vector>

class DisplaySettings {
public:
    struct Size {
        int width = 0, height = 0;
        bool operator==(const Size&) const = default;
    };
    /// What the app's window can do; every member set but `fits`, or none installed.
    struct Window {
        std::function<bool()> fullscreen;
        std::function<void(bool)> setFullscreen;
        std::function<Size()> size;
        std::function<void(Size)> setSize;
        /// Whether a window of that size fits the display's usable area; unset: every size fits.
        std::function<bool(Size)> fits;
    };
    /// The window sizes the settings step through.
    static constexpr std::array<Size, 4> SIZES{{{1280, 720}, {1600, 900}, {1920, 1080}, {2400, 1080}}};

    DisplaySettings() = delete;

    /// The app's window, for the app's run; a fresh application context drops it.
    static void install(Window window);
    [[nodiscard]] static bool available();
    [[nodiscard]] static bool fullscreen();
    static void setFullscreen(bool on);
    [[nodiscard]] static Size windowSize();
    static void setWindowSize(Size size);
    /// The sizes of `SIZES` that fit the display, in order; the current size when none does.
    [[nodiscard]] static std::vector<Size> offeredSizes();
    /// The next offered size after the current one (the first after a size not offered).
    static Size nextSize();
    /// "1280 x 720", "Fullscreen"; "-" without a window.
    [[nodiscard]] static const char* modeText();
};
