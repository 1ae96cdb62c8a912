// game/ghosts/ghost_graph.h — maps a ghost run to and from the object graph stored in ghost files:
// a generic List of PositionAndRotation with "_items", "_size" and "_version".
#pragma once
#include "engine/nrbf/graph.h"
#include "game/ghosts/position_and_rotation.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GhostGraph {

/// The game library that holds the sample types.
inline constexpr std::string_view LIBRARY_NAME = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
/// The system list class instantiated on PositionAndRotation.
inline constexpr std::string_view LIST_CLASS_NAME =
    "System.Collections.Generic.List`1[[PositionAndRotation, Assembly-CSharp, Version=0.0.0.0, "
    "Culture=neutral, PublicKeyToken=null]]";

struct Decoded {
    std::vector<PositionAndRotation> samples;
    /// Empty on success; otherwise why the data is not a ghost run.
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

/// The graph of `samples`; `capacity` (the length of "_items") is raised to the count if below it.
[[nodiscard]] engine::nrbf::Graph toGraph(const std::vector<PositionAndRotation>& samples, std::size_t capacity = 0);
/// The samples of a ghost graph. Refuses a root of another type, "_size" negative or beyond the
/// array, a null or foreign slot below "_size", a member of the wrong type and a non-finite number.
[[nodiscard]] Decoded fromGraph(const engine::nrbf::Graph& graph);

/// The bytes of a ghost file holding `samples`.
[[nodiscard]] std::vector<std::uint8_t> encode(const std::vector<PositionAndRotation>& samples);
/// The samples of a ghost file's bytes.
[[nodiscard]] Decoded decode(std::span<const std::uint8_t> bytes);

} // namespace GhostGraph
