/*
 * Moves ghost runs in and out of the data folder and decides which layout a run belongs to.
 * Import, export and the listing of imported ghosts all read through readForeign, which checks and
 * decodes a file into samples; import and listing then match those samples against layouts. Files
 * are written from decoded samples and not copied byte by byte, and names taken from outside go
 * through sanitiseName before they become part of a path. Failures come back as text, with an
 * empty string meaning success.
 */
#include "game/ghosts/ghost_exchange.h"

#include "engine/core/log.h"
#include "game/ghosts/ghost_file.h"
#include "game/ghosts/ghost_graph.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace GhostExchange {
namespace {

// Distance from `p` to the segment from `a` to `b`.
float segmentDistance(const engine::Vec3& p, const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // t is the place of the nearest point along the segment, clamped so that points beyond an end
    // measure to that end: from 0 to 10, a point at 12 gives t = 1 and a distance of 2. Two
    // samples at nearly the same place, as when the car stands still, take t = 0 and avoid a
    // division by zero.
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Has to be called before another system call can overwrite errno.
std::string errnoText() {
    return std::strerror(errno);
}

bool isGhostFile(const fs::path& p) {
    const std::string name = p.filename().string();
    return p.extension() == ".gd" && !name.starts_with('.');
}

fs::path freeName(const fs::path& folder, const std::string& stem) {
    std::error_code ec;
    fs::path candidate = folder / (stem + ".gd");
    // symlink_status looks at the entry itself, so even a link that leads nowhere counts as taken.
    // With "run.gd" present the next candidate is "run (2).gd".
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)) && n < 1000; ++n)
        candidate = folder / (stem + " (" + std::to_string(n) + ").gd");
    return candidate;
}

// The same line goes to the log and to the caller, so what the player sees can be found in the
// log.
Outcome refused(const std::string& line) {
    engine::logError("ghosts: " + line);
    return {false, {}, line};
}

} // namespace

std::string layoutMismatch(const std::vector<PositionAndRotation>& samples, const LayoutShape& layout) {
    if (samples.empty()) return "it holds no samples";
    if (glm::distance(engine::Vec3(samples.front().position), layout.spawn) > SPAWN_TOLERANCE)
        return "it does not start at the start point of " + layout.label;
    // Samples are a second apart, so the car passed each gate somewhere on the line between two of them.
    std::size_t from = 0;
    // Gates are matched greedily: each one takes the first stretch of the path, from the previous
    // match on, that comes close enough. A gate without a match ends the check, and its number in
    // the message counts from 1.
    for (std::size_t g = 0; g < layout.gates.size(); ++g) {
        bool passed = false;
        for (std::size_t k = from; k < samples.size(); ++k) {
            const engine::Vec3 b = samples[k].position;
            // The first sample has no predecessor, so its stretch shrinks to a single point.
            const engine::Vec3 a = k == 0 ? b : engine::Vec3(samples[k - 1].position);
            if (segmentDistance(layout.gates[g], a, b) <= GATE_TOLERANCE) {
                // The search resumes at k and not k + 1, because a fast car can pass two gates
                // between the same two samples.
                from = k;
                passed = true;
                break;
            }
        }
        if (!passed)
            return "it does not pass gate " + std::to_string(g + 1) + " of " + layout.label + " in order";
    }
    return {};
}

Foreign readForeign(const fs::path& file) {
    // Never follows a link out of the folder, never waits on a pipe's writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {{}, errno == ELOOP ? "it is a link, not a regular file" : "it cannot be opened: " + errnoText()};
    struct stat st {};
    Foreign out;
    // The checks use the open descriptor and not the path, so they describe the very file that is
    // read below. The type comes before the size, as st_size is a meaningful content length for a
    // regular file but not for a pipe or device.
    if (::fstat(fd, &st) != 0) {
        out.error = "it cannot be checked: " + errnoText();
    } else if (!S_ISREG(st.st_mode)) {
        out.error = "it is not a regular file";
    } else if (static_cast<std::uintmax_t>(st.st_size) > GhostFile::MAX_FILE_SIZE) {
        out.error = "it is larger than " + std::to_string(GhostFile::MAX_FILE_SIZE) + " bytes";
    }
    if (!out.ok()) {
        ::close(fd);
        return out;
    }
    // The size check above bounds this allocation.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // A file that grows while read is read up to its checked size; one cut short as far as it goes.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A signal can interrupt a read before it delivers anything; that is no failure, so the
        // read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.error = "it cannot be read: " + errnoText();
            break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!out.ok()) return out;
    // Drops the unread tail, so the decoder doesn't take its zero bytes for content when the file
    // turned out shorter.
    bytes.resize(done);
    GhostGraph::Decoded decoded = GhostGraph::decode(std::span<const std::uint8_t>(bytes));
    if (!decoded.ok()) return {{}, "it is no ghost run: " + decoded.error};
    if (decoded.samples.empty()) return {{}, "it holds no samples"};
    out.samples = std::move(decoded.samples);
    return out;
}

