/*
 * Plays a list of script steps against the running application, going through them in order and as
 * many in one frame as can finish there. load turns the script's lines into steps, beginFrame
 * hands the current one to run, and run answers whether to move on or to try the same step again
 * next frame. A click and a screenshot outlast their step: the next beginFrame lifts the finger,
 * and endFrame takes the picture. A step that goes wrong ends in fail, which sets the exit code,
 * stops the runner and quits the application.
 */
#include "app/script_runner.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/key.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/driving/computer_driver.h"
#include "game/race/carloader.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace app {

namespace {

// `drive` finds its driver again by this name, so `drive off` needs no pointer kept between steps.
// It differs from the name the window's demo race gives its own driver object.
constexpr const char* COMPUTER_DRIVER = "ScriptComputerDriver";

// load refuses a command that is not listed here, and run treats whatever none of its branches
// match as `quit`. A new command therefore needs both an entry here and a branch there.
const char* const COMMANDS[] = {"wait",         "wait-scene",    "wait-widget",  "wait-text",
                                "click",        "key",           "drive",        "expect-text",
                                "expect-shown", "expect-hidden", "expect-store", "screenshot",
                                "quit"};

/// The text a player reads in the widget at `path` (a switch's shown look first); none without one.
const engine::Text* shownText(const std::string& path) {
    const engine::SceneObject* o = engine::findUiObject(path);
    const engine::Text* text = o ? o->getComponentInChildren<engine::Text>(false) : nullptr;
    if (!text && o) text = o->getComponentInChildren<engine::Text>(true);
    return text;
}

// The whole text has to be a number: "1.5" passes, while "1.5s" stops at the s and fails. On
// failure `out` may already hold the part that was read, so callers use it only after true.
bool parseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// As strict as parseFloat: "3" is a number, while "3a" or a value too large for an int is not.
// wait-scene relies on this to tell a build index from a scene name.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string storedText(const std::string& kind, const std::string& key, bool& found) {
    if (kind == "secure") {
        const std::optional<std::string> text = engine::SecurePrefs::read(key);
        found = text.has_value();
        return text.value_or("");
    }
    found = engine::PlayerPrefs::hasKey(key);
    const std::string text = engine::PlayerPrefs::getString(key);
    if (!text.empty()) return text;
    // A decimal setting (a volume) reads as its shortest text, a whole number as itself.
    const int whole = engine::PlayerPrefs::getInt(key);
    // Both sides are compared as floats, so when getFloat hands back the fallback the two are
    // equal and the int prints with all its digits, even one too large for a float to hold
    // exactly. A decimal of 0.5 beside a whole of 0 differs and prints as "0.5".
    const float decimal = engine::PlayerPrefs::getFloat(key, static_cast<float>(whole));
    if (decimal == static_cast<float>(whole)) return std::to_string(whole);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(decimal));
    return buffer;
}

/// Where the comment begins: a `#` first on the line or standing alone as a word, so that a text
/// to find may hold one ("#1").
std::size_t commentStart(const std::string& line) {
    // The end of the line counts as blank, so a lone `#` closing a line starts a comment, as does
    // one before the carriage return of a CRLF file.
    const auto blank = [&](std::size_t i) {
        return i >= line.size() || line[i] == ' ' || line[i] == '\t' || line[i] == '\r';
    };
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] == '#') return first;
    // In "wait 2 # pause" the `#` at index 7 has blanks on both sides and the line is cut there.
    // In "expect-text Hud/Pos #1" a digit follows it, so the line stays whole.
    for (std::size_t i = line.find('#'); i != std::string::npos; i = line.find('#', i + 1))
        if (i > 0 && blank(i - 1) && blank(i + 1)) return i;
    return line.size();
}

} // namespace

