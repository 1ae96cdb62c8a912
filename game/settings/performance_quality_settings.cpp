/*
 * Holds one quality step for the whole program and pushes it to everything that depends on it. The
 * first use loads the stored step or picks a platform default; later changes go through
 * SetQuality, or SetQualityForThisRun when nothing may be stored. Both update the selected step
 * first, then the registered layers and volumes, then raise the changed event and finally switch
 * the engine level. The helpers take no step argument but read the selected one, so that order
 * must stay.
 */
#include "game/settings/performance_quality_settings.h"

#include "engine/core/static_state.h"
#include "engine/render/post_processing.h"
#include "engine/render/quality_settings.h"
#include "engine/storage/store_session.h"

#include <algorithm>

using engine::PostProcessLayer;
using engine::PostProcessVolume;
using QS = PerformanceQualitySettings::QualitySetting;

namespace {

// The lists hold plain pointers and own nothing. A registered object must be removed before it is
// destroyed, because the next quality change dereferences every entry.
struct State {
    bool started = false;
    QS selected = QS::Medium;
    std::vector<PostProcessLayer*> layers;
    std::vector<PostProcessVolume*> volumes;
    engine::MulticastEvent<> changed;
};
State state;
// Returns to the state before first use. With started false again, the next read loads the stored
// step anew; handlers and registrations are dropped as well.
engine::StaticReset reset{[] {
    state.started = false;
    state.selected = QS::Medium;
    state.layers.clear();
    state.volumes.clear();
    state.changed.clear();
}};

bool isStep(int v) {
    return v >= 0 && v <= 2;
}

// Erases a single entry, so an item added twice stays registered until it is removed twice. A null
// or unknown item changes nothing.
template <class T> void removeFirst(std::vector<T*>& list, T* item) {
    if (!item) return;
    if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
}

} // namespace

void PerformanceQualitySettings::ensureStarted() {
    if (state.started) return;
    // Set before anything else, so calls to SelectedQuality made while the step is being applied
    // return at once instead of loading again.
    state.started = true;
    state.selected = QS::Medium;
    // 3 lies just outside the steps and means that nothing was chosen yet: the platform default is
    // then applied and, through SetQuality, stored, so the next run finds a real step. Any other
    // number, such as 7, leaves Medium selected without applying or storing it.
    const int stored = engine::PlayerPrefs::getInt(PERFORMANCE_SETTING_PLAYER_PREF_KEY, 3);
    if (isStep(stored))
        SetQuality(static_cast<QS>(stored));
    else if (stored == 3)
        SetQuality(getStandardQualitySettingforcurrentPlatform());
}

// Decided when compiling. The Apple branch covers macOS as well as iOS, since both define the same
// macro.
QS PerformanceQualitySettings::getStandardQualitySettingforcurrentPlatform() {
#if defined(__ANDROID__)
    return StandardQualitySetting_Android;
#elif defined(__APPLE__)
    return StandardQualitySetting_IOS;
#else
    return StandardQualitySetting_Windows;
#endif
}

QS PerformanceQualitySettings::SelectedQuality() {
    ensureStarted();
    return state.selected;
}

void PerformanceQualitySettings::SetQuality(QS step) {
    state.started = true; // a step set before the first read wins over the stored one
    state.selected = step;
    for (PostProcessLayer* l : state.layers)
        adjustSettingsForProcessLayer_(*l);
    for (PostProcessVolume* v : state.volumes)
        adjustSettingsForProcessVolume_(*v);
    StoreInPlayerSettings(step);
    // Handlers already see the new step and the adjusted layers and volumes, but the engine level
    // is switched only after they return.
    informEventHandler();
    adjustEngineQualitySettings();
}

void PerformanceQualitySettings::SetQualityForThisRun(QS step) {
    ensureStarted(); // the stored step is read first, so it cannot win later
    state.selected = step;
    for (PostProcessLayer* l : state.layers)
        adjustSettingsForProcessLayer_(*l);
    for (PostProcessVolume* v : state.volumes)
        adjustSettingsForProcessVolume_(*v);
    informEventHandler();
    adjustEngineQualitySettings();
}

engine::MulticastEvent<>& PerformanceQualitySettings::QualitySettingChangedEvent() {
    ensureStarted();
    return state.changed;
}

