// tests/engine/scene/scene_manager_test.cpp — loading, surviving objects, copies and queries.
#include "tests/support/harness.h"
#include "engine/scene/component.h"

#include <gtest/gtest.h>

namespace {

// The value shows whether a copy took over the fields, and the counter whether the component was
// destroyed.
struct Marker : engine::Component {
    int value = 0;
    int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

TEST(SceneManager, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    engine::Harness h;
    int prepared = 0;
    h.addScene("Menu", [](engine::Scene& s) { s.createObject("menu-root"); });
    // The last argument gives the preparation jobs, four here, each raising the counter; they are
    // separate from the builder that creates the objects.
    h.addScene(
        "Race", [](engine::Scene& s) { s.createObject("race-root"); },
        [&] { return std::vector<std::function<void()>>(4, [&] { ++prepared; }); });
    h.scenes().loadScene("Menu");
    auto load = h.scenes().loadSceneAsync("Race");
    ASSERT_TRUE(load);
    // Set before the first frame, since a load that is allowed to activate would switch scenes as
    // soon as it was ready.
    load->allowSceneActivation = false;

    std::vector<float> progress;
    // Eight frames are more than the four jobs need, so the last readings show the load waiting,
    // not working.
    for (int i = 0; i < 8; ++i) {
        h.step();
        progress.push_back(load->progress);
    }
    EXPECT_EQ(prepared, 4);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress[1], 0.0f);
    // Finished preparation stops at 0.9; the rest is reserved for the activation itself.
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(h.scenes().activeScene().name(), "Menu");

    load->allowSceneActivation = true;
    // Once allowed, a single frame is enough to switch the scenes and finish the load.
    h.step();
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(h.scenes().activeScene().name(), "Race");
    EXPECT_NE(h.scenes().findObject("race-root"), nullptr);
    EXPECT_EQ(h.scenes().findObject("menu-root"), nullptr);
}

TEST(SceneManager, SurvivingObjectsOutliveSceneChanges) {
    engine::Harness h;
    Marker* keeper = nullptr;
    Marker* local = nullptr;
    h.addScene("A", [&](engine::Scene& s) {
        auto& app = s.createObject("app-wide");
        keeper = &app.addComponent<Marker>();
        app.createChild("child").addComponent<Marker>();
        // Only the root is marked; its child survives along with it, as the path lookup further
        // down shows.
        s.manager().dontDestroyOnLoad(app);
        local = &s.createObject("local").addComponent<Marker>();
    });
    h.addScene("B", [](engine::Scene&) {});
    h.scenes().loadScene("A");
    h.step();
    // The raw pointers may dangle after the scene change, so survival is asked of weak references,
    // and keeper is read only once its reference has proved valid.
    engine::Ref<Marker> localRef(local), keeperRef(keeper);
    // Scenes are numbered from 0 in the order they were added, so 1 is "B".
    h.scenes().loadScene(1);
    h.step();
    EXPECT_FALSE(localRef);
    ASSERT_TRUE(keeperRef);
    EXPECT_EQ(keeper->destroyed, 0);
    EXPECT_NE(h.scenes().findObject("app-wide/child"), nullptr);
    // An unknown name is reported by false and a logged error, not by an exception.
    EXPECT_FALSE(h.scenes().loadScene("Nowhere"));
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "Nowhere"));
}

