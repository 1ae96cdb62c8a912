// engine/nrbf/reader.h — parses a whole [MS-NRBF] stream into a Graph, refusing anything malformed.
#pragma once
#include "engine/nrbf/graph.h"

#include <cstdint>
#include <span>
#include <string>

namespace engine::nrbf {

struct ReadResult {
    Graph graph;
    /// Empty on success; otherwise why the stream cannot be read, with the byte offset.
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

/// Deepest nesting of records written in place inside other records.
inline constexpr int MAX_NESTING = 64;

/// Reads one stream: header, records, end record, nothing after it. Works in time linear in the size
/// and allocates at most a small multiple of it, whatever the bytes say.
[[nodiscard]] ReadResult readGraph(std::span<const std::uint8_t> bytes);

} // namespace engine::nrbf
