// game/race/finish_camera.h — keeps the race camera clear of the finish arch once the run is
// over: the car brakes just past the line, and the camera trailing it would look at it through
// the arch from under the banner.
#pragma once
#include "engine/scene/component.h"

class FinishCamera final : public engine::Component {
public:
    /// m kept between the camera and the arch's plane, on the car's side.
    float clearance = 2.5f;

    FinishCamera() { setExecutionOrder(100); } // after the camera has placed itself

protected:
    void LateUpdate() override;
};
