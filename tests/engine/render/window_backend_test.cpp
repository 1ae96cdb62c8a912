// tests/engine/render/window_backend_test.cpp — the desktop window running the frame loop with the
// OpenGL renderer presenting into it.
#include "tests/support/harness.h"
#include "engine/app/window_backend.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/gl_renderer.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;

namespace {
// SDL copies the event into its queue, so the local variable may go out of scope before the event
// is polled.
void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}
} // namespace

TEST(WindowBackend, RunsTheFrameLoopTogglesFullscreenAndQuitsOnClose) {
    Harness h;
    WindowBackend window(h.app());
    WindowSettings settings;
    settings.width = 320;
    settings.height = 200;
    settings.vsync = false;
    const int opened = window.open(settings);
    // open() answers an exit code instead of throwing. A machine that can't give such a window
    // skips the test, since that says nothing about the frame loop.
    if (opened != WindowBackend::EXIT_OK)
        GTEST_SKIP() << "no window with OpenGL 3.3 core here (exit code " << opened << ")";
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 200);
    // The renderer is created after open() because OpenGL calls need a current context, which
    // comes with the window.
    auto renderer = createGlRenderer({true});
    ASSERT_TRUE(renderer);
    h.app().addSubsystem(std::move(renderer));
    int keyEvents = 0;
    // Handlers get the native event as an untyped pointer, so each must cast it to the SDL type
    // itself.
    window.addEventHandler([&](const void* native) {
        if (static_cast<const SDL_Event*>(native)->type == SDL_KEYDOWN) ++keyEvents;
    });

    EXPECT_EQ(window.run(5), WindowBackend::EXIT_OK);
    EXPECT_EQ(Time::frameCount(), 5u);
    EXPECT_GT(Time::realtimeSinceStartup(), 0.0);

    pushKey(SDLK_F11);
    // Polling handles the queued key without running a frame, so the frame count stays at 5 until
    // the end.
    window.pollEvents();
    EXPECT_TRUE(window.fullscreen());
    EXPECT_TRUE(Screen::fullscreen());
    pushKey(SDLK_RETURN, KMOD_LALT);
    window.pollEvents();
    EXPECT_FALSE(window.fullscreen());
    pushKey(SDLK_RETURN); // Enter alone does not toggle
    window.pollEvents();
    EXPECT_FALSE(window.fullscreen());
    // All three keys reach the handler: the two that toggled fullscreen are not swallowed.
    EXPECT_EQ(keyEvents, 3);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // This run has no frame limit and ends only through the queued quit event, which is handled
    // before another frame is counted.
    EXPECT_EQ(window.run(), WindowBackend::EXIT_OK);
    EXPECT_TRUE(h.app().quitRequested());
    EXPECT_EQ(Time::frameCount(), 5u);
}

TEST(WindowBackend, WithoutADisplayItSaysSoAndAnswersItsExitCode) {
    // SDL picks its video driver when video starts, so clearing the variables after that would
    // change nothing.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
    const char* display = std::getenv("DISPLAY");
    // The text is copied because changing the environment may invalidate the pointer from getenv;
    // afterwards the pointer only tells whether the variable was set.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    Harness h;
    WindowBackend window(h.app());
    EXPECT_EQ(window.open(), WindowBackend::EXIT_NO_DISPLAY);
    EXPECT_FALSE(window.isOpen());
    EXPECT_TRUE(h.log().contains(LogLevel::Error, "[window] no display"));
    // Without a window, run() returns the code of the failed open() instead of entering the loop.
    EXPECT_EQ(window.run(), WindowBackend::EXIT_NO_DISPLAY);
    // An unset variable stays unset instead of becoming an empty one.
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}
