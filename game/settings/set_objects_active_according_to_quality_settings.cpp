/*
 * Keeps three lists of scene objects in line with the selected quality step. While enabled, the
 * component listens for quality changes, and each one runs SwitchObjects, which reads the step
 * itself because the event carries no data.
 */
#include "game/settings/set_objects_active_according_to_quality_settings.h"

#include "engine/scene/scene_object.h"
#include "game/settings/performance_quality_settings.h"

namespace {
void setAll(const std::vector<engine::Ref<engine::SceneObject>>& list, bool active) {
    for (const auto& o : list)
        if (o) o->setActive(active);
}
} // namespace

void SetObjectsActiveAccordingToQualitySettings::OnEnable() {
    PerformanceQualitySettings::QualitySettingChangedEvent()
        .add<&SetObjectsActiveAccordingToQualitySettings::SwitchObjects>(this);
    // The event reports only later changes, so the current step is applied once by hand, including
    // one chosen while this component was disabled.
    SwitchObjects();
}

void SetObjectsActiveAccordingToQualitySettings::OnDisable() {
    PerformanceQualitySettings::QualitySettingChangedEvent()
        .remove<&SetObjectsActiveAccordingToQualitySettings::SwitchObjects>(this);
}

void SetObjectsActiveAccordingToQualitySettings::SwitchObjects() {
    using QS = PerformanceQualitySettings::QualitySetting;
    // The selected list comes last so that an object may stand in several lists: one in both Good
    // and Best is first hidden and then shown at Medium. A step outside the three leaves the
    // objects as they are.
    switch (PerformanceQualitySettings::SelectedQuality()) {
    case QS::HighEnd:
        setAll(m_QualityFast, false);
        setAll(m_QualityGood, false);
        setAll(m_QualityBest, true);
        break;
    case QS::Medium:
        setAll(m_QualityBest, false);
        setAll(m_QualityFast, false);
        setAll(m_QualityGood, true);
        break;
    case QS::BatterySafer:
        setAll(m_QualityGood, false);
        setAll(m_QualityBest, false);
        setAll(m_QualityFast, true);
        break;
    }
}
