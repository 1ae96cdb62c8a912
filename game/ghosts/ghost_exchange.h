// game/ghosts/ghost_exchange.h — ghost files that come from outside or go out: the last run kept
// beside the best, exports under a readable name, imported ghosts checked against the layout they
// claim to be driven on.
#pragma once
#include "engine/core/math.h"
#include "game/ghosts/position_and_rotation.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace GhostExchange {

inline constexpr const char* IMPORTS_FOLDER = "imports";
inline constexpr const char* EXPORTS_FOLDER = "exports";
inline constexpr const char* LAST_RUNS_FOLDER = "lastruns";
/// An event offers at most this many imported ghosts.
inline constexpr std::size_t MAX_IMPORTED = 3;
/// The first sample (1 s into the run) lies within this many m of the layout's start point.
inline constexpr float SPAWN_TOLERANCE = 40.0f;
/// The run's path between two samples passes each gate within this many m.
inline constexpr float GATE_TOLERANCE = 15.0f;

/// What a layout looks like to a ghost run: its start point and its gates in the order they are driven.
struct LayoutShape {
    std::string label; ///< names the layout in refusals ("Desert layout 0")
    engine::Vec3 spawn{0};
    std::vector<engine::Vec3> gates;
};

/// Whether `samples` were driven on `layout`: the first sample lies near the start point and the
/// path through the samples passes every gate, in order. Empty when they were, else why not.
[[nodiscard]] std::string layoutMismatch(const std::vector<PositionAndRotation>& samples,
                                         const LayoutShape& layout);

struct Foreign {
    std::vector<PositionAndRotation> samples;
    std::string error; ///< empty when the file holds a ghost run
    [[nodiscard]] bool ok() const { return error.empty(); }
};
/// Reads a ghost file from outside: never follows a link or blocks on a pipe, refuses anything but
/// a regular file, a file above the ghost reader's size cap unread, a broken or empty run.
[[nodiscard]] Foreign readForeign(const std::filesystem::path& file);

/// `name` made safe as one file name: letters, digits, blanks and "-_.()" kept, anything else
/// becomes "_", no leading dot or blank, at most 80 characters; "ghost" when nothing is left.
[[nodiscard]] std::string sanitiseName(const std::string& name);

/// `<data>/lastruns/<type><name>.gd`: the last run offered for the event, whatever its result.
[[nodiscard]] std::filesystem::path lastRunPath(const std::filesystem::path& data, const std::string& eventType,
                                                const std::string& eventName);
/// Keeps `samples` as the event's last run (atomic, as the best). Answers whether it is on disk.
bool storeLastRun(const std::filesystem::path& data, const std::string& eventType, const std::string& eventName,
                  const std::vector<PositionAndRotation>& samples);

struct ImportedGhost {
    std::string name; ///< the file name without ".gd", as the camp shows it
    std::filesystem::path path;
};
/// The imported ghosts of a layout: the ".gd" files of `<data>/imports` in name order whose runs
/// were driven on `layout`, at most three. A broken file, one too big or not a regular file is
/// named in an error line and skipped; a run of another layout belongs to another event and is
/// skipped quietly.
[[nodiscard]] std::vector<ImportedGhost> importedFor(const std::filesystem::path& data, const LayoutShape& layout);

struct Outcome {
    bool ok = false;
    std::filesystem::path path; ///< the file written
    std::string message;        ///< the line to show or print
};

/// Copies `file` into `<data>/imports` under its sanitised name (a new name when one is taken) if
/// it is a ghost run of one of `layouts` that does not hold three imported ghosts yet. Refuses with
/// a line naming the file otherwise. Never writes outside the imports folder.
[[nodiscard]] Outcome importGhost(const std::filesystem::path& file, const std::filesystem::path& data,
                                  const std::vector<LayoutShape>& layouts);

/// Writes the ghost file at `ghostPath` to `<data>/exports/<sanitised readableName>.gd`.
[[nodiscard]] Outcome exportGhost(const std::filesystem::path& ghostPath, const std::filesystem::path& data,
                                  const std::string& readableName);

} // namespace GhostExchange
