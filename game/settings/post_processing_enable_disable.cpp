/*
 * Adds a post-processing layer and volume to the quality step's lists on enable and takes them out
 * on disable. Registering lets later step changes reach them, while the two adjust calls apply the
 * current step at once.
 */
#include "game/settings/post_processing_enable_disable.h"

#include "game/settings/performance_quality_settings.h"
#include "game/framework/widget_binding.h"

void PostProcessingEnableDisable::OnEnable() {
    registeredLayer_ = layer.get();
    registeredVolume_ = volume.get();
    PerformanceQualitySettings::AddPostProcessingLayer(registeredLayer_, registeredVolume_);
    PerformanceQualitySettings::adjustSettingsForProcessVolume(registeredVolume_);
    PerformanceQualitySettings::adjustSettingsForProcessLayer(registeredLayer_);
}

void PostProcessingEnableDisable::Start() {
    if (!layer) layer = getComponent<engine::PostProcessLayer>();
    if (!volume) volume = getComponent<engine::PostProcessVolume>();
}

void PostProcessingEnableDisable::OnDisable() {
    // Removal goes by the pointers saved in `OnEnable`, since `layer` and `volume` may have been
    // reassigned since then, for example by `Start`.
    PerformanceQualitySettings::RemovePostProcessingLayer(registeredLayer_, registeredVolume_);
    registeredLayer_ = nullptr;
    registeredVolume_ = nullptr;
}

namespace {
constexpr WidgetBinding<PostProcessingEnableDisable> WIDGETS[] = {
    widget<&PostProcessingEnableDisable::layer>(""),
    widget<&PostProcessingEnableDisable::volume>(""),
};
} // namespace

void PostProcessingEnableDisable::bindWidgets() {
    ::bindWidgets<PostProcessingEnableDisable>(*this, WIDGETS);
}
