/*
 * Turns three measured frame rates into a quality step, stores both as one line of text and reads
 * that line back. apply writes what stored parses, so the field order in the two must match;
 * describe builds its sentence from stored.
 */
#include "game/settings/quality_probe.h"

#include "engine/core/log.h"
#include "engine/storage/store_session.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace quality_probe {

Step pickStep(const std::array<float, 3>& fps, float target) {
    // Searches from the best step down and takes the first that reaches the target: 140, 72 and 41
    // against 60 give Medium. Step 0 is not tested, as it is the fallback. An infinite or NaN rate
    // never counts as reached.
    for (int step = 2; step > 0; --step)
        if (std::isfinite(fps[static_cast<std::size_t>(step)]) &&
            fps[static_cast<std::size_t>(step)] >= target)
            return static_cast<Step>(step);
    return Step::BatterySafer;
}

void apply(const Result& result) {
    char text[96];
    std::snprintf(text, sizeof text, "%d %.1f %.1f %.1f", static_cast<int>(result.chosen), result.fps[0],
                  result.fps[1], result.fps[2]);
    engine::PlayerPrefs::setString(RESULT_KEY, text);
    PerformanceQualitySettings::SetQuality(result.chosen);
}

std::optional<Result> stored() {
    if (!engine::StoreSession::hasCurrent() || !engine::PlayerPrefs::hasKey(RESULT_KEY)) return std::nullopt;
    const std::string text = engine::PlayerPrefs::getString(RESULT_KEY);
    std::istringstream in(text);
    int step = -1;
    Result r;
    // All four numbers must parse and the step must lie in 0 to 2, checked before the cast below.
    // "1 140.0 72.0 41.0" passes, while "3 140.0 72.0 41.0" is logged and rejected.
    if (!(in >> step >> r.fps[0] >> r.fps[1] >> r.fps[2]) || step < 0 || step > 2) {
        engine::logWarning(std::string("[settings] prefs.db: ") + RESULT_KEY + " is no measurement: \"" +
                           text + "\"");
        return std::nullopt;
    }
    r.chosen = static_cast<Step>(step);
    return r;
}

const char* label(Step step) {
    switch (step) {
    case Step::BatterySafer:
        return "Fast";
    case Step::Medium:
        return "Good";
    case Step::HighEnd:
        return "Best";
    }
    return "";
}

std::string describe() {
    const auto r = stored();
    if (!r) return {};
    char text[128];
    std::snprintf(text, sizeof text, "First start picked %s: %.0f / %.0f / %.0f fps", label(r->chosen),
                  r->fps[0], r->fps[1], r->fps[2]);
    return text;
}

} // namespace quality_probe