// Only registers; the current step is not applied to the new entries here. The caller follows up
// with the adjustSettings methods, or the entries keep their state until the next quality change.
void PerformanceQualitySettings::AddPostProcessingLayer(PostProcessLayer* layer, PostProcessVolume* volume) {
    ensureStarted();
    if (layer) state.layers.push_back(layer);
    if (volume) state.volumes.push_back(volume);
}

void PerformanceQualitySettings::RemovePostProcessingLayer(PostProcessLayer* layer,
                                                           PostProcessVolume* volume) {
    removeFirst(state.layers, layer);
    removeFirst(state.volumes, volume);
}

// Returns the live list, not a copy, so adding or removing entries while looping over it
// invalidates the loop.
const std::vector<PostProcessLayer*>& PerformanceQualitySettings::PostProcessingLayers() {
    return state.layers;
}

const std::vector<PostProcessVolume*>& PerformanceQualitySettings::PostProcessingVolumes() {
    return state.volumes;
}

void PerformanceQualitySettings::adjustSettingsForProcessLayer(PostProcessLayer* layer) {
    if (layer) adjustSettingsForProcessLayer_(*layer);
}

void PerformanceQualitySettings::adjustSettingsForProcessVolume(PostProcessVolume* volume) {
    if (volume) adjustSettingsForProcessVolume_(*volume);
}

void PerformanceQualitySettings::adjustSettingsForProcessLayer_(PostProcessLayer& layer) {
    // Only the two upper steps have post-processing; "Fastest" (outside the steps) has none.
    layer.setEnabled(SelectedQuality() == QS::Medium || SelectedQuality() == QS::HighEnd);
}

// Medium keeps color grading and vignette. HighEnd adds ambient occlusion, bloom and chromatic
// aberration. Depth of field is off in both.
void PerformanceQualitySettings::adjustSettingsForProcessVolume_(PostProcessVolume& volume) {
    switch (SelectedQuality()) {
    case QS::BatterySafer:
        volume.setEnabled(false);
        break;
    case QS::Medium:
        volume.setEnabled(true);
        SelectActiveProfileLayerEffects(volume, false, false, false, true, false, true);
        break;
    case QS::HighEnd:
        volume.setEnabled(true);
        SelectActiveProfileLayerEffects(volume, true, true, true, true, false, true);
        break;
    default:
        volume.setEnabled(false);
        break;
    }
}

// The six flags are all bool, so swapped arguments compile without complaint; keep the calls in
// this order. Effects that the profile lacks are skipped, and none is added.
void PerformanceQualitySettings::SelectActiveProfileLayerEffects(PostProcessVolume& volume,
                                                                 bool ambientOcclusion, bool bloom,
                                                                 bool chromaticAberration, bool colorGrading,
                                                                 bool depthOfField, bool vignette) {
    if (!volume.profile) return;
    using engine::PostEffect;
    const std::pair<PostEffect, bool> rules[] = {
        {PostEffect::AmbientOcclusion, ambientOcclusion},
        {PostEffect::Bloom, bloom},
        {PostEffect::ChromaticAberration, chromaticAberration},
        {PostEffect::ColorGrading, colorGrading},
        {PostEffect::DepthOfField, depthOfField},
        {PostEffect::Vignette, vignette},
    };
    for (const auto& [effect, on] : rules)
        if (auto* s = volume.profile->get(effect)) s->active = on;
}

// A value outside the steps is not written, so the preference keeps the last real step.
void PerformanceQualitySettings::StoreInPlayerSettings(QS step) {
    const int v = static_cast<int>(step);
    if (isStep(v)) engine::PlayerPrefs::setInt(PERFORMANCE_SETTING_PLAYER_PREF_KEY, v);
}

void PerformanceQualitySettings::informEventHandler() {
    if (!state.changed.empty()) state.changed.raise();
}

const char* PerformanceQualitySettings::engineLevelName(QS step) {
    switch (step) {
    case QS::BatterySafer:
        return "BatterySafer";
    case QS::Medium:
        return "Medium";
    case QS::HighEnd:
        return "HighEnd";
    }
    return "Fastest";
}

void PerformanceQualitySettings::adjustEngineQualitySettings() {
    const std::string wanted = engineLevelName(SelectedQuality());
    const auto names = engine::QualitySettings::names();
    // The position in the engine's list is the level number: if "Medium" stands at index 2, level
    // 2 is set. The first match ends the search.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted) {
            engine::QualitySettings::setQualityLevel(static_cast<int>(i), true);
            return;
        }
}
