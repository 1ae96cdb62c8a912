// engine/nrbf/writer.h — writes a Graph as one [MS-NRBF] stream.
#pragma once
#include "engine/nrbf/graph.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::nrbf {

struct WriteResult {
    std::vector<std::uint8_t> bytes;
    /// Empty on success; otherwise why the graph cannot be written.
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

/// Layout: header, every library, the root, then the objects it references breadth first (objects
/// marked inline written in place at their first such slot), then any objects not reached, end
/// record. Class metadata is written in full once and reused through ClassWithId; null entries of
/// arrays are merged into runs. Output read back and written again gives the same bytes.
/// Refuses a graph whose values do not fit their declared types. Object ids are taken as they are.
[[nodiscard]] WriteResult writeGraph(const Graph& graph);

} // namespace engine::nrbf
