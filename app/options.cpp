/*
 * Turns the command line into one `Options` value and holds the help text. Parsing has two stages:
 * a loop reads the arguments one by one and stops at the first error, then the combination of
 * flags is checked. Modes that run by themselves are checked first and return early, so the later
 * rules concern races, the window and scripts. Nothing is printed here: a problem is left as text
 * in `error`, and the caller has to look at it before using the other fields.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

namespace app {

namespace {
// Accepts the text only if the number uses all of it: "12x" parses 12 but stops before the end and
// is refused. Leading spaces and a plus sign are refused too, as is a minus for an unsigned type.
// `out` may already be written when the answer is false, so callers must go by the answer.
template <class T> bool parseNumber(std::string_view text, T& out) {
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// The position in `QUALITY_NAMES` is the quality number, so reordering that table changes what the
// names select. The match is exact, including case.
std::optional<int> qualityOf(std::string_view name) {
    for (std::size_t i = 0; i < std::size(QUALITY_NAMES); ++i)
        if (name == QUALITY_NAMES[i]) return static_cast<int>(i);
    return std::nullopt;
}
} // namespace

// The defaults quoted here are plain text and do not follow the code. For example, 36000 repeats
// `DEFAULT_MAX_FRAMES` in app/headless_race.cpp and has to be changed together with it.
std::string usage() {
    return "usage: varok [options]\n"
           "  --headless          run without a window (without a display the game races headless anyway)\n"
           "  --frames N          frames to run (default 120 headless, the window until closed; 0 runs\n"
           "                      until the game quits); with --race the most frames the race may take\n"
           "                      (default 36000)\n"
           "  --frame-time S      seconds per frame, above 0 (default 0.016667 headless; in the window,\n"
           "                      each frame then advances by S instead of the time it took)\n"
           "  --data-dir DIR      keep saved data in DIR instead of the app data folder\n"
           "  --race MAP          race once on MAP (\"Desert\") with the computer driver, print the results\n"
           "  --track N           layout N of the map for --race and the window race (default 0; a layout\n"
           "                      the map does not have races layout 0)\n"
           "  --map MAP           open the window straight into a race on MAP instead of the loading\n"
           "                      screen (--track and --demo do too, on Desert unless --map says)\n"
           "  --type T            event type for --race: time, section or competition (default time)\n"
           "  --quality Q         graphics quality for this run only: Fastest, BatterySafer, Medium or\n"
           "                      HighEnd (the stored setting stays)\n"
           "  --demo              the computer driver drives the window race; keys still move the camera\n"
           "                      and pause\n"
           "  --telemetry FILE    write the races as JSON lines to FILE (window, --race and --script)\n"
           "  --script FILE       play the player steps of FILE (window or headless; see the README)\n"
           "  --no-quality-probe  a first launch keeps the default quality, measuring nothing\n"
           "  --check-maps        race every layout of every map headless with the computer driver, one\n"
           "                      line each; exit 0 only when all finish (--frame-time default 1/30,\n"
           "                      --frames caps each layout, default 20000)\n"
           "  --export-ghost EVENT  write the ghost of EVENT (its name, \"Dune Run\") to the data folder's\n"
           "                      exports folder under a readable name and print its path\n"
           "  --import-ghost FILE take the ghost file FILE as an imported ghost of the layout it was driven\n"
           "                      on (into the data folder's imports folder) and print where it went\n"
           "  --map-pictures DIR  draw the start of every layout of every map as a small PNG into DIR\n"
           "                      (the event tiles' pictures are data/pictures/maps; needs OpenGL)\n"
           "  --verbose           print information lines of the log, not only warnings and errors\n"
           "  --help              this text\n";
}

// Later flags overwrite earlier ones of the same kind, so `--track 1 --track 2` leaves layout 2.
// `--help` does not stop the loop: a wrong argument after it still sets `error`, but the caller
// looks at `showHelp` first.
Options parseOptions(int argc, char** argv) {
    Options o;
    bool trackSet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument whatever it looks like and moves `i` past it, so the loop does
        // not read it as a flag. In `--data-dir --verbose` the folder is therefore "--verbose".
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                o.error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // A value that must not be empty: an empty one would name no map, folder or file.
        auto text = [&](std::string& out, const char* what) {
            std::string_view v;
            // `value` has already set the error, which must not be replaced by the message about
            // an empty value.
            if (!value(v)) return;
            if (v.empty())
                o.error = std::string(arg) + " needs " + what;
            else
                out = std::string(v);
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            o.showHelp = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--no-quality-probe") {
            o.noQualityProbe = true;
        } else if (arg == "--check-maps") {
            o.checkMaps = true;
        } else if (arg == "--map-pictures") {
            text(o.mapPictures, "a folder");
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--data-dir") {
            text(o.dataDir, "a folder");
        } else if (arg == "--export-ghost") {
            text(o.exportGhost, "an event name");
        } else if (arg == "--import-ghost") {
            text(o.importGhost, "a file");
        } else if (arg == "--race") {
            text(o.raceMap, "a map name");
        } else if (arg == "--telemetry") {
            text(o.telemetry, "a file");
        } else if (arg == "--track") {
            trackSet = true;
            // The sign is tested apart from the parsing, because "-1" is a valid whole number for
            // a signed type.
            if (value(v) && (!parseNumber(v, o.track) || o.track < 0))
                o.error = "--track needs a whole number of 0 or more";
        } else if (arg == "--map") {
            text(o.windowMap, "a map name");
        } else if (arg == "--script") {
            text(o.script, "a file");
        } else if (arg == "--type") {
            if (value(v)) {
                o.raceType = std::string(v);
                if (v != "time" && v != "section" && v != "competition")
                    o.error = "--type needs time, section or competition";
            }
        } else if (arg == "--quality") {
            // Assigns and tests in one step: an unknown name gives an empty optional, which is
            // what triggers the error.
            if (value(v) && !(o.quality = qualityOf(v)))
                o.error = "--quality needs Fastest, BatterySafer, Medium or HighEnd";
        } else if (arg == "--frames") {
            if (value(v) && !parseNumber(v, o.frames)) o.error = "--frames needs a whole number of 0 or more";
            // Records that the count was given, because its value alone cannot tell a typed number
            // from the default. The headless script run relies on this.
            o.framesSet = true;
        } else if (arg == "--frame-time") {
            o.frameTimeSet = true;
            // `std::from_chars` also reads "inf" and "nan". Infinity would pass the test for above
            // 0, so it needs the finite test; 0 and negative numbers fall to the last condition.
            if (value(v) &&
                (!parseNumber(v, o.frameSeconds) || !std::isfinite(o.frameSeconds) || !(o.frameSeconds > 0)))
                o.error = "--frame-time needs a positive number of seconds";
        } else {
            o.error = "unknown option " + std::string(arg);
        }
        // Stops at the first error, so its message is the one shown. A `--help` that comes after a
        // wrong argument is not reached.
        if (!o.error.empty()) break;
    }
    if (!o.error.empty()) return o;
    o.trackSet = trackSet;
    // An empty map name is refused during parsing, so a non-empty one is enough to tell that
    // `--race` was given.
    const bool race = !o.raceMap.empty();
    if (!o.exportGhost.empty() || !o.importGhost.empty()) {
        // `raceType` is compared with its default, so an explicit `--type time` cannot be told
        // from no `--type` and is let through.
        if (race || o.checkMaps || trackSet || o.demo || !o.windowMap.empty() || !o.script.empty() ||
            !o.telemetry.empty() || o.raceType != "time" || !o.mapPictures.empty() ||
            (!o.exportGhost.empty() && !o.importGhost.empty()))
            o.error = "--export-ghost and --import-ghost run by themselves: they take only --data-dir and --verbose";
        o.headless = true;
        return o;
    }
    if (!o.mapPictures.empty()) {
        if (o.checkMaps || race || trackSet || o.demo || !o.windowMap.empty() || !o.script.empty() ||
            !o.telemetry.empty())
            o.error = "--map-pictures draws every map by itself: it takes only --data-dir and --verbose";
        // Returns without setting `headless`, unlike the ghost and map check modes, since drawing
        // the pictures needs OpenGL.
        return o;
    }
    if (o.checkMaps) {
        if (race || trackSet || o.demo || !o.windowMap.empty() || !o.script.empty() || !o.telemetry.empty() ||
            o.raceType != "time")
            o.error = "--check-maps races every map by itself: it takes only --frames, --frame-time, "
                      "--data-dir and --verbose";
        o.headless = true;
        return o;
    }
    // The window is what remains when neither `--headless` nor `--race` was given. With
    // `--headless --track 1` both `race` and `window` are false, and the chain below refuses the
    // track.
    const bool window = !o.headless && !race;
    // The chain reports the first conflict it meets, so the order decides which message appears:
    // `--headless --type section --demo` complains about the type and not about the demo.
    if (!race && o.raceType != "time")
        o.error = "--type needs --race";
    else if (trackSet && !race && !window)
        o.error = "--track needs --race or the window";
    else if (o.demo && !window)
        o.error = "--demo is for the window race (--race is always driven by the computer)";
    else if (!o.telemetry.empty() && !race && !window && o.script.empty())
        o.error = "--telemetry needs --race, --script or the window";
    else if (!o.windowMap.empty() && !window)
        o.error = "--map opens the window into a race; --race MAP races headless";
    else if (!o.script.empty() && (race || o.windowRace()))
        o.error = "--script starts at the loading screen: it cannot go with --race, --map, --track or --demo";
    return o;
}

} // namespace app
