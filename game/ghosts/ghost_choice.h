// game/ghosts/ghost_choice.h — which ghosts race with the player: what the camp offers for an event
// (the stored best run, the last run, the imported ghosts of its layout) and what the player chose,
// carried from the camp into the race scene.
#pragma once
#include "engine/core/math.h"
#include "game/ghosts/ghost_exchange.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace GhostChoice {

enum class Kind { Best, Last, Imported };

struct Entry {
    Kind kind = Kind::Best;
    std::string name; ///< shown over the ghost car and in the camp ("Best run", "Last run", a file's name)
    std::filesystem::path path;
    bool operator==(const Entry&) const = default;
};

/// Five ghosts at most: the best run, the last run and three imported ones.
inline constexpr std::size_t MAX_CHOSEN = 2 + GhostExchange::MAX_IMPORTED;
/// The see-through tint of the n-th chosen ghost (the first keeps the ghost's own pale blue).
[[nodiscard]] engine::Color colourOf(std::size_t n);

/// The event's layout as ghost runs see it; none when the scene layer has not told how to find it.
using LayoutProvider = std::function<std::optional<GhostExchange::LayoutShape>(int map, int trackNumber)>;
void setLayoutProvider(LayoutProvider provider);
[[nodiscard]] std::optional<GhostExchange::LayoutShape> layoutOf(int map, int trackNumber);

/// The ghosts the camp offers for an event, in this order: the best run and the last run when their
/// files exist, then its layout's imported ghosts.
[[nodiscard]] std::vector<Entry> offered(const std::filesystem::path& data, const std::string& eventType,
                                         const std::string& eventName,
                                         const std::optional<GhostExchange::LayoutShape>& layout);

/// The player's choice for an event, first chosen first (the race's gap follows it); at most five.
void choose(const std::string& eventType, const std::string& eventName, std::vector<Entry> chosen);
/// The choice for an event; none when the player never chose for it, which races the best run alone.
[[nodiscard]] const std::vector<Entry>* chosenFor(const std::string& eventType, const std::string& eventName);

} // namespace GhostChoice
