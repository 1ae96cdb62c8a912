// engine/render/motion_interpolation.h — draws a body moved in fixed steps between its last two
// step poses, so its motion looks smooth at any frame rate.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <vector>

namespace engine {

/// Put it on the root of a physics-moved object (a car); its whole tree is drawn interpolated.
/// The renderer records the pose after every fixed step, so add the renderer to the application
/// after the physics module. Game code keeps reading the real transform.
class MotionInterpolation final : public Component {
public:
    /// A jump longer than this between two steps (a respawn) is drawn at once, in m.
    float snapDistance = 5;

    /// Forgets the previous pose, so the next frames show the object where it is.
    void snap();
    /// The pose drawn at `alpha` (0: the previous step, 1: the last step), as a world matrix.
    [[nodiscard]] Mat4 drawnWorld(float alpha) const;
    /// Moves the last step's pose to the drawn one; multiply world matrices of the tree by it.
    [[nodiscard]] Mat4 correction(float alpha) const;
    /// How far the frame is past the last fixed step, 0..1, from the application's clocks.
    [[nodiscard]] static float frameAlpha();
    /// Every enabled one, for the renderer.
    [[nodiscard]] static const std::vector<MotionInterpolation*>& all();
    /// Called by the renderer after each fixed step.
    void record();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 prevPos_{0}, curPos_{0};
    Quat prevRot_ = identityQuat(), curRot_ = identityQuat();
};

} // namespace engine