TEST(SceneManager, InstantiateCopiesTheTreeAndItsComponents) {
    engine::Harness h;
    engine::SceneObject* original = nullptr;
    h.loadScene("S", [&](engine::Scene& s) {
        original = &s.createObject("crate");
        original->setTag("Prop");
        original->addComponent<Marker>().value = 42;
        original->createChild("lid").transform().setLocalPosition({0, 1, 0});
    });
    // The template takes a live object as its pattern; the position given is that of the copy's
    // root.
    auto* copy = h.scenes().instantiate(engine::ObjectTemplate::ofObject(*original), {5, 0, 0},
                                        engine::identityQuat());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->tag(), "Prop");
    ASSERT_NE(copy->getComponent<Marker>(), nullptr);
    EXPECT_EQ(copy->getComponent<Marker>()->value, 42);
    // The copy must own a component of its own, or a change to one object would show in the other.
    EXPECT_NE(copy->getComponent<Marker>(), original->getComponent<Marker>());
    ASSERT_NE(copy->find("lid"), nullptr);
    // The lid keeps its local (0, 1, 0) under a root at (5, 0, 0), which puts it at (5, 1, 0) in
    // the world.
    EXPECT_FLOAT_EQ(copy->find("lid")->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(copy->find("lid")->transform().position().y, 1.0f);

    // This kind of template has no original: it calls the builder, which must return the root it
    // made.
    auto built = engine::ObjectTemplate::ofBuilder([](engine::Scene& s) -> engine::SceneObject& {
        auto& o = s.createObject("built");
        o.addComponent<Marker>().value = 7;
        return o;
    });
    auto* b = h.scenes().instantiate(built, {0, 2, 0}, engine::identityQuat(), original);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), original);
    EXPECT_EQ(b->getComponent<Marker>()->value, 7);
    // The three are the original, its copy and the built object, now a child of the original.
    EXPECT_EQ(h.scenes().findObjectsOfType<Marker>().size(), 3u);

    // Registered by name, for the whole run; a kept-inactive original gives active copies.
    original->setActive(false);
    h.scenes().registerTemplate("crate", engine::ObjectTemplate::ofObject(*original));
    auto* named = h.scenes().instantiate("crate", {0, 0, 9}, engine::identityQuat());
    ASSERT_NE(named, nullptr);
    // The inactive state of the original is not copied to the new root, so a hidden object can
    // serve as a pattern.
    EXPECT_TRUE(named->activeInHierarchy());
    // An unregistered name gives null and a logged error, so callers have to check the result.
    EXPECT_EQ(h.scenes().instantiate("barrel", {}, engine::identityQuat()), nullptr);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "no template named 'barrel'"));
}

TEST(SceneManager, FindsByTypeTagAndNameRespectingActivity) {
    engine::Harness h;
    h.loadScene("S", [&](engine::Scene& s) {
        auto& hidden = s.createObject("hidden");
        hidden.setTag("Player");
        hidden.addComponent<Marker>();
        hidden.setActive(false);
        auto& shown = s.createObject("shown");
        shown.setTag("Player");
        shown.createChild("deep").createChild("deeper");
    });
    EXPECT_EQ(h.scenes().findObjectOfType<Marker>(), nullptr);
    // Passing true includes inactive objects, which the search leaves out by default.
    EXPECT_NE(h.scenes().findObjectOfType<Marker>(true), nullptr);
    // Two objects carry the tag, but the inactive one is not counted.
    EXPECT_EQ(h.scenes().findObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(h.scenes().findWithTag("Player")->name(), "shown");
    EXPECT_EQ(h.scenes().findObject("hidden"), nullptr);
    // Slashes step down from a root through its children, and path() gives back the same text.
    ASSERT_NE(h.scenes().findObject("shown/deep/deeper"), nullptr);
    EXPECT_EQ(h.scenes().findObject("shown/deep/deeper")->path(), "shown/deep/deeper");
}

TEST(SceneManager, DestroyingAParentTakesItsChildrenAndSparesSiblings) {
    engine::Harness h;
    engine::SceneObject *parent = nullptr, *sibling = nullptr;
    Marker* childMarker = nullptr;
    h.loadScene("S", [&](engine::Scene& s) {
        parent = &s.createObject("parent");
        childMarker = &parent->createChild("child").addComponent<Marker>();
        sibling = &s.createObject("sibling");
    });
    h.step();
    engine::Ref<Marker> child(childMarker);
    engine::Ref<engine::SceneObject> siblingRef(sibling);
    // Destroyed without a delay and outside a frame, the parent and its child are gone at once: no
    // step comes before the checks.
    h.scenes().destroy(*parent);
    EXPECT_FALSE(child);
    EXPECT_TRUE(siblingRef);
    EXPECT_EQ(h.scene().objects().size(), 1u);
}

} // namespace
