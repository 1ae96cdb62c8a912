/*
 * Keeps the poses of the last two fixed steps for each enabled component and blends between them
 * for drawing. record() shifts the newer pose into the older slot and reads the transform again.
 * drawnWorld() and correction() use only the stored poses, so a moved transform shows after the
 * next record() or snap().
 */
#include "engine/render/motion_interpolation.h"

#include "engine/core/context.h"
#include "engine/core/time.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

namespace {
struct Interpolated {
    std::vector<MotionInterpolation*> list;
};
std::vector<MotionInterpolation*>& interpolated() {
    return EngineContext::active().get<Interpolated>().list;
}

Mat4 pose(const Vec3& p, const Quat& r) {
    return glm::translate(Mat4(1), p) * glm::mat4_cast(r);
}
} // namespace

void MotionInterpolation::OnEnable() {
    snap();
    interpolated().push_back(this);
}

void MotionInterpolation::OnDisable() {
    std::erase(interpolated(), this);
}

const std::vector<MotionInterpolation*>& MotionInterpolation::all() {
    return interpolated();
}

void MotionInterpolation::snap() {
    prevPos_ = curPos_ = transform().position();
    prevRot_ = curRot_ = transform().rotation();
}

void MotionInterpolation::record() {
    prevPos_ = curPos_;
    prevRot_ = curRot_;
    curPos_ = transform().position();
    curRot_ = transform().rotation();
    // Runs once both poses are stored; snap() then makes them equal, so a 6 m jump at the default
    // limit of 5 shows no slide.
    if (glm::length(curPos_ - prevPos_) > snapDistance) snap();
}

Mat4 MotionInterpolation::drawnWorld(float alpha) const {
    alpha = clamp01(alpha);
    return pose(prevPos_ + (curPos_ - prevPos_) * alpha, slerp(prevRot_, curRot_, alpha));
}

Mat4 MotionInterpolation::correction(float alpha) const {
    // Undoes the last step's pose, then applies the drawn one; at alpha 1 the two cancel out.
    return drawnWorld(alpha) * glm::inverse(pose(curPos_, curRot_));
}

float MotionInterpolation::frameAlpha() {
    const TimeState& t = Time::state();
    // Avoids a division by zero; 1 draws the last step's pose.
    if (t.fixedDeltaTime <= 0) return 1;
    return clamp01(static_cast<float>((t.time - t.fixedTime) / t.fixedDeltaTime));
}

} // namespace engine