std::string sanitiseName(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == ' ' || c == '-' || c == '_' || c == '.' || c == '(' || c == ')';
        // Works byte by byte, so a character of two bytes in UTF-8 becomes two underscores. Path
        // separators are replaced too, which keeps the result a single path component: "../my run"
        // ends up as "_my run".
        out += kept ? c : '_';
    }
    const std::size_t start = out.find_first_not_of(". ");
    out = start == std::string::npos ? std::string() : out.substr(start);
    // The cut can leave a blank at the end, so trailing blanks are removed after it.
    if (out.size() > 80) out.resize(80);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out.empty() ? "ghost" : out;
}

fs::path lastRunPath(const fs::path& data, const std::string& eventType, const std::string& eventName) {
    return data / LAST_RUNS_FOLDER / (sanitiseName(eventType + eventName) + ".gd");
}

bool storeLastRun(const fs::path& data, const std::string& eventType, const std::string& eventName,
                  const std::vector<PositionAndRotation>& samples) {
    // An attempt without samples leaves the previous last run in place.
    if (samples.empty()) return false;
    std::error_code ec;
    // The error code isn't looked at here, since a folder that could not be created makes the
    // write below fail.
    fs::create_directories(data / LAST_RUNS_FOLDER, ec);
    return GhostFile::write(lastRunPath(data, eventType, eventName).string(), samples);
}

std::vector<ImportedGhost> importedFor(const fs::path& data, const LayoutShape& layout) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing imports folder sets the error code and gives an empty list; an error on the way
    // ends the walk with the files found so far.
    for (fs::directory_iterator it(data / IMPORTS_FOLDER, ec), end; !ec && it != end; it.increment(ec))
        if (isGhostFile(it->path())) files.push_back(it->path());
    // Directory order is unspecified, so sorting makes it predictable which three ghosts are taken
    // when more would fit.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.stem() < b.stem(); });
    std::vector<ImportedGhost> out;
    for (const fs::path& file : files) {
        // The limit counts accepted ghosts, so broken files and runs of other layouts take up no
        // place.
        if (out.size() >= MAX_IMPORTED) break;
        const Foreign run = readForeign(file);
        if (!run.ok()) {
            engine::logError("ghosts: imported ghost " + file.filename().string() + " is refused: " + run.error);
            continue;
        }
        const std::string mismatch = layoutMismatch(run.samples, layout);
        if (!mismatch.empty()) {
            engine::logInfo("ghosts: imported ghost " + file.filename().string() + " is not for " + layout.label +
                            ": " + mismatch);
            continue;
        }
        out.push_back({file.stem().string(), file});
    }
    return out;
}

Outcome importGhost(const fs::path& file, const fs::path& data, const std::vector<LayoutShape>& layouts) {
    const std::string shown = file.filename().string();
    const Foreign run = readForeign(file);
    if (!run.ok()) return refused("Ghost file " + shown + " is refused: " + run.error);
    std::string why;
    const LayoutShape* home = nullptr;
    // Takes the first layout that matches and has room. A full one is remembered in `why` and the
    // search goes on, since the run may fit a later layout too; that reason is shown only when
    // none takes it.
    for (const LayoutShape& layout : layouts) {
        if (!layoutMismatch(run.samples, layout).empty()) continue;
        // Counts by reading the imports folder again, so files put there by hand count towards the
        // limit as well.
        if (importedFor(data, layout).size() >= MAX_IMPORTED) {
            why = layout.label + " already has " + std::to_string(MAX_IMPORTED) + " imported ghosts";
            continue;
        }
        home = &layout;
        break;
    }
    if (!home)
        return refused("Ghost file " + shown + " is refused: " +
                       (why.empty() ? "it was driven on another map or layout" : why));
    const fs::path folder = data / IMPORTS_FOLDER;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Importing the same file again doesn't replace the first copy but adds a numbered one, as
    // long as the layout has room.
    const fs::path target = freeName(folder, sanitiseName(file.stem().string()));
    // Written afresh from the samples read, so what lands in the folder is always a whole ghost file.
    if (!GhostFile::write(target.string(), run.samples))
        return refused("Ghost file " + shown + " could not be imported to " + target.string());
    const std::string line = "Imported ghost " + shown + " for " + home->label + " as " + target.string();
    engine::logInfo("ghosts: " + line);
    return {true, target, line};
}

Outcome exportGhost(const fs::path& ghostPath, const fs::path& data, const std::string& readableName) {
    const Foreign run = readForeign(ghostPath);
    if (!run.ok()) {
        // The file is looked up again just to choose the message: a run that was never stored gets
        // a plain sentence, a damaged one its reason.
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(ghostPath, ec))) return refused("There is no ghost run yet to export");
        return refused("Ghost file " + ghostPath.string() + " cannot be exported: " + run.error);
    }
    const fs::path folder = data / EXPORTS_FOLDER;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Unlike an import, an export looks for no free name, so exporting again under the same name
    // goes to the same file.
    const fs::path target = folder / (sanitiseName(readableName) + ".gd");
    if (!GhostFile::write(target.string(), run.samples))
        return refused("The ghost could not be written to " + target.string());
    // The absolute form is for the message alone; if it can't be found, the path as built is
    // shown, and that is also the path returned.
    const fs::path shown = fs::absolute(target, ec);
    return {true, target, "Ghost exported to " + (ec ? target : shown).string()};
}

} // namespace GhostExchange
