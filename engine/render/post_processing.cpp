/*
 * Stores effect settings in profiles and blends them into one state per camera.
 * `resolvePostProcess` filters the volumes, sorts them by priority, asks each for its weight at
 * the camera and mixes its active effects over the result so far. Since later volumes are mixed
 * over earlier ones, the order decides who wins. Profiles own their settings, so copying one
 * clones each entry.
 */
#include "engine/render/post_processing.h"

#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace engine {

PostProcessProfile::PostProcessProfile(const PostProcessProfile& other) {
    *this = other;
}

PostProcessProfile& PostProcessProfile::operator=(const PostProcessProfile& other) {
    // Without this check, clearing the list would destroy the very settings about to be cloned.
    if (this == &other) return *this;
    settings_.clear();
    for (const auto& s : other.settings_)
        settings_.push_back(s->clone());
    return *this;
}

// The profile keeps ownership: the pointer is valid until that effect is removed or the profile is
// assigned to or destroyed.
PostProcessEffectSettings* PostProcessProfile::get(PostEffect kind) const {
    for (const auto& s : settings_)
        if (s->kind() == kind) return s.get();
    return nullptr;
}

void PostProcessProfile::removeSettings(PostEffect kind) {
    std::erase_if(settings_, [kind](const auto& s) { return s->kind() == kind; });
}

// The point is taken into the volume's local space, so the box turns with its object. With an edge
// of 10 and a blend distance of 4, a point at local x = 7 lies 2 outside the face and gets half
// the weight.
float PostProcessVolume::weightAt(const Vec3& point) const {
    const float w = clamp01(weight);
    if (isGlobal) return w;
    const Vec3 local = transform().inverseTransformPoint(point);
    // Axes on which the point is within the box clamp to 0, so the length is the distance to the
    // nearest face, edge or corner, and 0 inside.
    const Vec3 outside = glm::max(glm::abs(local) - size * 0.5f, Vec3(0));
    const float distance = glm::length(outside);
    if (distance <= 0) return w;
    // A hard edge: this also keeps the division below from a zero distance.
    if (blendDistance <= 0) return 0;
    return w * clamp01(1 - distance / blendDistance);
}

bool PostProcessState::any() const {
    // The same threshold as `on`, so this is true exactly when at least one effect is on.
    for (float w : weights)
        if (w > 0.001f) return true;
    return false;
}

namespace {

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}
Color mix(const Color& a, const Color& b, float t) {
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}

// Mixes one effect into the state by t. Values start from the struct defaults, not from zero: a
// vignette intensity of 0.6 applied at 0.5 over the default 0.35 gives 0.475. The casts rely on
// `kind` matching the concrete type, so a new effect needs its own case here and a slot in
// `weights`.
void blend(PostProcessState& s, const PostProcessEffectSettings& e, float t) {
    // Strength approaches 1 and can't pass it: two volumes at 0.5 give 0.5, then 0.75.
    s.weights[static_cast<int>(e.kind())] = mix(s.weights[static_cast<int>(e.kind())], 1, t);
    switch (e.kind()) {
    case PostEffect::AmbientOcclusion: {
        const auto& v = static_cast<const AmbientOcclusion&>(e);
        s.ambientOcclusion.intensity = mix(s.ambientOcclusion.intensity, v.intensity, t);
        s.ambientOcclusion.radius = mix(s.ambientOcclusion.radius, v.radius, t);
        break;
    }
    case PostEffect::Bloom: {
        const auto& v = static_cast<const Bloom&>(e);
        s.bloom.intensity = mix(s.bloom.intensity, v.intensity, t);
        s.bloom.threshold = mix(s.bloom.threshold, v.threshold, t);
        s.bloom.softKnee = mix(s.bloom.softKnee, v.softKnee, t);
        break;
    }
    case PostEffect::ChromaticAberration:
        s.chromaticAberration.intensity =
            mix(s.chromaticAberration.intensity, static_cast<const ChromaticAberration&>(e).intensity, t);
        break;
    case PostEffect::ColorGrading: {
        const auto& v = static_cast<const ColorGrading&>(e);
        s.colorGrading.postExposure = mix(s.colorGrading.postExposure, v.postExposure, t);
        s.colorGrading.saturation = mix(s.colorGrading.saturation, v.saturation, t);
        s.colorGrading.contrast = mix(s.colorGrading.contrast, v.contrast, t);
        s.colorGrading.colorFilter = mix(s.colorGrading.colorFilter, v.colorFilter, t);
        break;
    }
    case PostEffect::DepthOfField: {
        const auto& v = static_cast<const DepthOfField&>(e);
        s.depthOfField.focusDistance = mix(s.depthOfField.focusDistance, v.focusDistance, t);
        s.depthOfField.aperture = mix(s.depthOfField.aperture, v.aperture, t);
        break;
    }
    case PostEffect::Vignette: {
        const auto& v = static_cast<const Vignette&>(e);
        s.vignette.intensity = mix(s.vignette.intensity, v.intensity, t);
        s.vignette.smoothness = mix(s.vignette.smoothness, v.smoothness, t);
        s.vignette.color = mix(s.vignette.color, v.color, t);
        break;
    }
    }
}

} // namespace

PostProcessState resolvePostProcess(const PostProcessLayer& layer, const Vec3& cameraPosition,
                                    const std::vector<PostProcessVolume*>& volumes) {
    PostProcessState s;
    // The default state has zero weights, so every effect is off.
    if (!layer.isActiveAndEnabled()) return s;
    std::vector<PostProcessVolume*> usable;
    // A volume counts only when it is enabled, has a profile and its object's layer bit is set in
    // the mask; layer 3 needs bit value 8.
    for (PostProcessVolume* v : volumes)
        if (v && v->isActiveAndEnabled() && v->profile &&
            (layer.volumeLayer >> v->sceneObject().layer()) & 1u)
            usable.push_back(v);
    // A stable sort keeps volumes of equal priority in the order given, so the later one is mixed
    // on top and the result doesn't flicker between frames. At weight 1 a volume fully replaces
    // the values below it for the effects it holds.
    std::stable_sort(
        usable.begin(), usable.end(),
        [](const PostProcessVolume* a, const PostProcessVolume* b) { return a->priority < b->priority; });
    for (PostProcessVolume* v : usable) {
        const float w = v->weightAt(cameraPosition);
        if (w <= 0) continue;
        for (const auto& e : v->profile->settings())
            if (e->active) blend(s, *e, w);
    }
    return s;
}

} // namespace engine
