/*
 * Reduces maps to the shapes that ghost runs are compared with: a label, the start position and
 * the gate positions in driving order. shapeOf picks one layout with a fallback, remember stores a
 * map's shapes and hands GhostChoice a provider that looks them up, and allFrom gathers the usable
 * layouts from the map files on disk.
 */
#include "game/scenes/ghost_layouts.h"

#include "game/events/build_numbers.h"
#include "game/ghosts/ghost_choice.h"
#include "game/scenes/map_file.h"

#include <algorithm>
#include <map>
#include <memory>

namespace GhostLayouts {
namespace {

GhostExchange::LayoutShape shapeOfLayout(const MapData& map, std::size_t index) {
    const MapLayout& l = map.layouts[index];
    GhostExchange::LayoutShape shape;
    shape.label = map.name + " layout " + std::to_string(index) + (l.name.empty() ? "" : " (" + l.name + ")");
    shape.spawn = l.spawn.position;
    std::vector<MapGate> gates = l.gates;
    // Driving order comes from the gate numbers, not from the order in the map; gates with equal
    // numbers keep the map's order.
    std::stable_sort(gates.begin(), gates.end(), [](const MapGate& a, const MapGate& b) { return a.number < b.number; });
    for (const MapGate& g : gates) shape.gates.push_back(g.box.pose.position);
    return shape;
}

} // namespace

std::optional<GhostExchange::LayoutShape> shapeOf(const MapData& map, int track) {
    const auto usable = [&](int i) {
        return i >= 0 && i < static_cast<int>(map.layouts.size()) && map.layouts[static_cast<std::size_t>(i)].usable;
    };
    if (usable(track)) return shapeOfLayout(map, static_cast<std::size_t>(track));
    if (usable(0)) return shapeOfLayout(map, 0);
    return std::nullopt;
}

void remember(int mapIndex, const MapData& map) {
    // Only the shapes are kept, not the map's heights.
    using Shapes = std::vector<std::optional<GhostExchange::LayoutShape>>;
    static std::map<int, std::shared_ptr<const Shapes>> known;
    auto shapes = std::make_shared<Shapes>();
    // Entry t already holds the fallback to layout 0, so the provider can index by track without
    // checking usability again.
    for (int t = 0; t < static_cast<int>(map.layouts.size()); ++t) shapes->push_back(shapeOf(map, t));
    known[mapIndex] = shapes;
    // The provider owns a copy of the table, cheap because the shapes are shared pointers. Each
    // call therefore installs a new provider that knows the earlier maps too; the same map index
    // replaces its old entry.
    GhostChoice::setLayoutProvider([all = known](int m, int track) -> std::optional<GhostExchange::LayoutShape> {
        const auto it = all.find(m);
        if (it == all.end() || it->second->empty()) return std::nullopt;
        const Shapes& s = *it->second;
        // A track outside the range gets layout 0's entry, which is empty when that layout is not
        // usable.
        return track >= 0 && track < static_cast<int>(s.size()) ? s[static_cast<std::size_t>(track)] : s.front();
    });
}

std::vector<GhostExchange::LayoutShape> allFrom(const std::filesystem::path& dataFolder) {
    std::vector<GhostExchange::LayoutShape> out;
    for (int i = 0; i < static_cast<int>(BuildNumbers::Map::NONE); ++i) {
        const std::filesystem::path path =
            MapFile::pathFor(dataFolder, BuildNumbers::mapName(static_cast<BuildNumbers::Map>(i)));
        // With an error code exists() does not throw; a path that cannot be examined counts as
        // absent and the map is skipped.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        const MapFile::Result file = MapFile::read(path);
        if (!file.map) continue;
        for (std::size_t l = 0; l < file.map->layouts.size(); ++l)
            if (file.map->layouts[l].usable) out.push_back(shapeOfLayout(*file.map, l));
    }
    return out;
}

} // namespace GhostLayouts
