/*
 * Races every layout through the map checker, printing each result from a callback as it arrives,
 * and makes success depend on all of them.
 */
#include "app/map_check_run.h"

#include "game/scenes/map_check.h"

#include <cstdio>

namespace app {

int runMapCheck(const Options& options) {
    MapCheckOptions check;
    if (options.frameTimeSet) check.frameSeconds = options.frameSeconds;
    if (options.framesSet && options.frames > 0) check.maxFrames = options.frames;
    int finished = 0;
    const std::vector<LayoutCheck> all = checkMaps(check, [&](const LayoutCheck& c) {
        std::printf("%s\n", describe(c).c_str());
        std::fflush(stdout);
        finished += c.finished ? 1 : 0;
    });
    std::printf("check-maps: %d of %zu layouts finished\n", finished, all.size());
    // An empty list counts as failure, so a check that found no layouts cannot pass.
    return !all.empty() && finished == static_cast<int>(all.size()) ? 0 : 1;
}

} // namespace app
