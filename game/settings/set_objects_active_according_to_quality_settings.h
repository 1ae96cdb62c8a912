// game/settings/set_objects_active_according_to_quality_settings.h — shows the scene objects of
// the selected quality step and hides those of the others.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <vector>

namespace engine {
class SceneObject;
}

class SetObjectsActiveAccordingToQualitySettings : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> m_QualityFast;
    std::vector<engine::Ref<engine::SceneObject>> m_QualityGood;
    std::vector<engine::Ref<engine::SceneObject>> m_QualityBest;

    /// Deactivates the other two lists, then activates the selected step's list.
    void SwitchObjects();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
