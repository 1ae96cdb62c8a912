// app/script_runner.h — plays a script of player actions and checks, one step a line, through
// the same input and event systems a player's keys and fingers reach (`--script FILE`).
#pragma once
#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/input/key.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Application;
class InputSystem;
} // namespace engine

namespace app {

/// Steps: `wait S`, `wait-scene NAME|INDEX [TIMEOUT]`, `wait-widget PATH [TIMEOUT]`, `wait-text PATH
/// TEXT` (up to `DEFAULT_TIMEOUT`), `click PATH`, `key NAME [down|up|tap]`, `drive ai|off`, `expect-text PATH
/// TEXT`, `expect-store plain|secure KEY VALUE`, `screenshot FILE`, `quit`; a `#` first on a line or as a
/// word of its own starts a comment. Waits count unscaled seconds, so they also end while the game is paused.
/// A failing step prints "script line N: ..." on stderr and quits the application with `EXIT_SCRIPT_FAILED`.
class ScriptRunner final : public engine::Subsystem {
public:
    static constexpr int EXIT_SCRIPT_FAILED = 5;
    static constexpr float DEFAULT_TIMEOUT = 60; ///< s of unscaled time for the waits

    struct Step {
        int line = 0;
        std::string command;
        std::vector<std::string> args;
        std::string rest; ///< the text after the first argument (expect-text)
    };

    /// Reads the script; none (after a line on stderr) when the file cannot be read or holds an
    /// unknown command.
    [[nodiscard]] static std::optional<std::vector<Step>> load(const std::string& path);

    /// `quitAtEnd`: the application quits once the last step ran (headless runs).
    ScriptRunner(engine::Application& app, std::vector<Step> steps, bool quitAtEnd);

    /// Where the steps' keys and clicks go: by default straight to the input system; a window
    /// sends them through the window system's event queue, as the keyboard and mouse would.
    struct Devices {
        std::function<void(engine::Key key, bool down)> key;
        /// `position` in drawable pixels from the lower left.
        std::function<void(engine::Vec2 position, bool down)> pointer;
    };
    void useDevices(Devices devices) { devices_ = std::move(devices); }

    void beginFrame() override;
    void endFrame() override;

    /// 0 while running and after `quit`; `EXIT_SCRIPT_FAILED` after a failed step.
    [[nodiscard]] int exitCode() const { return exitCode_; }
    [[nodiscard]] bool finished() const { return next_ >= steps_.size(); }

private:
    enum class Progress { Done, Waiting };
    Progress run(const Step& step);
    void fail(const Step& step, const std::string& why);
    [[nodiscard]] bool timedOut(const Step& step, std::size_t timeoutArg);
    engine::InputSystem* input() const;

    engine::Application* app_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool quitAtEnd_;
    int exitCode_ = 0;
    bool stopped_ = false;
    double waited_ = 0;      ///< unscaled seconds in the current step
    bool clickDown_ = false; ///< a click's finger is down, lifted next frame
    float clickX_ = 0, clickY_ = 0;
    std::int64_t finger_ = 9000;
    std::optional<std::string> pendingShot_;
    /// When a `wait-text` began, by the wall clock; it waits at least `REPLY_TIMEOUT` of it.
    std::optional<std::chrono::steady_clock::time_point> stepStarted_;
    static constexpr std::chrono::seconds REPLY_TIMEOUT{20};
    Devices devices_;
};

} // namespace app
