// game/settings/post_processing_enable_disable.h — keeps a camera's post-processing registered
// with the quality step while it is enabled.
#pragma once
#include "engine/render/post_processing.h"
#include "engine/scene/component.h"

class PostProcessingEnableDisable : public engine::Component {
public:
    /// Either may be unset; `Start` fills an unset one from this object's components.
    engine::Ref<engine::PostProcessLayer> layer;
    engine::Ref<engine::PostProcessVolume> volume;

    /// Both from this object's components (see `WIDGETS` in post_processing_enable_disable.cpp).
    void bindWidgets();

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    // What was registered, so a reference changed in between cannot unbalance the lists.
    engine::PostProcessLayer* registeredLayer_ = nullptr;
    engine::PostProcessVolume* registeredVolume_ = nullptr;
};
