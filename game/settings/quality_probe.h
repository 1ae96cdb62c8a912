// game/settings/quality_probe.h — the first launch's choice of the graphics quality: the best step
// that held the target frame rate in a short off-screen measurement of a race.
#pragma once
#include "game/settings/performance_quality_settings.h"

#include <array>
#include <optional>
#include <string>

namespace quality_probe {

using Step = PerformanceQualitySettings::QualitySetting;

/// Plain store: the measured frames per second of the three steps and the step chosen, as text
/// "<step> <fps fast> <fps good> <fps best>"; present once a measurement ran.
inline constexpr const char* RESULT_KEY = "QUALITY_PROBE";
inline constexpr float TARGET_FPS = 60;

struct Result {
    Step chosen = Step::BatterySafer;
    std::array<float, 3> fps{};
};

/// The best step whose rate holds `target`; the fastest step when none does.
[[nodiscard]] Step pickStep(const std::array<float, 3>& fps, float target = TARGET_FPS);
/// Stores the measurement and selects its step (which stores the step too).
void apply(const Result& result);
/// The stored measurement; none when it never ran or the stored text is damaged (reported).
[[nodiscard]] std::optional<Result> stored();
/// "First start picked Good: 140 / 72 / 41 fps", or empty without a measurement.
[[nodiscard]] std::string describe();
/// The slider's label of a step: "Fast", "Good", "Best".
[[nodiscard]] const char* label(Step step);

} // namespace quality_probe
