// engine/render/post_processing.h — profiles of effect settings, volumes that apply them, and the
// layer that lets a camera use them.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/component_list.h"

#include <memory>
#include <vector>

namespace engine {

enum class PostEffect { AmbientOcclusion, Bloom, ChromaticAberration, ColorGrading, DepthOfField, Vignette };

/// One effect's settings inside a profile; `active` switches it without removing it.
struct PostProcessEffectSettings {
    virtual ~PostProcessEffectSettings() = default;
    [[nodiscard]] virtual PostEffect kind() const = 0;
    [[nodiscard]] virtual std::unique_ptr<PostProcessEffectSettings> clone() const = 0;
    bool active = true;
};

template <class Self, PostEffect K> struct PostEffectBase : PostProcessEffectSettings {
    static constexpr PostEffect KIND = K;
    [[nodiscard]] PostEffect kind() const override { return K; }
    [[nodiscard]] std::unique_ptr<PostProcessEffectSettings> clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

struct AmbientOcclusion : PostEffectBase<AmbientOcclusion, PostEffect::AmbientOcclusion> {
    float intensity = 1; ///< 0..4
    float radius = 0.6f; ///< m
};
/// Glow around what is brighter than white. The scene is drawn in high range while it is on and
/// tone-mapped after the glow is added, so bright sky rolls off instead of clipping.
struct Bloom : PostEffectBase<Bloom, PostEffect::Bloom> {
    float intensity = 0.6f; ///< 0..; share of the glow added to the image
    float threshold = 1.0f; ///< luminance (1 = white) above which pixels glow
    float softKnee = 0.5f;  ///< 0..1 of the threshold: how far below it the glow eases in
};
struct ChromaticAberration : PostEffectBase<ChromaticAberration, PostEffect::ChromaticAberration> {
    float intensity = 0.5f; ///< 0..1
};
struct ColorGrading : PostEffectBase<ColorGrading, PostEffect::ColorGrading> {
    float postExposure = 0.2f; ///< EV
    float saturation = 15;     ///< -100..100
    float contrast = 10;       ///< -100..100
    Color colorFilter = Color::white();
};
struct DepthOfField : PostEffectBase<DepthOfField, PostEffect::DepthOfField> {
    float focusDistance = 10; ///< m
    float aperture = 5.6f;    ///< f-number: lower blurs more
};
struct Vignette : PostEffectBase<Vignette, PostEffect::Vignette> {
    float intensity = 0.35f; ///< 0..1
    float smoothness = 0.4f; ///< 0..1
    Color color = Color::black();
};

/// A set of effect settings, at most one per effect. Shared by the volumes that use it.
class PostProcessProfile {
public:
    PostProcessProfile() = default;
    PostProcessProfile(const PostProcessProfile& other);
    PostProcessProfile& operator=(const PostProcessProfile& other);

    /// Adds (or answers the existing) settings of type T.
    template <class T> T& addSettings() {
        if (T* t = getSetting<T>()) return *t;
        auto s = std::make_unique<T>();
        T& ref = *s;
        settings_.push_back(std::move(s));
        return ref;
    }
    template <class T> [[nodiscard]] T* getSetting() const {
        for (const auto& s : settings_)
            if (s->kind() == T::KIND) return static_cast<T*>(s.get());
        return nullptr;
    }
    template <class T> [[nodiscard]] bool hasSettings() const { return getSetting<T>() != nullptr; }
    template <class T> bool tryGetSettings(T*& out) const {
        out = getSetting<T>();
        return out != nullptr;
    }
    [[nodiscard]] PostProcessEffectSettings* get(PostEffect kind) const;
    void removeSettings(PostEffect kind);
    [[nodiscard]] const std::vector<std::unique_ptr<PostProcessEffectSettings>>& settings() const {
        return settings_;
    }

private:
    std::vector<std::unique_ptr<PostProcessEffectSettings>> settings_;
};
using PostProcessProfilePtr = std::shared_ptr<PostProcessProfile>;

/// Applies its profile to cameras whose layer it matches: everywhere when global, else inside
/// its box (size in its object's local space) fading over `blendDistance` m outside it.
class PostProcessVolume final : public Component {
public:
    bool isGlobal = true;
    float weight = 1;   ///< 0..1
    float priority = 0; ///< higher wins over lower where both apply
    float blendDistance = 0;
    Vec3 size{10, 10, 10};
    PostProcessProfilePtr profile;
    /// Weight this volume has for a camera at `point` (0 outside its reach).
    [[nodiscard]] float weightAt(const Vec3& point) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderLists;
    CreationOrder order_;
};

/// On a camera: post-processing runs for that camera while this is enabled.
class PostProcessLayer final : public Component {
public:
    /// Volumes on these object layers count (bit n for layer n).
    unsigned volumeLayer = 0xFFFFFFFFu;
};

/// The blended result for one camera: each effect's strength 0..1 and its settings.
struct PostProcessState {
    float weights[6] = {0, 0, 0, 0, 0, 0};
    AmbientOcclusion ambientOcclusion;
    Bloom bloom;
    ChromaticAberration chromaticAberration;
    ColorGrading colorGrading;
    DepthOfField depthOfField;
    Vignette vignette;
    [[nodiscard]] float weight(PostEffect e) const { return weights[static_cast<int>(e)]; }
    [[nodiscard]] bool on(PostEffect e) const { return weight(e) > 0.001f; }
    [[nodiscard]] bool any() const;
};

/// Blends the active effects of the enabled volumes that reach `cameraPosition`, lowest priority
/// first, each by its weight.
[[nodiscard]] PostProcessState resolvePostProcess(const PostProcessLayer& layer, const Vec3& cameraPosition,
                                                  const std::vector<PostProcessVolume*>& volumes);

} // namespace engine
