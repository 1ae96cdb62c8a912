#include "engine/app/window_backend.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace engine {

WindowSize fitWindowSize(WindowSize wanted, WindowSize usable) {
    wanted.width = std::max(wanted.width, MIN_WINDOW.width);
    wanted.height = std::max(wanted.height, MIN_WINDOW.height);
    if (usable.width <= 0 || usable.height <= 0) return wanted;
    const double roomW = usable.width * static_cast<double>(USABLE_SHARE) + 1e-3;
    const double roomH = usable.height * static_cast<double>(USABLE_SHARE) + 1e-3;
    if (wanted.width <= roomW && wanted.height <= roomH) return wanted;
    // The tighter side sets one factor for both, which keeps the aspect.
    const double scale = std::min(roomW / wanted.width, roomH / wanted.height);
    // The small margin keeps 90 % of 800 at 720 despite the float share.
    WindowSize fitted{static_cast<int>(wanted.width * scale + 1e-3),
                      static_cast<int>(wanted.height * scale + 1e-3)};
    fitted.width = std::max(fitted.width, MIN_WINDOW.width);
    fitted.height = std::max(fitted.height, MIN_WINDOW.height);
    return fitted;
}

namespace {

// The display the window system was asked for, named in error lines; empty when none was named.
std::string namedDisplay() {
    // DISPLAY wins when both are set, and an empty variable counts as unset. The answer reads like
    // ":0" (DISPLAY), with the quotes.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = SDL_getenv(variable); v && *v) {
            std::string named = "\"";
            named.append(v).append("\" (").append(variable).append(")");
            return named;
        }
    return {};
}

void reportNoDisplay(const std::string& why) {
    const std::string named = namedDisplay();
    std::string line =
        named.empty() ? std::string("[window] no display to open a window on (set DISPLAY, or run under a "
                                    "desktop session)")
                      : std::string("[window] the display ").append(named).append(" could not be opened");
    if (!why.empty()) line.append(": ").append(why);
    logError(line);
}

} // namespace

struct WindowBackend::Impl {
    Application* app = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::vector<WindowEventHandler> handlers;
    float fixedFrameSeconds = 0;
    WindowStateHandler stateChanged;
    WindowSize windowedSize;
    /// Size events to pass over after leaving fullscreen: some window systems still report the
    /// screen's size once the flag is cleared, which is no size the player chose.
    int settlingEvents = 0;
    /// Frames left until a fullscreen request is checked against the window's real size.
    int fullscreenCheck = 0;
    // Pairs the pauses: a repeated minimise or a restore without a minimise does not reach the
    // application.
    bool minimized = false;

    /// The size the window really has. SDL records the size it asked for, which a window system
    /// without a manager never gives (the window stays as it was while SDL reports the screen).
    [[nodiscard]] WindowSize realSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
#if defined(SDL_VIDEO_DRIVER_X11)
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        XWindowAttributes a;
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
            XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a))
            return {a.width, a.height};
#endif
        return {w, h};
    }

    [[nodiscard]] bool isFullscreen() const {
        // SDL's desktop fullscreen flag includes this bit, so the one test covers both kinds. SDL
        // is asked each time, so a switch that was refused is not reported as done.
        return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    }
    void notifyState() {
        if (stateChanged) stateChanged({windowedSize, isFullscreen()});
    }

    // SDL's video stays up for the process: shutting it down unloads the OpenGL driver, which
    // a later window or offscreen context would have to load again.
    void close() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
    }
    void updateScreen() {
        int w = 0, h = 0, sw = 0, sh = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        SDL_GetWindowSize(window, &sw, &sh);
        // Pixels per screen coordinate (above 1 on a high-density display) times the real size.
        const WindowSize real = realSize();
        ScreenState& s = app->screen();
        s.width = sw > 0 ? real.width * w / sw : w;
        s.height = sh > 0 ? real.height * h / sh : h;
        s.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        float ddpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
            s.dpi = ddpi;
    }
};

WindowBackend::WindowBackend(Application& app) : impl_(std::make_unique<Impl>()) {
    impl_->app = &app;
}

WindowBackend::~WindowBackend() {
    impl_->close();
}

