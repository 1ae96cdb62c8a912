// tests/game/framework/widget_binding_test.cpp — a component's widget table filled from a built tree.
#include "tests/support/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/framework/widget_binding.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Stands in for a real screen component. Its Ref fields start empty and are filled from a binding
// table, with a widget component, a plain scene object or a list of buttons as targets.
class Screen : public engine::Component {
public:
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Button> btnOk;
    engine::Ref<engine::SceneObject> pnlInfo, pnlElsewhere;
    std::vector<engine::Ref<engine::Button>> colorButtons;
};

// Paths start at the screen's own object, except that a leading slash starts at the scene's root
// objects. The list entry names a parent whose children supply the buttons.
constexpr std::array<WidgetBinding<Screen>, 5> SCREEN_WIDGETS{
    widget<&Screen::txtTitle>("pnlInfo/txtTitle"),
    widget<&Screen::btnOk>("btnOk"),
    widget<&Screen::pnlInfo>("pnlInfo"),
    widget<&Screen::pnlElsewhere>("/canvasOther/pnlElsewhere"),
    widgetList<&Screen::colorButtons>("pnlColors"),
};

// Plain pointers to what was built, to compare with what the binding found. The scene owns the
// objects; title and ok stay null when the tree is built incomplete.
struct Built {
    Screen* screen = nullptr;
    engine::Text* title = nullptr;
    engine::Button* ok = nullptr;
    engine::SceneObject* elsewhere = nullptr;
    std::vector<engine::Button*> colors;
};

// The screen's tree; `complete` false leaves out the title's text component and the button's object.
Built build(engine::Scene& s, bool complete) {
    Built b;
    engine::SceneObject& root = s.createObject("Screen");
    b.screen = &root.addComponent<Screen>();
    engine::SceneObject& title = root.createChild("pnlInfo").createChild("txtTitle");
    // An incomplete tree fails in two different ways: txtTitle exists but has no Text, while btnOk
    // does not exist at all. Both have to count as missing.
    if (complete) b.title = &title.addComponent<engine::Text>();
    if (complete) b.ok = &root.createChild("btnOk").addComponent<engine::Button>();
    engine::SceneObject& colors = root.createChild("pnlColors");
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& c = colors.createChild("btnColor" + std::to_string(i));
        if (i != 1) b.colors.push_back(&c.addComponent<engine::Button>()); // the middle one is a spacer
    }
    // This panel lies outside the screen's tree, so only the path with the leading slash can reach
    // it.
    b.elsewhere = &s.createObject("canvasOther").createChild("pnlElsewhere");
    return b;
}

TEST(WidgetBinding, EveryFieldGetsItsWidgetByPathAndListsKeepTheChildrensOrder) {
    engine::Harness h;
    Built b;
    h.loadScene("S", [&](engine::Scene& s) { b = build(s, true); });
    // The return value is the number of widgets that could not be bound, so zero means the whole
    // table was filled.
    EXPECT_EQ(bindWidgets<Screen>(*b.screen, SCREEN_WIDGETS), 0);
    EXPECT_EQ(b.screen->txtTitle.get(), b.title);
    EXPECT_EQ(b.screen->btnOk.get(), b.ok);
    EXPECT_EQ(b.screen->pnlInfo.get(), b.title->sceneObject().parent());
    EXPECT_EQ(b.screen->pnlElsewhere.get(), b.elsewhere);
    // Three children but two buttons: the child without a Button is skipped and leaves no empty
    // entry in the list.
    ASSERT_EQ(b.screen->colorButtons.size(), 2u);
    EXPECT_EQ(b.screen->colorButtons[0].get(), b.colors[0]);
    EXPECT_EQ(b.screen->colorButtons[1].get(), b.colors[1]);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error), 0);
}

TEST(WidgetBinding, AMissingObjectOrAnObjectWithoutTheWidgetIsLoggedAndTheRestIsBound) {
    engine::Harness h;
    Built b;
    h.loadScene("S", [&](engine::Scene& s) { b = build(s, false); });
    EXPECT_EQ(bindWidgets<Screen>(*b.screen, SCREEN_WIDGETS), 2);
    // The message names txtTitle alone, without the pnlInfo part of its path.
    EXPECT_EQ(h.log().count(engine::LogLevel::Error, "Broken UI config. txtTitle must not be null."), 1);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error, "Broken UI config. btnOk must not be null."), 1);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error), 2);
    EXPECT_FALSE(b.screen->txtTitle);
    EXPECT_FALSE(b.screen->btnOk);
    // pnlInfo, the panel and the list come after the failed entries in the table, so these checks
    // show that a miss does not end the binding.
    EXPECT_TRUE(b.screen->pnlInfo);
    EXPECT_EQ(b.screen->pnlElsewhere.get(), b.elsewhere);
    EXPECT_EQ(b.screen->colorButtons.size(), 2u);
}