// An unknown command anywhere rejects the whole script before a single step has run. An empty file
// is no error and gives an empty list.
std::optional<std::vector<ScriptRunner::Step>> ScriptRunner::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "script: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    std::vector<Step> steps;
    std::string line;
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // file.
    for (int number = 1; std::getline(in, line); ++number) {
        line.erase(commentStart(line));
        std::istringstream words(line);
        Step step;
        step.line = number;
        if (!(words >> step.command)) continue;
        bool known = false;
        for (const char* c : COMMANDS)
            known = known || step.command == c;
        if (!known) {
            std::fprintf(stderr, "script line %d: unknown step \"%s\"\n", number, step.command.c_str());
            return std::nullopt;
        }
        for (std::string w; words >> w;)
            step.args.push_back(w);
        // The text of expect-text keeps its blanks: everything after the path.
        const auto first = line.find(step.command) + step.command.size();
        // The command is the first word, so its first occurrence in the line is the command itself
        // and the search goes on right behind it. For "expect-text Hud/Pos 1st  place" the args
        // are Hud/Pos, 1st and place, while `rest` is "1st  place" with both blanks.
        const auto pathStart = line.find_first_not_of(" \t", first);
        if (pathStart != std::string::npos) {
            const auto pathEnd = line.find_first_of(" \t", pathStart);
            if (pathEnd != std::string::npos) {
                const auto textStart = line.find_first_not_of(" \t", pathEnd);
                if (textStart != std::string::npos) {
                    step.rest = line.substr(textStart);
                    while (!step.rest.empty() &&
                           (step.rest.back() == ' ' || step.rest.back() == '\t' || step.rest.back() == '\r'))
                        step.rest.pop_back();
                }
            }
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

ScriptRunner::ScriptRunner(engine::Application& app, std::vector<Step> steps, bool quitAtEnd)
    : app_(&app), steps_(std::move(steps)), quitAtEnd_(quitAtEnd) {}

engine::InputSystem* ScriptRunner::input() const {
    return app_->subsystem<engine::InputSystem>();
}

// Returns to its caller, which still has to leave the step. `stopped_` is what ends the loop in
// beginFrame. A failed last step may still count as passed in finished(), so only the exit code
// tells success from failure.
void ScriptRunner::fail(const Step& step, const std::string& why) {
    std::fprintf(stderr, "script line %d: %s\n", step.line, why.c_str());
    exitCode_ = EXIT_SCRIPT_FAILED;
    stopped_ = true;
    app_->quit();
}

// `timeoutArg` is the index in `args` of an optional limit in seconds. True can also mean that the
// limit was no number and the step has already failed, which is why callers look at `stopped_`
// before they fail it with their own message.
bool ScriptRunner::timedOut(const Step& step, std::size_t timeoutArg) {
    float timeout = DEFAULT_TIMEOUT;
    if (step.args.size() > timeoutArg && !parseFloat(step.args[timeoutArg], timeout)) {
        fail(step, "the timeout \"" + step.args[timeoutArg] + "\" is not a number of seconds");
        return true;
    }
    return waited_ > timeout;
}

void ScriptRunner::beginFrame() {
    // Press and release fall in different frames: a click in frame 10 lifts in frame 11, and the
    // next step runs in frame 12 at the earliest. Returning here gives the release a frame of its
    // own before a later step checks its effect.
    if (clickDown_) {
        // The second half of a click: the finger lifts where it pressed.
        if (devices_.pointer)
            devices_.pointer(engine::Vec2(clickX_, clickY_), false);
        else if (engine::InputSystem* in = input())
            in->touchUp(finger_, engine::Vec2(clickX_, clickY_));
        clickDown_ = false;
        return;
    }
    if (stopped_) return;
    waited_ += engine::Time::unscaledDeltaTime();
    while (next_ < steps_.size() && !stopped_) {
        // A waiting step keeps its place and is run again from its top next frame, with `waited_`
        // grown by that frame's time.
        if (run(steps_[next_]) == Progress::Waiting) return;
        ++next_;
        // Each step measures its wait from its own start. Without the reset, a `wait 2` after a
        // `wait 3` would be over at once.
        waited_ = 0;
        stepStarted_.reset();
        // Further steps in this frame could change the picture before endFrame takes it, or
        // replace the pending file name with another.
        if (clickDown_ || pendingShot_) return; // these finish in a later frame
    }
    // A final click or screenshot returns above, so the quit comes in a later frame, after the
    // finger has lifted or the picture was taken. `stopped_` keeps quit from being called again.
    if (next_ >= steps_.size() && quitAtEnd_ && !stopped_) {
        stopped_ = true;
        app_->quit();
    }
}

void ScriptRunner::endFrame() {
    if (!pendingShot_) return;
    auto* renderer = app_->subsystem<engine::Renderer>();
    // A picture that cannot be written is only reported; the script goes on and its exit code
    // stays as it was.
    if (renderer && !renderer->captureScreenshot(*pendingShot_))
        std::fprintf(stderr, "script: the screenshot %s could not be written\n", pendingShot_->c_str());
    pendingShot_.reset();
}

// Runs one step. Done also covers a failed step, with `stopped_` telling the two apart. Since a
// waiting step comes through here every frame, its branch must do nothing before returning Waiting
// that may not be repeated.
ScriptRunner::Progress ScriptRunner::run(const Step& step) {
    const auto need = [&](std::size_t n, const char* usage) {
        if (step.args.size() >= n) return true;
        fail(step, std::string("usage: ") + usage);
        return false;
    };
    engine::SceneManager& scenes = app_->scenes();
    if (step.command == "wait") {
        float seconds = 0;
        if (!need(1, "wait SECONDS")) return Progress::Done;
        if (!parseFloat(step.args[0], seconds)) {
            fail(step, "\"" + step.args[0] + "\" is not a number of seconds");
            return Progress::Done;
        }
        return waited_ >= seconds ? Progress::Done : Progress::Waiting;
    }
    if (step.command == "wait-scene") {
        if (!need(1, "wait-scene NAME|INDEX [TIMEOUT]")) return Progress::Done;
        const engine::Scene& active = scenes.activeScene();
        int index = -1;
        const bool isIndex = parseInt(step.args[0], index);
        // `wait-scene 3` compares the build index and `wait-scene Menu` the name, so a scene named
        // only with digits cannot be awaited by its name.
        if (isIndex ? active.buildIndex() == index : active.name() == step.args[0]) return Progress::Done;
        if (timedOut(step, 1))
            if (!stopped_)
                fail(step, "the scene " + step.args[0] + " did not open; the scene is " + active.name());
        return Progress::Waiting;
    }
    if (step.command == "wait-widget") {
        if (!need(1, "wait-widget PATH [TIMEOUT]")) return Progress::Done;
        const engine::SceneObject* o = engine::findUiObject(step.args[0]);
        if (o && o->activeInHierarchy()) return Progress::Done;
        if (timedOut(step, 1))
            if (!stopped_)
                fail(step, "the widget " + step.args[0] + (o ? " stayed hidden" : " did not appear"));
        return Progress::Waiting;
    }
    if (step.command == "wait-text") {
        // For what a reply from elsewhere (a server) fills in. Replies take real time, while a
        // headless frame may take far less than the time it stands for: the wait also lasts at
        // least as long as a request may.
        if (!need(2, "wait-text PATH TEXT")) return Progress::Done;
        const engine::Text* text = shownText(step.args[0]);
        if (text && text->text.find(step.rest) != std::string::npos) return Progress::Done;
        const auto now = std::chrono::steady_clock::now();
        if (!stepStarted_) stepStarted_ = now;
        // Both limits must have passed. If a headless run gets through 60 s of frame time in 2 s,
        // the step still waits until 20 s have gone by on the wall clock; at normal speed the 60 s
        // decide.
        if (waited_ > DEFAULT_TIMEOUT && now - *stepStarted_ > REPLY_TIMEOUT)
            fail(step, text ? step.args[0] + " still shows \"" + text->text + "\", not \"" + step.rest + "\""
                            : "no text widget " + step.args[0]);
        return Progress::Waiting;
    }
    if (step.command == "click") {
        if (!need(1, "click PATH")) return Progress::Done;
        const engine::SceneObject* o = engine::findUiObject(step.args[0]);
        const auto* rect = o ? o->getComponent<engine::RectTransform>() : nullptr;
        if (!o || !o->activeInHierarchy() || !rect) {
            fail(step, "no shown widget " + step.args[0] + " to click");
            return Progress::Done;
        }
        engine::InputSystem* in = input();
        if (!in && !devices_.pointer) {
            fail(step, "no input system to click with");
            return Progress::Done;
        }
        const engine::Vec2 at = engine::screenRectOf(*rect).center();
        // The position is kept because the lift comes a frame later, when the pressed widget may
        // have moved or gone. The finger goes up exactly where it went down.
        clickX_ = at.x;
        clickY_ = at.y;
        if (devices_.pointer)
            devices_.pointer(at, true);
        else
            in->touchDown(++finger_, at);
        clickDown_ = true;
        return Progress::Done;
    }
    if (step.command == "key") {
        if (!need(1, "key NAME [down|up|tap]")) return Progress::Done;
        const std::optional<engine::Key> key = engine::keyFromName(step.args[0]);
        const std::string how = step.args.size() > 1 ? step.args[1] : "tap";
        engine::InputSystem* in = input();
        if (!key || (!in && !devices_.key) || (how != "down" && how != "up" && how != "tap")) {
            fail(step, !key ? "unknown key \"" + step.args[0] + "\"" : "usage: key NAME [down|up|tap]");
            return Progress::Done;
        }
        auto send = [&](bool down) {
            if (devices_.key)
                devices_.key(*key, down);
            else
                down ? in->keyDown(*key) : in->keyUp(*key);
        };
        // A tap sends both halves within this frame. `down` sends only the first, so the key stays
        // held until a later `up` step.
        if (how != "up") send(true);
        if (how != "down") send(false);
        return Progress::Done;
    }
    if (step.command == "drive") {
        if (!need(1, "drive ai|off")) return Progress::Done;
        engine::SceneObject* existing = scenes.findObject(COMPUTER_DRIVER);
        if (step.args[0] == "off") {
            if (existing) scenes.destroy(*existing);
            return Progress::Done;
        }
        if (step.args[0] != "ai") {
            fail(step, "usage: drive ai|off");
            return Progress::Done;
        }
        if (!carloader::getSpawnedCar()) {
            fail(step, "there is no car to drive in the scene " + scenes.activeScene().name());
            return Progress::Done;
        }
        // Repeating `drive ai` adds no second driver, just as `drive off` without one is no error.
        if (!existing) scenes.activeScene().createObject(COMPUTER_DRIVER).addComponent<ComputerDriver>();
        return Progress::Done;
    }
    // Looks once, in the frame the step is reached, and accepts the text anywhere in the widget:
    // "12" also matches "120". Text that arrives later needs a `wait-text` first.
    if (step.command == "expect-text") {
        if (!need(2, "expect-text PATH TEXT")) return Progress::Done;
        const engine::Text* text = shownText(step.args[0]);
        if (!text)
            fail(step, "no text widget " + step.args[0]);
        else if (text->text.find(step.rest) == std::string::npos)
            fail(step, step.args[0] + " shows \"" + text->text + "\", not \"" + step.rest + "\"");
        return Progress::Done;
    }
    if (step.command == "expect-shown" || step.command == "expect-hidden") {
        if (!need(1, step.command == "expect-shown" ? "expect-shown PATH" : "expect-hidden PATH"))
            return Progress::Done;
        const engine::SceneObject* o = engine::findUiObject(step.args[0]);
        // A widget that does not exist counts as hidden, so `expect-hidden` also passes for a path
        // that matches nothing.
        const bool shown = o && o->activeInHierarchy();
        if (step.command == "expect-shown" && !shown)
            fail(step, o ? step.args[0] + " is hidden" : "no widget " + step.args[0]);
        else if (step.command == "expect-hidden" && shown)
            fail(step, step.args[0] + " is shown");
        return Progress::Done;
    }
    if (step.command == "expect-store") {
        if (!need(3, "expect-store plain|secure KEY VALUE")) return Progress::Done;
        const std::string& kind = step.args[0];
        if (kind != "plain" && kind != "secure") {
            fail(step, "usage: expect-store plain|secure KEY VALUE");
            return Progress::Done;
        }
        // Keys may hold blanks ("lockstate" + a car's full name): the value is the last word.
        std::string key = step.args[1];
        // With the args plain, lockstate, Big, Car, 1 the loop adds Big and Car, giving the key
        // "lockstate Big Car" and the value 1. Words are joined by one blank, so a key with two
        // blanks in a row cannot be named.
        for (std::size_t k = 2; k + 1 < step.args.size(); ++k)
            key += " " + step.args[k];
        const std::string& wanted = step.args.back();
        bool found = false;
        const std::string value = storedText(kind, key, found);
        if (!found)
            fail(step, "the " + kind + " store holds no " + key);
        else if (value != wanted)
            fail(step, "the " + kind + " store holds " + key + " = " + value + ", not " + wanted);
        return Progress::Done;
    }
    if (step.command == "screenshot") {
        if (!need(1, "screenshot FILE")) return Progress::Done;
        // Without a renderer the step is skipped with a warning instead of failing, so the same
        // script can also run headless.
        if (app_->subsystem<engine::Renderer>())
            pendingShot_ = step.args[0];
        else
            engine::logWarning("[script] screenshot " + step.args[0] + " needs the window; skipped");
        return Progress::Done;
    }
    // quit
    stopped_ = true;
    // Steps after `quit` do not run, and the exit code stays 0.
    app_->quit();
    return Progress::Done;
}

} // namespace app