int WindowBackend::open(const WindowSettings& settings) {
    Impl& m = *impl_;
    // A second call keeps the open window and does not look at the new settings.
    if (m.window) return EXIT_OK;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reportNoDisplay(SDL_GetError());
        return EXIT_NO_DISPLAY;
    }
    // Without a display SDL falls back to drawing nowhere; that is no window for a player,
    // unless someone asked for that driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(wanted && *wanted)) {
        reportNoDisplay("");
        return EXIT_NO_DISPLAY;
    }
    // These apply only to windows and contexts created afterwards, so they must come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Rect usable{0, 0, 0, 0};
    // On failure the area becomes 0, which `fitWindowSize` takes as unknown.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    // Kept even when opening in fullscreen, so leaving it has a size to go back to.
    m.windowedSize = fitWindowSize({settings.width, settings.height}, {usable.w, usable.h});
    m.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m.windowedSize.width, m.windowedSize.height, flags);
    if (!m.window) {
        logError(std::string("[window] cannot open a window with OpenGL: ") + SDL_GetError());
        m.close();
        return EXIT_NO_OPENGL;
    }
    m.context = SDL_GL_CreateContext(m.window);
    // The version is major * 10 + minor, so 33 is 3.3. It is read from the current context, which
    // SDL_GL_CreateContext has just set; the null test must therefore come first.
    if (!m.context || epoxy_gl_version() < 33) {
        logError(
            std::string("[window] this machine offers no OpenGL 3.3 core profile, which the game needs") +
            (m.context ? "" : std::string(": ") + SDL_GetError()));
        m.close();
        return EXIT_NO_OPENGL;
    }
    SDL_SetWindowMinimumSize(m.window, MIN_WINDOW.width, MIN_WINDOW.height);
    // The swap interval belongs to the current context, so it is set only now. A refusal costs a
    // warning, not the window.
    if (settings.vsync && SDL_GL_SetSwapInterval(1) != 0)
        logWarning(std::string("[window] vertical sync is not available: ") + SDL_GetError());
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    logInfo(std::string("[window] OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Fills in `Screen` before the first frame, so the application can read the real size right
    // after `open`.
    m.updateScreen();
    return EXIT_OK;
}

bool WindowBackend::isOpen() const {
    return impl_->window != nullptr;
}

void WindowBackend::setFixedFrameSeconds(float seconds) {
    // Negative values and NaN fail the comparison and mean real time too.
    impl_->fixedFrameSeconds = seconds > 0 ? seconds : 0;
}

// There is no way to remove a handler, so what it captures must stay alive while events are
// polled. A handler must not add another during its call: `pollEvents` is walking this vector, and
// growing it would invalidate the loop.
void WindowBackend::addEventHandler(WindowEventHandler handler) {
    impl_->handlers.push_back(std::move(handler));
}

void WindowBackend::setFullscreen(bool fullscreen) {
    if (!impl_->window) return;
    const bool was = impl_->isFullscreen();
    if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        logWarning(std::string("[window] cannot switch fullscreen: ") + SDL_GetError());
    // A window manager carries the request out a little later; without one it never happens.
    impl_->fullscreenCheck = impl_->isFullscreen() && !was ? FULLSCREEN_CHECK_FRAMES : 0;
    if (was && !impl_->isFullscreen()) {
        SDL_SetWindowSize(impl_->window, impl_->windowedSize.width, impl_->windowedSize.height);
        impl_->settlingEvents = 3;
    }
    impl_->updateScreen();
    if (impl_->isFullscreen() != was) impl_->notifyState();
}

WindowSize WindowBackend::usableArea() const {
    SDL_Rect usable{0, 0, 0, 0};
    const int display = impl_->window ? std::max(SDL_GetWindowDisplayIndex(impl_->window), 0) : 0;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return {};
    return {usable.w, usable.h};
}

void WindowBackend::setWindowSize(WindowSize size) {
    if (!impl_->window) return;
    // Past the screen's edge the settings' own buttons would be out of reach.
    size = fitWindowSize(size, usableArea());
    if (size == impl_->windowedSize) return;
    impl_->windowedSize = size;
    if (!impl_->isFullscreen()) {
        SDL_SetWindowSize(impl_->window, size.width, size.height);
        // A window grown in place may reach past the screen's edge: move it back inside.
        SDL_Rect usable{0, 0, 0, 0};
        int x = 0, y = 0;
        SDL_GetWindowPosition(impl_->window, &x, &y);
        if (SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(impl_->window), 0), &usable) == 0 &&
            usable.w > 0) {
            const int nx = std::clamp(x, usable.x, std::max(usable.x, usable.x + usable.w - size.width));
            const int ny = std::clamp(y, usable.y, std::max(usable.y, usable.y + usable.h - size.height));
            if (nx != x || ny != y) SDL_SetWindowPosition(impl_->window, nx, ny);
        }
        // The size events it causes report the size just set; they need no second notice.
        impl_->settlingEvents = 3;
        impl_->updateScreen();
    }
    impl_->notifyState();
}

