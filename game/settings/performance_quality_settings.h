// game/settings/performance_quality_settings.h — the graphics quality step of the app run: kept in
// the preferences, applied to the engine's quality level and to the registered post-processing.
#pragma once
#include "engine/core/event.h"

#include <vector>

namespace engine {
class PostProcessLayer;
class PostProcessVolume;
} // namespace engine

/// Class-level state only; it starts (reading the stored step) the first time it is used.
class PerformanceQualitySettings {
public:
    enum class QualitySetting { BatterySafer = 0, Medium = 1, HighEnd = 2 };
    using PerformanceQualitySettingsChangedHandler = engine::MulticastEvent<>::Handler;

    /// A plain preference key (whole number 0 to 2), not a secret.
    static constexpr const char* PERFORMANCE_SETTING_PLAYER_PREF_KEY =
        "xcvpeqwrnmmyefioajsdpfolxcvmasdkjfweokrl";
    static constexpr QualitySetting StandardQualitySetting_Android = QualitySetting::BatterySafer;
    static constexpr QualitySetting StandardQualitySetting_IOS = QualitySetting::Medium;
    static constexpr QualitySetting StandardQualitySetting_Windows = QualitySetting::Medium;

    PerformanceQualitySettings() = delete;

    /// The desktop build takes the Windows value.
    [[nodiscard]] static QualitySetting getStandardQualitySettingforcurrentPlatform();
    [[nodiscard]] static QualitySetting SelectedQuality();
    /// Writing the property: `SetQuality`.
    static void setSelectedQuality(QualitySetting step) { SetQuality(step); }
    /// Applies to the registered layers and volumes, stores, notifies, switches the engine level.
    static void SetQuality(QualitySetting step);
    /// As `SetQuality` without storing: the stored step stays for the next run. A value outside
    /// the three steps selects the engine level "Fastest" with post-processing off.
    static void SetQualityForThisRun(QualitySetting step);

    [[nodiscard]] static engine::MulticastEvent<>& QualitySettingChangedEvent();
    /// Each argument that is set is appended (duplicates allowed).
    static void AddPostProcessingLayer(engine::PostProcessLayer* layer, engine::PostProcessVolume* volume);
    /// Takes out the first occurrence of each argument.
    static void RemovePostProcessingLayer(engine::PostProcessLayer* layer, engine::PostProcessVolume* volume);
    [[nodiscard]] static const std::vector<engine::PostProcessLayer*>& PostProcessingLayers();
    [[nodiscard]] static const std::vector<engine::PostProcessVolume*>& PostProcessingVolumes();

    static void adjustSettingsForProcessLayer(engine::PostProcessLayer* layer);
    static void adjustSettingsForProcessVolume(engine::PostProcessVolume* volume);
    /// Switches the engine to the level named after the current step; no match changes nothing.
    static void adjustEngineQualitySettings();
    /// The engine level name of a step ("Fastest" for a value outside the three).
    [[nodiscard]] static const char* engineLevelName(QualitySetting step);

private:
    static void ensureStarted();
    static void adjustSettingsForProcessLayer_(engine::PostProcessLayer& layer);
    static void adjustSettingsForProcessVolume_(engine::PostProcessVolume& volume);
    static void SelectActiveProfileLayerEffects(engine::PostProcessVolume& volume, bool ambientOcclusion,
                                                bool bloom, bool chromaticAberration, bool colorGrading,
                                                bool depthOfField, bool vignette);
    static void StoreInPlayerSettings(QualitySetting step);
    static void informEventHandler();
};
