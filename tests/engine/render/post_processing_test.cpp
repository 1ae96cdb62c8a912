// tests/engine/render/post_processing_test.cpp
#include "tests/support/harness.h"
#include "engine/render/post_processing.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Shared setup: one loaded scene with a layer on a camera object, and the volumes a test adds
// afterwards. The pointers do not own anything; the components belong to the scene inside `h`, so
// they are good only while that scene stays loaded.
struct PostFixture {
    Harness h;
    PostProcessLayer* layer = nullptr;
    std::vector<PostProcessVolume*> volumes;

    PostFixture() {
        h.loadScene("Post",
                    [&](Scene& s) { layer = &s.createObject("Camera").addComponent<PostProcessLayer>(); });
    }
    // Each volume gets a fresh profile of its own, so changing one volume's settings cannot alter
    // another's. `fill` runs before the volume enters the list, and the list stores pointers, so
    // its growth leaves returned references valid.
    PostProcessVolume& addVolume(const std::function<void(PostProcessProfile&)>& fill, float priority = 0) {
        SceneObject& o = h.scene().createObject("Volume" + std::to_string(volumes.size()));
        auto& v = o.addComponent<PostProcessVolume>();
        v.profile = std::make_shared<PostProcessProfile>();
        v.priority = priority;
        fill(*v.profile);
        volumes.push_back(&v);
        return v;
    }
    // Hands over the fixture's own list, in the order of adding. Disabled volumes stay in that
    // list, so leaving them out is up to `resolvePostProcess`.
    PostProcessState resolve(const Vec3& at = Vec3(0)) { return resolvePostProcess(*layer, at, volumes); }
};

} // namespace

TEST(PostProcessing, OnlyActiveEffectsOfEnabledVolumesOnEnabledLayersApply) {
    PostFixture f;
    auto& v = f.addVolume([](PostProcessProfile& p) {
        p.addSettings<Bloom>();
        p.addSettings<Vignette>().active = false;
        p.addSettings<ColorGrading>();
    });
    PostProcessState s = f.resolve();
    EXPECT_TRUE(s.on(PostEffect::Bloom));
    EXPECT_TRUE(s.on(PostEffect::ColorGrading));
    EXPECT_FALSE(s.on(PostEffect::Vignette));
    EXPECT_FALSE(s.on(PostEffect::AmbientOcclusion)); // not in the profile at all

    v.setEnabled(false);
    EXPECT_FALSE(f.resolve().any());
    // The volume comes back on first, so the next check depends on the layer's switch alone.
    v.setEnabled(true);
    f.layer->setEnabled(false);
    EXPECT_FALSE(f.resolve().any());
}

TEST(PostProcessing, LocalVolumesWeighByDistanceAndBlendRange) {
    PostFixture f;
    auto& v = f.addVolume([](PostProcessProfile& p) { p.addSettings<Vignette>(); });
    v.isGlobal = false;
    v.size = Vec3(10);
    // With size 10 around x = 100 the box ends at x = 105, and the fade runs from there to 109. At
    // 107 half of the range is used up, so the weight is 0.8 * 0.5 = 0.4.
    v.blendDistance = 4;
    v.weight = 0.8f;
    v.transform().setPosition(Vec3(100, 0, 0));
    struct Case {
        Vec3 at;
        float weight;
    };
    const Case cases[] = {
        {{100, 0, 0}, 0.8f},    // centre
        {{104.9f, 0, 0}, 0.8f}, // inside the box
        {{107, 0, 0}, 0.4f},    // halfway through the blend range
        {{110, 0, 0}, 0.0f},    // beyond it
        {{0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(f.resolve(c.at).weight(PostEffect::Vignette), c.weight, 1e-3f) << c.at.x;
}

TEST(PostProcessing, HigherPriorityWinsAndLayerMaskFiltersVolumes) {
    PostFixture f;
    // The stronger priority is added first, so a resolver that let the last volume in the list win
    // would return 9 and fail.
    f.addVolume([](PostProcessProfile& p) { p.addSettings<Bloom>().intensity = 1; }, 5);
    f.addVolume([](PostProcessProfile& p) { p.addSettings<Bloom>().intensity = 9; }, 1);
    EXPECT_FLOAT_EQ(f.resolve().bloom.intensity, 1);

    f.volumes[0]->sceneObject().setLayer(8);
    // The mask has every bit set except bit 8, so just the first volume drops out and the second
    // one's 9 shows through.
    f.layer->volumeLayer = ~(1u << 8);
    EXPECT_FLOAT_EQ(f.resolve().bloom.intensity, 9);
}

TEST(PostProcessing, ProfilesCopyDeeplyAndRemoveByKind) {
    PostProcessProfile a;
    a.addSettings<DepthOfField>().focusDistance = 3;
    PostProcessProfile b = a;
    // If the copy shared its settings objects with `a`, the next check would read 7.
    b.getSetting<DepthOfField>()->focusDistance = 7;
    EXPECT_FLOAT_EQ(a.getSetting<DepthOfField>()->focusDistance, 3);
    EXPECT_EQ(&a.addSettings<DepthOfField>(), a.getSetting<DepthOfField>()); // no duplicates
    DepthOfField* dof = nullptr;
    EXPECT_TRUE(a.tryGetSettings(dof));
    // Removal goes by the enum value while the lookups go by type, so this also checks that the
    // two name the same effect.
    a.removeSettings(PostEffect::DepthOfField);
    EXPECT_FALSE(a.hasSettings<DepthOfField>());
    EXPECT_FALSE(a.tryGetSettings(dof));
}
