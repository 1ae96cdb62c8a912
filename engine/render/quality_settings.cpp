/*
 * Serves a fixed table of quality levels and keeps the chosen index in the active engine context,
 * so the choice belongs to that context. setQualityLevel() is the one writer: it clamps, stores,
 * then tells the listeners. Lookups of a level return references into the static table, which is
 * never modified.
 */
#include "engine/render/quality_settings.h"

#include "engine/core/log.h"
#include "engine/core/context.h"

#include <algorithm>

namespace engine {

namespace {

const std::vector<QualityLevel>& levels() {
    static const std::vector<QualityLevel> all = {
        {"Fastest", 0, false, 0, 0.25f, 2, false, 0.5f, false},
        {"BatterySafer", 0, false, 0, 0.5f, 1, true, 0.7f, false},
        {"Medium", 1024, false, 50, 1.0f, 1, true, 0.8f, false},
        {"HighEnd", 2048, true, 80, 1.0f, 1, true, 1.0f, true},
    };
    return all;
}

// Zero-based index into levels(), so 2 is "Medium"; reordering the table changes the default.
constexpr int DEFAULT_LEVEL = 2;
// The running application's level and who listens for changes.
struct Quality {
    int level = DEFAULT_LEVEL;
    MulticastEvent<int> changed;
};
Quality& quality() {
    return EngineContext::active().get<Quality>();
}

} // namespace

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& l : levels())
        out.push_back(l.name);
    return out;
}

int QualitySettings::levelCount() {
    return static_cast<int>(levels().size());
}

int QualitySettings::getQualityLevel() {
    return quality().level;
}

void QualitySettings::setQualityLevel(int index, bool applyExpensiveChanges) {
    (void)applyExpensiveChanges;
    // The -1 that indexOf() gives for an unknown name would become 0, "Fastest", with a warning.
    const int clamped = std::clamp(index, 0, levelCount() - 1);
    if (clamped != index) logWarning("[render] no quality level " + std::to_string(index));
    Quality& q = quality();
    q.level = clamped;
    // The level is stored first, so a listener calling current() sees the new one; raised even
    // when the index is unchanged.
    q.changed.raise(q.level);
}

int QualitySettings::indexOf(const std::string& name) {
    for (int i = 0; i < levelCount(); ++i)
        if (levels()[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

const QualityLevel& QualitySettings::current() {
    // Needs no clamp, as setQualityLevel() stores only valid indices.
    return levels()[static_cast<std::size_t>(quality().level)];
}

const QualityLevel& QualitySettings::level(int index) {
    return levels()[static_cast<std::size_t>(std::clamp(index, 0, levelCount() - 1))];
}

MulticastEvent<int>& QualitySettings::changed() {
    return quality().changed;
}

} // namespace engine
