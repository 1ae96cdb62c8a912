// tests/e2e/quit_signals_test.cpp — the game binary ended from outside (SIGTERM at a desktop's
// logout, SIGINT from a terminal, the window's close button) keeps the play time of the run, as its
// own quit does. The window cases need a display and skip without one.
#include "engine/storage/store_session.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib's macros (None, Success, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

// An hour of play in the menu, then a purchase whose log line tells the test the hour has passed.
constexpr const char* SCRIPT = "wait-scene MainMenu 36000\n"
                               "wait 3600\n"
                               "click btnStore\n"
                               "click btnBuy25k\n"
                               "wait 1000000\n";
constexpr const char* MARKER = "ProcessPurchase: PASS";

std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The top-level window of process `pid`, found by the _NET_WM_PID SDL sets; 0 when none.
Window windowOf(Display* display, pid_t pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
            found = children[i];
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

/// What a window manager sends when the player clicks the window's close button.
bool closeWindowOf(pid_t pid) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window w = windowOf(display, pid);
    if (w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, w, False, NoEventMask, &e);
        XFlush(display);
    }
    XCloseDisplay(display);
    return w != 0;
}

struct Case {
    const char* name;
    bool window;
    /// Ends the running game from outside; false when it could not.
    std::function<bool(pid_t)> end;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class QuitSignalsTest : public ::testing::TestWithParam<Case> {};

TEST_P(QuitSignalsTest, TheGameEndedFromOutsideKeepsThePlayTimeOfTheRun) {
    const Case& c = GetParam();
    if (c.window && !std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    testing_storage::TempDir dir;
    const fs::path data = dir.path() / "data", out = dir.path() / "out.txt", script = dir.path() / "s.script";
    {
        engine::StoreSession stores(data);
        ASSERT_TRUE(stores.ok());
        engine::PlayerPrefs::setInt("FIRST_START", 0); // straight to the main menu
    }
    std::ofstream(script) << SCRIPT;

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("VAROK_CONTENT_DIR", VAROK_SOURCE_DIR "/data", 1);
        setenv("VAROK_NO_QUALITY_PROBE", "1", 1);
        // A fixed frame time: an hour of play in a few hundred frames, the same on any machine.
        if (c.window)
            execl(VAROK_BINARY, VAROK_BINARY, "--verbose", "--frame-time", "30", "--script", script.c_str(),
                  "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        else
            execl(VAROK_BINARY, VAROK_BINARY, "--headless", "--verbose", "--frames", "0", "--frame-time", "1",
                  "--script", script.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The game says when the hour has passed; a bounded wait for that line, not a timed one.
    bool marked = false;
    for (int i = 0; i < 6000 && !marked; ++i) {
        marked = slurp(out).find(MARKER) != std::string::npos;
        if (!marked) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(pid, nullptr, WNOHANG) == pid) FAIL() << "the game ended by itself:\n" << slurp(out);
    }
    if (!marked) kill(pid, SIGKILL);
    ASSERT_TRUE(marked) << slurp(out);
    ASSERT_TRUE(c.end(pid)) << c.name;
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << c.name << " killed the game (signal " << WTERMSIG(status) << ")\n"
                                   << slurp(out);
    EXPECT_EQ(WEXITSTATUS(status), 0) << slurp(out);

    engine::StoreSession stores(data);
    ASSERT_TRUE(stores.ok());
    const std::optional<std::string> total = engine::SecurePrefs::read("total_time");
    ASSERT_TRUE(total) << "no play time stored";
    const double seconds = std::strtod(total->c_str(), nullptr);
    EXPECT_GE(seconds, 3600) << "the hour in the menu is lost";
    EXPECT_LT(seconds, 7200);
}

const Case CASES[] = {
    {"SIGTERM", false, [](pid_t pid) { return kill(pid, SIGTERM) == 0; }},
    {"SIGINT", false, [](pid_t pid) { return kill(pid, SIGINT) == 0; }},
    {"SIGTERM_window", true, [](pid_t pid) { return kill(pid, SIGTERM) == 0; }},
    {"close_button", true, closeWindowOf},
};

INSTANTIATE_TEST_SUITE_P(Ways, QuitSignalsTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
