/*
 * Builds the store and leaderboard panels in code and creates the object carrying the online
 * components. Both panels start from the same hidden cover and frame, get a close button that goes
 * through the header, and then receive their own component and widgets. Binding comes last in each
 * builder, once the named children exist. The builders only lay things out; texts left blank here
 * are placeholders for the components to fill.
 */
#include "game/menus/online_screens.h"

#include "engine/scene/scene.h"
#include "engine/services/purchasing.h"
#include "game/framework/ui_build.h"
#include "game/menus/header_ui.h"
#include "game/menus/leaderboard_ui.h"
#include "game/menus/store_ui.h"
#include "game/online/online_functions.h"
#include "game/online/purchaser.h"

using namespace engine;
using namespace ui_build;

namespace online_screens {

namespace {

/// A dim cover under the header (it keeps pointers and the focus off the page below) with a
/// frame in its middle that follows the window's width.
SceneObject& coverPanel(SceneObject& root, const char* name, const std::string& title, float topHeight,
                        SceneObject*& frame) {
    // The anchors stretch the panel over the whole root and the last offset lowers its top edge: a
    // topHeight of 100 leaves the upper 100 units uncovered for the header.
    SceneObject& panel = area(root, name, Vec2(0), Vec2(1), Vec2(0), Vec2(0, -topHeight));
    fill(panel, Color(0, 0, 0, 0.55f));
    // Anchors are fractions of the panel, so the frame keeps 92 percent of its width and 90
    // percent of its height in any window.
    frame = &area(panel, "Frame", Vec2(0.04f, 0.05f), Vec2(0.96f, 0.95f));
    fill(*frame, PANEL);
    textIn(area(*frame, "Title", Vec2(0, 1), Vec2(1, 1), Vec2(28, -64), Vec2(-28, -10)), "Text", title, 34,
           TextAnchor::MiddleLeft, ACCENT);
    // The panel is already inactive when it is returned, so the callers add their components and
    // widgets to a hidden object.
    panel.setActive(false);
    return panel;
}

void closeButton(SceneObject& frame, HeaderUI& header) {
    Button& close = button(box(frame, "btnClose", Vec2(1, 1), Vec2(-100, -38), Vec2(170, 52)), "CLOSE", 20);
    // The listener keeps a Ref and tests it at the click, so a click after the header is gone does
    // nothing.
    close.onClick.addListener([h = Ref<HeaderUI>(&header)] {
        if (h) h->closeProfileWindow();
    });
}

/// A buy button: child 0 the amount, child 1 the price row whose child 0 is the price text.
Button& buyButton(SceneObject& row, const char* name, int index, int count, Color color) {
    // The row is split into count equal shares: index 1 of 5 spans 0.2 to 0.4 of the width. The 10
    // unit inset on both sides then leaves 20 units between neighbours.
    const float from = static_cast<float>(index) / static_cast<float>(count);
    const float to = static_cast<float>(index + 1) / static_cast<float>(count);
    SceneObject& o = area(row, name, Vec2(from, 0), Vec2(to, 1), Vec2(10, 0), Vec2(-10, 0));
    fill(o, BUTTON);
    // Creation order gives the child positions stated above, so Amount has to come before Price,
    // and a further child belongs after both.
    textIn(area(o, "Amount", Vec2(0, 0.4f), Vec2(1, 1), Vec2(8, 0), Vec2(-8, 0)), "txtAmount", "", 30);
    SceneObject& price = area(o, "Price", Vec2(0, 0), Vec2(1, 0.4f), Vec2(12, 12), Vec2(-12, 0));
    fill(price, color, false);
    textIn(price, "txtPrice", "-", 20);
    return o.addComponent<Button>();
}

} // namespace

SceneObject& buildStorePanel(SceneObject& root, HeaderUI& header, float topHeight) {
    SceneObject* frame = nullptr;
    SceneObject& panel = coverPanel(root, "pnlStore", "STORE", topHeight, frame);
    closeButton(*frame, header);
    SceneObject& row = area(*frame, "Packages", Vec2(0, 0.25f), Vec2(1, 0.8f), Vec2(18, 0), Vec2(-18, 0));
    auto& store = panel.addComponent<StoreUI>();
    // The header is looked up for each message, so the store keeps no reference to it; without a
    // header the message is dropped.
    store.showMessage = [](const std::string& text) {
        if (HeaderUI* h = HeaderUI::Instance()) h->showMessage(text);
    };
    const Color coins{0.3f, 0.45f, 0.3f, 1}, gold{0.55f, 0.42f, 0.12f, 1};
    // The indices run from 0 to 4 against a count of 5; adding a package means raising the count
    // in all these calls, or the shares overlap or leave the row.
    buyButton(row, "btnBuy25k", 0, 5, coins);
    buyButton(row, "btnBuy150k", 1, 5, coins);
    buyButton(row, "btnBuyG1", 2, 5, gold);
    buyButton(row, "btnBuyG22", 3, 5, gold);
    buyButton(row, "btnBuyG250", 4, 5, gold);
    // The service's type is tested once, while building, so a service replaced afterwards would
    // not change the note.
    const bool sandbox = dynamic_cast<SandboxPurchasingService*>(&PurchasingService::current()) != nullptr;
    textIn(area(*frame, "txtStoreNote", Vec2(0, 0.04f), Vec2(1, 0.2f), Vec2(28, 0), Vec2(-28, 0)), "Text",
           sandbox ? "Sandbox store: every package is free and nothing is charged."
                   : "Purchases are made through your platform's store.",
           20, TextAnchor::MiddleCenter, MUTED);
    store.bindWidgets();
    return panel;
}

SceneObject& buildLeaderboardPanel(SceneObject& root, HeaderUI& header, float topHeight) {
    SceneObject* frame = nullptr;
    SceneObject& panel = coverPanel(root, "pnlLeaderboard", "LEADERBOARDS", topHeight, frame);
    closeButton(*frame, header);
    auto& boards = panel.addComponent<LeaderboardUI>();
    button(box(*frame, "btnRefresh", Vec2(1, 1), Vec2(-280, -38), Vec2(170, 52)), "REFRESH", 20);
    // Titles and names are matched by index, and the loop bound of 2 must follow if a board is
    // added, as must the half-width columns.
    const char* titles[] = {"EXPERIENCE", "WORLD RANKING"};
    const char* names[] = {"colExperience", "colWorld"};
    for (int i = 0; i < 2; ++i) {
        const float from = 0.5f * static_cast<float>(i);
        SceneObject& column =
            area(*frame, names[i], Vec2(from, 0), Vec2(from + 0.5f, 1), Vec2(28, 20), Vec2(-28, -76));
        textIn(area(column, "Title", Vec2(0, 0.9f), Vec2(1, 1)), "Text", titles[i], 24,
               TextAnchor::MiddleLeft, MUTED);
        textIn(area(column, "Status", Vec2(0, 0.82f), Vec2(1, 0.9f)), "txtStatus", "", 18,
               TextAnchor::MiddleLeft, MUTED);
        for (int k = 0; k < LeaderboardUI::ROWS; ++k) {
            // Rows step down by 0.082 and are 0.08 high, leaving a thin gap: row 0 spans 0.74 to
            // 0.82, row 1 0.658 to 0.738. Ten rows fit, the tenth ending at 0.002; an eleventh
            // would hang below the column.
            const float top = 0.82f - 0.082f * static_cast<float>(k);
            textIn(area(column, "Row" + std::to_string(k + 1), Vec2(0, top - 0.08f), Vec2(1, top)),
                   "txtRow", "", 20, TextAnchor::MiddleLeft);
        }
    }
    boards.bindWidgets();
    return panel;
}

void buildOnlineObject(Scene& scene) {
    SceneObject& o = scene.createObject("Online");
    o.addComponent<OnlineFunctions>();
    o.addComponent<Purchaser>();
}

} // namespace online_screens
