// tests/fuzz/nrbf/fuzz.cpp — any input either fails to read cleanly or reads into a graph that the
// writer accepts, and writing what was read back again gives the same bytes.
#include "engine/nrbf/reader.h"
#include "engine/nrbf/writer.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::nrbf;
    const ReadResult first = readGraph(std::span(data, size));
    if (!first.ok()) {
        if (first.error.empty()) std::abort();
        return 0;
    }
    const WriteResult written = writeGraph(first.graph);
    if (!written.ok()) {
        std::fprintf(stderr, "read but not writable: %s\n", written.error.c_str());
        std::abort();
    }
    const ReadResult second = readGraph(written.bytes);
    if (!second.ok()) {
        std::fprintf(stderr, "writer output unreadable: %s\n", second.error.c_str());
        std::abort();
    }
    const WriteResult again = writeGraph(second.graph);
    if (!again.ok() || again.bytes != written.bytes) {
        std::fprintf(stderr, "writing is not stable\n");
        std::abort();
    }
    return 0;
}
