// tests/e2e/window_prefs_test.cpp — the window opens at its remembered size and fullscreen state,
// and the player's changes are remembered for the next launch (needs a display).
#include "app/window_prefs.h"

#include "engine/app/application.h"
#include "engine/app/window_backend.h"
#include "engine/core/screen.h"
#include "engine/storage/store_session.h"
#include "tests/support/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

// Last: Xlib's macros (None, Success) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Events as the window system sends them when the player resizes or presses F11.
void pushResize(int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    SDL_PushEvent(&e);
}

void pushF11() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    e.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&e);
}

engine::WindowSize usableArea() {
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return {};
    return {r.w, r.h};
}

/// The size the window system gave this process's window, asked of the X server itself.
engine::WindowSize realWindowSize() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    engine::WindowSize size;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (pidAtom != None && XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        for (unsigned i = 0; i < count; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            XWindowAttributes a;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &items, &after, &data) == Success &&
                data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == getpid() &&
                XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
                size = {a.width, a.height};
            if (data) XFree(data);
        }
    if (children) XFree(children);
    XCloseDisplay(display);
    return size;
}

class WindowPrefsTest : public ::testing::Test {
protected:
    /// Opens the window the way the game does: the stored settings, then remembering changes.
    bool launch() {
        app = std::make_unique<engine::Application>();
        window = std::make_unique<engine::WindowBackend>(*app);
        if (window->open(app::storedWindowSettings()) != engine::WindowBackend::EXIT_OK) return false;
        app::rememberWindowState(*window);
        return true;
    }
    void quit() {
        window.reset();
        app.reset();
    }
    testing_storage::TempDir dir;
    engine::StoreSession stores{dir.path()};
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<engine::WindowBackend> window;
};

TEST_F(WindowPrefsTest, SizeAndFullscreenAreRememberedBetweenLaunches) {
    if (!launch()) GTEST_SKIP() << "no display or no OpenGL 3.3 core context";
    // A first launch: 1280 × 720 in a window, or less where that does not fit.
    const engine::WindowSize first = engine::fitWindowSize(app::DEFAULT_WINDOW, usableArea());
    EXPECT_EQ(window->state().size, first);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(app->screen().width, first.width);

    pushResize(900, 500);
    window->pollEvents();
    EXPECT_EQ(engine::PlayerPrefs::getInt(app::WINDOW_WIDTH_KEY), 900);
    EXPECT_EQ(engine::PlayerPrefs::getInt(app::WINDOW_HEIGHT_KEY), 500);
    pushF11();
    window->pollEvents();
    ASSERT_TRUE(window->fullscreen());
    EXPECT_EQ(engine::PlayerPrefs::getInt(app::FULLSCREEN_KEY), 1);
    EXPECT_EQ(engine::PlayerPrefs::getInt(app::WINDOW_WIDTH_KEY), 900) << "the windowed size stays";
    quit();

    ASSERT_TRUE(launch());
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(window->state().size, engine::fitWindowSize({900, 500}, usableArea()));
    pushF11();
    window->pollEvents();
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(engine::PlayerPrefs::getInt(app::FULLSCREEN_KEY), 0);
    quit();

    ASSERT_TRUE(launch());
    EXPECT_FALSE(window->fullscreen());
}

TEST_F(WindowPrefsTest, TheScreenAndTheStoredStateFollowTheWindowsRealState) {
    if (!launch()) GTEST_SKIP() << "no display or no OpenGL 3.3 core context";
    const engine::WindowSize usable = usableArea();
    // A size past the screen's edge is not applied as asked: the window stays within reach.
    window->setWindowSize({usable.width + 600, usable.height + 400});
    window->pollEvents();
    EXPECT_EQ(window->state().size, engine::fitWindowSize({usable.width + 600, usable.height + 400}, usable));
    EXPECT_LE(engine::PlayerPrefs::getInt(app::WINDOW_WIDTH_KEY), usable.width);

    pushF11();
    for (int i = 0; i <= engine::WindowBackend::FULLSCREEN_CHECK_FRAMES; ++i)
        window->pollEvents();
    const engine::WindowSize real = realWindowSize();
    ASSERT_GT(real.width, 0) << "the window is not on the X server";
    // Without a window manager (Xvfb) nothing makes the window fullscreen; with one it is.
    EXPECT_EQ(app->screen().width, real.width) << "the game draws for a window it does not have";
    EXPECT_EQ(app->screen().height, real.height);
    EXPECT_EQ(window->fullscreen(), real.width >= usable.width && real.height >= usable.height);
    EXPECT_EQ(engine::PlayerPrefs::getInt(app::FULLSCREEN_KEY), window->fullscreen() ? 1 : 0);
}

TEST_F(WindowPrefsTest, AStoredSizeOutOfReasonOpensTheDefault) {
    engine::PlayerPrefs::setInt(app::WINDOW_WIDTH_KEY, 100000);
    engine::PlayerPrefs::setInt(app::WINDOW_HEIGHT_KEY, -5);
    const engine::WindowSettings s = app::storedWindowSettings();
    EXPECT_EQ(s.width, app::DEFAULT_WINDOW.width);
    EXPECT_EQ(s.height, app::DEFAULT_WINDOW.height);
    EXPECT_FALSE(s.fullscreen);
}

} // namespace
