#include "app/options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace app {

namespace {
template <class T> bool parseNumber(std::string_view text, T& out) {
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
} // namespace

std::string usage() {
    return "usage: varok [options]\n"
           "  --headless          run without a window (without a display the game races headless anyway)\n"
           "  --frames N          frames to run headless (default 120; 0 runs until the game quits);\n"
           "                      with --race the most frames the race may take (default 36000)\n"
           "  --frame-time S      seconds per headless frame (default 0.016667)\n"
           "  --data-dir DIR      keep saved data in DIR instead of the app data folder\n"
           "  --race MAP          race once on MAP (\"Desert\") with the computer driver, print the results\n"
           "  --track N           layout N of the map for --race and --map (default 0)\n"
           "  --map MAP           open the window straight into a race on MAP instead of the loading screen\n"
           "  --type T            event type for --race: time, section or competition (default time)\n"
           "  --script FILE       play the player steps of FILE (window or headless; see the README)\n"
           "  --verbose           print information lines of the log, not only warnings and errors\n"
           "  --help              this text\n";
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                o.error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            o.showHelp = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--data-dir") {
            if (value(v)) o.dataDir = std::string(v);
        } else if (arg == "--race") {
            if (value(v)) o.raceMap = std::string(v);
        } else if (arg == "--track") {
            if (value(v) && (!parseNumber(v, o.track) || o.track < 0))
                o.error = "--track needs a whole number of 0 or more";
        } else if (arg == "--map") {
            if (value(v)) o.windowMap = std::string(v);
        } else if (arg == "--script") {
            if (value(v)) o.script = std::string(v);
        } else if (arg == "--type") {
            if (value(v)) {
                o.raceType = std::string(v);
                if (v != "time" && v != "section" && v != "competition")
                    o.error = "--type needs time, section or competition";
            }
        } else if (arg == "--frames") {
            if (value(v) && !parseNumber(v, o.frames)) o.error = "--frames needs a whole number";
            o.framesSet = true;
        } else if (arg == "--frame-time") {
            if (value(v) && (!parseNumber(v, o.frameSeconds) || !(o.frameSeconds > 0)))
                o.error = "--frame-time needs a positive number of seconds";
        } else {
            o.error = "unknown option " + std::string(arg);
        }
        if (!o.error.empty()) break;
    }
    if (o.error.empty() && o.raceMap.empty() &&
        ((o.track != 0 && o.windowMap.empty()) || o.raceType != "time"))
        o.error = "--track and --type need --race";
    if (o.error.empty() && !o.script.empty() && (!o.raceMap.empty() || !o.windowMap.empty()))
        o.error = "--script starts at the loading screen: it cannot go with --race or --map";
    return o;
}

} // namespace app
