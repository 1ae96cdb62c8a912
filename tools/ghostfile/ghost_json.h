// tools/ghostfile/ghost_json.h — a ghost run as JSON: {"count": n, "samples": [{"position": {x, y, z},
// "rotation": {x, y, z, w}}, ...]}.
#pragma once
#include "game/ghosts/position_and_rotation.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace ghost_json {

/// Most samples a JSON run may hold; the game itself keeps at most 10,001.
inline constexpr std::size_t MAX_SAMPLES = 10'000'000;

[[nodiscard]] nlohmann::json toJson(const std::vector<PositionAndRotation>& samples);
/// The samples of `j`, or false with `error` naming the first bad field. "count" is optional but
/// must match when given; every number must be finite and fit a 32-bit float.
[[nodiscard]] bool fromJson(const nlohmann::json& j, std::vector<PositionAndRotation>& samples, std::string& error);

} // namespace ghost_json
