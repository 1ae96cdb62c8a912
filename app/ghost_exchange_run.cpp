/*
 * Moves ghost files between the data folder and the outside for the two command-line flags. Export
 * looks the event up by name in the menu data, derives the stored file's name from that event and
 * passes it on with a readable title; import passes the given file on with the known layouts. Both
 * stop with 1 when no content folder is found, and both turn the exchange's outcome into the exit
 * code.
 */
#include "app/ghost_exchange_run.h"

#include "engine/storage/app_paths.h"
#include "game/cars/data_folder.h"
#include "game/events/build_numbers.h"
#include "game/ghosts/ghost_exchange.h"
#include "game/scenes/ghost_layouts.h"
#include "game/scenes/menu_data.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace app {
namespace {

// Compares without regard to case. The size test comes first because `std::equal` reads as many
// characters from `b` as `a` has, and the casts are needed because `std::tolower` is undefined for
// negative char values.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Cups are searched before the direct events, so the first match wins when a name occurs twice.
std::optional<selectEvent::Event> eventNamed(const MenuData& menu, const std::string& name) {
    for (const MenuCup& cup : menu.cups)
        for (const selectEvent::Event& e : cup.events)
            if (sameName(e.eventName, name)) return e;
    for (const MenuDirectEvent& d : menu.directEvents)
        if (sameName(d.event.eventName, name)) return d.event;
    return std::nullopt;
}

// A refusal is already on stderr as the log's error line.
int report(const GhostExchange::Outcome& outcome) {
    if (outcome.ok) std::printf("%s\n", outcome.message.c_str());
    return outcome.ok ? 0 : 1;
}

} // namespace

int runExportGhost(const Options& options) {
    const std::optional<std::filesystem::path> content = DataFolder::find();
    if (!content) return 1;
    const std::optional<selectEvent::Event> event = eventNamed(MenuData::read(*content), options.exportGhost);
    if (!event) {
        std::fprintf(stderr, "There is no event named \"%s\"\n", options.exportGhost.c_str());
        return 1;
    }
    const std::filesystem::path& data = engine::AppPaths::current().data;
    const std::string type = event->getEventType();
    const std::string readable =
        std::string(BuildNumbers::mapName(event->map)) + " - " + type + " - " + event->eventName;
    // The file name joins type and event name without a separator. It uses the event's own
    // spelling, so typing "dune run" still leads to the file of "Dune Run".
    return report(GhostExchange::exportGhost(data / (type + event->eventName + ".gd"), data, readable));
}

int runImportGhost(const Options& options) {
    const std::optional<std::filesystem::path> content = DataFolder::find();
    if (!content) return 1;
    return report(GhostExchange::importGhost(options.importGhost, engine::AppPaths::current().data,
                                             GhostLayouts::allFrom(*content)));
}

} // namespace app
