/*
 * Holds the ghosts chosen per event, and the function that finds a layout, in one process-wide
 * state, and builds the list a player can choose from. The offer is read from disk at each call,
 * whereas a choice is kept in memory until it is replaced or the static state is reset.
 */
#include "game/ghosts/ghost_choice.h"

#include "engine/core/static_state.h"

#include <map>

namespace GhostChoice {
namespace {

struct State {
    LayoutProvider provider;
    std::map<std::string, std::vector<Entry>> chosen;
};
State& state() {
    static State s;
    return s;
}
const engine::StaticReset reset{[] { state() = {}; }};

const engine::Color COLOURS[MAX_CHOSEN] = {
    {0.55f, 0.8f, 1.0f, 1}, {1.0f, 0.55f, 0.15f, 1}, {0.45f, 1.0f, 0.4f, 1},
    {1.0f, 0.35f, 0.85f, 1}, {1.0f, 0.95f, 0.3f, 1}};

} // namespace

// The modulo keeps every index inside the table; n = 5 gets the first colour again.
engine::Color colourOf(std::size_t n) {
    return COLOURS[n % MAX_CHOSEN];
}

void setLayoutProvider(LayoutProvider provider) {
    state().provider = std::move(provider);
}

std::optional<GhostExchange::LayoutShape> layoutOf(int map, int trackNumber) {
    if (!state().provider) return std::nullopt;
    return state().provider(map, trackNumber);
}

std::vector<Entry> offered(const std::filesystem::path& data, const std::string& eventType,
                           const std::string& eventName, const std::optional<GhostExchange::LayoutShape>& layout) {
    std::vector<Entry> out;
    // With an error code, a missing or unreadable file just answers false instead of throwing, and
    // that ghost is left out of the offer.
    std::error_code ec;
    const std::filesystem::path best = data / (eventType + eventName + ".gd");
    if (std::filesystem::is_regular_file(best, ec)) out.push_back({Kind::Best, "Best run", best});
    const std::filesystem::path last = GhostExchange::lastRunPath(data, eventType, eventName);
    if (std::filesystem::is_regular_file(last, ec)) out.push_back({Kind::Last, "Last run", last});
    if (layout)
        for (GhostExchange::ImportedGhost& g : GhostExchange::importedFor(data, *layout))
            out.push_back({Kind::Imported, std::move(g.name), std::move(g.path)});
    return out;
}

void choose(const std::string& eventType, const std::string& eventName, std::vector<Entry> chosen) {
    if (chosen.size() > MAX_CHOSEN) chosen.resize(MAX_CHOSEN);
    // The line break keeps type and name apart in the key: "ab" with "c" and "a" with "bc" would
    // otherwise share one entry. chosenFor has to build the key the same way.
    state().chosen[eventType + '\n' + eventName] = std::move(chosen);
}

// An empty choice gives a pointer to an empty list, which is different from null. The pointer
// refers to the shared state, so a later choose for the same event changes what it shows and a
// reset invalidates it.
const std::vector<Entry>* chosenFor(const std::string& eventType, const std::string& eventName) {
    const auto it = state().chosen.find(eventType + '\n' + eventName);
    return it == state().chosen.end() ? nullptr : &it->second;
}

} // namespace GhostChoice
