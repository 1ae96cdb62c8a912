// game/scenes/ghost_layouts.h — the maps' layouts as ghost runs are checked against them: start point
// and gates in driving order; and the provider that lets the camp find an event's layout.
#pragma once
#include "game/ghosts/ghost_exchange.h"
#include "game/scenes/map_data.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace GhostLayouts {

/// Layout `track` of `map`, or layout 0 when it has no usable layout `track`, as the race does.
[[nodiscard]] std::optional<GhostExchange::LayoutShape> shapeOf(const MapData& map, int track);
/// Keeps the shapes of `map`'s layouts for the ghost choice's layout provider.
void remember(int mapIndex, const MapData& map);
/// Every usable layout of every map under `dataFolder`.
[[nodiscard]] std::vector<GhostExchange::LayoutShape> allFrom(const std::filesystem::path& dataFolder);

} // namespace GhostLayouts