bool WindowBackend::fullscreen() const {
    return impl_->isFullscreen();
}

// Before the first `open` this is a size of 0x0, not fullscreen.
WindowState WindowBackend::state() const {
    return {impl_->windowedSize, impl_->isFullscreen()};
}

void WindowBackend::setStateChangedHandler(WindowStateHandler handler) {
    // Replaces the former handler; an empty one turns the notices off.
    impl_->stateChanged = std::move(handler);
}

void WindowBackend::pollEvents() {
    Impl& m = *impl_;
    if (!m.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        for (const auto& h : m.handlers)
            h(&e);
        switch (e.type) {
        case SDL_QUIT:
            m.app->quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) m.app->quit();
            // Only a windowed size is kept: leaving fullscreen goes back to it.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !m.isFullscreen() &&
                !(SDL_GetWindowFlags(m.window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
                const WindowSize size{e.window.data1, e.window.data2};
                if (m.settlingEvents > 0) {
                    --m.settlingEvents;
                    if (size == m.windowedSize) m.settlingEvents = 0;
                } else if (!(size == m.windowedSize)) {
                    m.windowedSize = size;
                    m.notifyState();
                }
            }
            // A minimised window is the desktop's "app in the background".
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !m.minimized) {
                m.minimized = true;
                m.app->pause(true);
            }
            if (e.window.event == SDL_WINDOWEVENT_RESTORED && m.minimized) {
                m.minimized = false;
                m.app->pause(false);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            m.app->pause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            m.app->pause(false);
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                  (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                setFullscreen(!fullscreen());
            break;
        default:
            break;
        }
    }
    if (m.fullscreenCheck > 0 && --m.fullscreenCheck == 0) checkFullscreen();
    m.updateScreen();
}

void WindowBackend::checkFullscreen() {
    Impl& m = *impl_;
    if (!m.isFullscreen()) return;
    SDL_Rect screen{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(m.window), 0), &screen) != 0) return;
    const WindowSize real = m.realSize();
    if (real.width >= screen.w && real.height >= screen.h) return;
    logWarning("[window] the window system kept the window at " + std::to_string(real.width) + " x " +
               std::to_string(real.height) + " instead of making it fullscreen; it stays a window");
    SDL_SetWindowFullscreen(m.window, 0);
    SDL_SetWindowSize(m.window, m.windowedSize.width, m.windowedSize.height);
    m.settlingEvents = 3;
    m.updateScreen();
    m.notifyState();
}

int WindowBackend::run(std::uint64_t maxFrames) {
    Impl& m = *impl_;
    if (!m.window) {
        logError("[window] run without an open window");
        return EXIT_NO_DISPLAY;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Read just before the loop, so loading done earlier does not count towards the first frame.
    Uint64 last = SDL_GetPerformanceCounter();
    std::uint64_t frames = 0;
    while (!m.app->quitRequested() && (maxFrames == 0 || frames < maxFrames)) {
        pollEvents();
        // The events just polled may have asked to quit; no further frame is run then.
        if (m.app->quitRequested()) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // Ticks over frequency: 160000 ticks at 10 MHz are 0.016 s. There is no upper limit, so a
        // long stall reaches the application as one long step.
        const auto seconds = m.fixedFrameSeconds > 0
                                 ? m.fixedFrameSeconds
                                 : static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
        m.app->frame(seconds);
        // With vertical sync on, the swap can wait for the display and so paces the loop.
        SDL_GL_SwapWindow(m.window);
        ++frames;
        // Holds the loop to about 20 rounds a second at most, yet keeps polling, so the restore
        // event is still seen.
        if (m.minimized) SDL_Delay(50); // nobody sees it: spare the battery
    }
    return EXIT_OK;
}

} // namespace engine