// A part that repeats (a board's column): one table read below each part's own object.
struct Column {
    // Column is a plain struct with no scene object of its own, so the caller passes a root object
    // and the path to the part.
    engine::Ref<engine::Text> status;
    engine::Ref<engine::Button> btnMore;
};
constexpr WidgetBinding<Column> COLUMN_WIDGETS[] = {
    widget<&Column::status>("Status"),
    widget<&Column::btnMore>("btnMore"),
};

TEST(WidgetBinding, APartIsBoundBelowItsObjectAndAMissingPartIsTheOneMissingWidget) {
    engine::Harness h;
    engine::SceneObject* root = nullptr;
    engine::Text* status = nullptr;
    engine::Button* more = nullptr;
    h.loadScene("S", [&](engine::Scene& s) {
        root = &s.createObject("Board");
        engine::SceneObject& column = root->createChild("Frame").createChild("colLeft");
        status = &column.createChild("Status").addComponent<engine::Text>();
        more = &column.createChild("btnMore").addComponent<engine::Button>();
    });
    Column left, right;
    EXPECT_EQ(bindWidgets<Column>(left, *root, "Frame/colLeft", COLUMN_WIDGETS), 0);
    EXPECT_EQ(left.status.get(), status);
    EXPECT_EQ(left.btnMore.get(), more);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error), 0);
    // No colRight was created. The part counts as one missing widget, although the table has two
    // entries.
    EXPECT_EQ(bindWidgets<Column>(right, *root, "Frame/colRight", COLUMN_WIDGETS), 1);
    EXPECT_FALSE(right.status);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error, "Broken UI config. colRight must not be null."), 1);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error), 1) << "one line for the part, none for its fields";
}

// A screen that links a sibling screen: its table read from its parent; a root object has none.
constexpr WidgetBinding<Screen> SIBLING_WIDGETS[] = {
    widget<&Screen::pnlInfo>("pnlInfo"),
    widget<&Screen::btnOk>("btnOk"),
};

// Both screens use the same table; only their place in the tree differs. One sits below Panel
// beside the widgets, the other is itself a root object.
TEST(WidgetBinding, AScreenFindsItsSiblingsFromItsParentAndWithoutOneEveryWidgetIsMissing) {
    engine::Harness h;
    Screen* inner = nullptr;
    Screen* alone = nullptr;
    engine::SceneObject* info = nullptr;
    engine::Button* ok = nullptr;
    h.loadScene("S", [&](engine::Scene& s) {
        engine::SceneObject& panel = s.createObject("Panel");
        info = &panel.createChild("pnlInfo");
        ok = &panel.createChild("btnOk").addComponent<engine::Button>();
        inner = &panel.createChild("pnlInner").addComponent<Screen>();
        // A search starting at the screen itself would find this child, so the comparison with
        // info below tells the two starting points apart.
        inner->sceneObject().createChild("pnlInfo"); // its own child of that name is not the sibling
        // The root object bears the name of a wanted widget, so a search that fell back to the
        // scene's roots would wrongly bind it.
        alone = &s.createObject("pnlInfo").addComponent<Screen>();
    });
    EXPECT_EQ(bindWidgetsFromParent<Screen>(*inner, SIBLING_WIDGETS), 0);
    EXPECT_EQ(inner->pnlInfo.get(), info);
    EXPECT_EQ(inner->btnOk.get(), ok);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error), 0);
    // With no parent to search from, each of the two entries is missing and gets its own log line.
    EXPECT_EQ(bindWidgetsFromParent<Screen>(*alone, SIBLING_WIDGETS), 2);
    EXPECT_FALSE(alone->pnlInfo) << "a root object is not its own parent";
    EXPECT_EQ(h.log().count(engine::LogLevel::Error, "Broken UI config. pnlInfo must not be null."), 1);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error, "Broken UI config. btnOk must not be null."), 1);
}

} // namespace
