// tests/engine/ui/ui_find_test.cpp — finding widgets, and widgets copied with their tree.
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_find.h"
#include "ui_scene.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks how widgets are looked up by name or path, and what becomes of their references and
// listeners when a tree is instantiated. Lookup works on whole names, either one name, a full path
// or the end of a path, and also reaches objects under an inactive parent. Copying redirects
// references that point inside the copied tree to the copy's own parts, keeps those that point
// outside it, and drops listeners.
TEST(FindWidget, ByNamePathOrPathEndIncludingHiddenOnes) {
    Harness h;
    h.loadScene("S", [&](Scene& s) {
        SceneObject& canvas = test::makeCanvas(s);
        SceneObject& panel = test::makeRect(canvas, "PnlSettings", {0, 0}, {100, 100});
        // Two objects share the name BtnOk and this one alone has a Button. No query below uses
        // the bare name, so which of the two it would find is left open.
        test::makeImage(panel, "BtnOk", {0, 0}, {10, 10}).sceneObject().addComponent<Button>();
        test::makeImage(canvas, "BtnOk", {50, 0}, {10, 10});
        panel.setActive(false);
    });
    const struct {
        const char* query;
        const char* path; // expected, empty for none
    } cases[] = {
        {"PnlSettings", "Canvas/PnlSettings"},
        {"Canvas/PnlSettings/BtnOk", "Canvas/PnlSettings/BtnOk"},
        {"PnlSettings/BtnOk", "Canvas/PnlSettings/BtnOk"},
        {"Canvas/BtnOk", "Canvas/BtnOk"},
        {"nvas/BtnOk", ""}, // a path end is made of whole names
        {"Missing", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SceneObject* o = findUiObject(c.query);
        // A miss returns null and is turned into an empty string, so hits and misses go through
        // the same comparison.
        EXPECT_EQ(o ? o->path() : std::string(), c.path) << c.query;
    }
    EXPECT_NE(findWidget<Button>("PnlSettings/BtnOk"), nullptr);
    // The object exists but carries no Button, so a typed lookup gives null even though the path
    // matches.
    EXPECT_EQ(findWidget<Button>("Canvas/BtnOk"), nullptr);
}

TEST(WidgetCopies, ReferToTheirOwnPartsAndStartWithoutListeners) {
    Harness h;
    SceneObject* original = nullptr;
    SceneObject* canvas = nullptr;
    Image* outside = nullptr;
    h.loadScene("S", [&](Scene& s) {
        canvas = &test::makeCanvas(s);
        outside = &test::makeImage(*canvas, "Shared", {0, 0}, {10, 10});
        original = &test::makeRect(*canvas, "Tile", {0, 0}, {100, 30});
        Image& icon = test::makeImage(*original, "Icon", {0, 0}, {10, 10});
        SceneObject& fill = test::makeRect(*original, "Fill", {0, 0}, {10, 10});
        SceneObject& list = test::makeRect(*original, "List", {0, 0}, {50, 50});
        SceneObject& content = test::makeRect(list, "Content", {0, 0}, {200, 50});
        Button& b = original->addComponent<Button>();
        // The button, slider and scroll view each refer to a part inside the tile, one of them two
        // levels down, so the copy has three references to redirect.
        b.setTargetGraphic(&icon);
        original->addComponent<Slider>().setFillRect(&rectTransformOf(fill));
        list.addComponent<ScrollRect>().setContent(&rectTransformOf(content));
        b.onClick.addListener([] {});
    });
    SceneObject* copy = h.scenes().instantiate(*original, canvas);
    // Stops the test here, since the lines below dereference the copy.
    ASSERT_NE(copy, nullptr);
    Button* copiedButton = copy->getComponent<Button>();
    // Paths given to find() start at the copy, so the expected icon is the copy's own child; a
    // reference still pointing at the original's icon fails.
    EXPECT_EQ(copiedButton->targetGraphic(), copy->find("Icon")->getComponent<Image>());
    EXPECT_EQ(copy->getComponent<Slider>()->fillRect(), copy->find("Fill")->getComponent<RectTransform>());
    EXPECT_EQ(copy->find("List")->getComponent<ScrollRect>()->content(),
              copy->find("List/Content")->getComponent<RectTransform>());
    EXPECT_EQ(copiedButton->onClick.listenerCount(), 0);
    // The copy starts with none, and making it must not take the listener away from the original.
    EXPECT_EQ(original->getComponent<Button>()->onClick.listenerCount(), 1);

    // A look outside the copied tree stays the same picture.
    original->getComponent<Button>()->setTargetGraphic(outside);
    // A fresh copy is needed, because the first one was made while the target was still the icon
    // inside the tree.
    SceneObject* second = h.scenes().instantiate(*original, canvas);
    EXPECT_EQ(second->getComponent<Button>()->targetGraphic(), outside);
}

} // namespace
} // namespace engine
