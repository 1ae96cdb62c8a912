// tests/fuzz/ghost/fuzz.cpp — any bytes either fail to decode as a ghost run with a reason, or decode
// into samples that encode and decode again to the same samples, bit for bit.
#include "game/ghosts/ghost_file.h"
#include "game/ghosts/ghost_graph.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool sameBits(const std::vector<PositionAndRotation>& a, const std::vector<PositionAndRotation>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const float x[] = {a[k].position.x, a[k].position.y, a[k].position.z, a[k].rotation.x,
                           a[k].rotation.y, a[k].rotation.z, a[k].rotation.w};
        const float y[] = {b[k].position.x, b[k].position.y, b[k].position.z, b[k].rotation.x,
                           b[k].rotation.y, b[k].rotation.z, b[k].rotation.w};
        if (std::memcmp(x, y, sizeof x) != 0) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The game refuses a larger ghost file unread.
    if (size > GhostFile::MAX_FILE_SIZE) return 0;
    const GhostGraph::Decoded first = GhostGraph::decode(std::span(data, size));
    if (!first.ok()) return 0;
    const std::vector<std::uint8_t> bytes = GhostGraph::encode(first.samples);
    const GhostGraph::Decoded second = GhostGraph::decode(bytes);
    if (!second.ok()) {
        std::fprintf(stderr, "encoded run does not decode: %s\n", second.error.c_str());
        std::abort();
    }
    if (!sameBits(first.samples, second.samples)) {
        std::fprintf(stderr, "samples changed through encode and decode\n");
        std::abort();
    }
    return 0;
}
