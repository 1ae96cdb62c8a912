// tools/ghostfile/main.cpp — prints a ghost file as JSON, or builds one from JSON.
#include "engine/core/log.h"
#include "game/ghosts/ghost_file.h"
#include "tools/ghostfile/ghost_json.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace {

// Also returned when the ghost file cannot be written, so 1 means that the work failed and 2 that
// the command line was wrong.
constexpr int BAD_INPUT = 1;
constexpr int USAGE = 2;

int usage() {
    std::cerr << "usage: ghostfile print <ghost file>\n"
                 "       ghostfile build <json file, or - for stdin> <ghost file>\n"
                 "Prints a ghost run as JSON {\"count\": n, \"samples\": [{\"position\": {\"x\", \"y\", \"z\"},\n"
                 "\"rotation\": {\"x\", \"y\", \"z\", \"w\"}}]}, or writes a ghost file from such JSON.\n";
    return USAGE;
}

int print(const std::string& path) {
    GhostFile::Loaded loaded = GhostFile::read(path);
    // Any status other than Read ends here, before any JSON is printed.
    if (loaded.status != GhostFile::Status::Read) return BAD_INPUT;
    std::cout << ghost_json::toJson(loaded.samples).dump(2) << "\n";
    return 0;
}

int build(const std::string& source, const std::string& path) {
    std::string text;
    if (source == "-") {
        // The empty braces make a default iterator, which marks the end of the stream, so the
        // whole input is read.
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else {
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            std::cerr << "ghostfile: cannot open " << source << "\n";
            return BAD_INPUT;
        }
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which is
    // reported below like the other faults.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        std::cerr << "ghostfile: " << source << " is not valid JSON\n";
        return BAD_INPUT;
    }
    std::vector<PositionAndRotation> samples;
    std::string error;
    // All samples are checked before the write, so a faulty source leaves the target file as it
    // was.
    if (!ghost_json::fromJson(j, samples, error)) {
        std::cerr << "ghostfile: " << source << ": " << error << "\n";
        return BAD_INPUT;
    }
    return GhostFile::write(path, samples) ? 0 : BAD_INPUT;
}

} // namespace

int main(int argc, char** argv) {
    // Added before any ghost file is touched, so that messages logged while reading or writing
    // reach this sink.
    engine::Log::instance().addSink(std::make_shared<engine::StderrSink>(engine::LogLevel::Info));
    // The program name is skipped: "ghostfile build - run" gives the three arguments build, - and
    // run.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "print") return print(args[1]);
    if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
    return usage();
}
