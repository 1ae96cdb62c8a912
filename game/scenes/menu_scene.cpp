#include "game/scenes/menu_scene.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/events/select_event.h"
#include "game/framework/text_plate.h"
#include "game/framework/ui_build.h"
#include "game/menus/car_screens.h"
#include "game/menus/header_ui.h"
#include "game/menus/load_specific_event.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_state_manager.h"
#include "game/menus/online_screens.h"
#include "game/menus/profile_screen.h"
#include "game/menus/scroll_button_controls.h"
#include "game/menus/scrollposition.h"
#include "game/menus/select_cup.h"
#include "game/scenes/car_pictures.h"
#include "game/scenes/menu_data.h"
#include "game/scenes/preview_car_looks.h"
#include "game/scenes/settings_screen.h"

#include <algorithm>
#include <map>

using namespace engine;
using namespace ui_build;

namespace {

constexpr float HEADER_HEIGHT = 72;
// The title row gets what the header leaves: 140 - 72 = 68.
constexpr float TOP_BAR = 140; // header and the title row under it
/// The page is this many screens wide: its three stops then show whole pages.
constexpr float PAGE_SCREENS = 3.4f;

/// Keeps the scrolled page PAGE_SCREENS viewports wide whatever the window's shape.
class PageWidth final : public Component {
public:
    // Both are set by `buildPage`: the wide strip and the page it scrolls in.
    Ref<RectTransform> content, viewport;

protected:
    // Checked on each update because the window can be resized, but written only when the width
    // differs. A viewport 1280 wide gives 1280 × 3.4 = 4352. The height part stays 0 since the
    // content's anchors already stretch it from bottom to top.
    void Update() override {
        if (!content || !viewport) return;
        const float width = viewport->size().x * PAGE_SCREENS;
        if (content->sizeDelta().x != width) content->setSizeDelta(Vec2(width, 0));
    }
};

/// Lays the cup list's cards out in one row while they fit the panel's width, else in as few rows
/// as keep every card its full width; short cards get smaller name and progress texts.
class CupGrid final : public Component {
public:
    // MARGIN is kept free at the left and right of the row, GAP lies between cards in both
    // directions, and HEIGHT is the most a card may take.
    static constexpr float MARGIN = 40, GAP = 30, HEIGHT = 380;
    struct Card {
        Ref<RectTransform> rect;
        float width = 300;
        Ref<Text> name, percent; ///< sized with the card; null on the direct event cards
    };
    // In display order. Fill it before the first `Update`: a layout is redone only when the
    // panel's size changes, so a card added later would stay where it was created.
    std::vector<Card> cards;

protected:
    void Update() override {
        const RectTransform* panel = sceneObject().getComponent<RectTransform>();
        if (!panel || cards.empty()) return;
        const Vec2 size = panel->size();
        if (size == laidOut_) return;
        laidOut_ = size;
        const int n = static_cast<int>(cards.size());
        const float widest = 300;
        int rows = 1;
        while (rows < n && rowWidth((n + rows - 1) / rows, widest) > size.x - MARGIN)
            ++rows;
        const int columns = (n + rows - 1) / rows;
        const float scale = std::min(1.0f, (size.x - 2 * MARGIN - GAP * static_cast<float>(columns - 1)) /
                                               (widest * static_cast<float>(columns)));
        const float height =
            std::min(HEIGHT, (size.y - 20 - GAP * static_cast<float>(rows - 1)) / static_cast<float>(rows));
        const float top = (static_cast<float>(rows) - 1) * 0.5f * (height + GAP);
        float x = MARGIN;
        for (int i = 0; i < n; ++i) {
            const Card& c = cards[static_cast<std::size_t>(i)];
            if (i % columns == 0) x = MARGIN;
            const int row = i / columns;
            const float y = top - static_cast<float>(row) * (height + GAP);
            const float w = (rows == 1 ? c.width : std::min(c.width, widest)) * scale;
            if (c.rect) c.rect->place(Vec2(0, 0.5f), Vec2(x, y), Vec2(w, height));
            x += (rows == 1 ? w : widest * scale) + GAP;
            // The name and progress rows take 14 % and 15 % of the card's height.
            const auto fit = [&](Text* t, int most, float share) {
                if (t) t->fontSize = std::min(most, static_cast<int>(height * share / 1.3f));
            };
            fit(c.name.get(), 26, 0.14f);
            fit(c.percent.get(), 24, 0.28f * 0.55f);
        }
    }

private:
    // Counts the left margin but not the right one, which `Update` takes off the panel's width
    // instead. Two cup cards and one direct event card in one row give 40 + 330 + 330 + 290 - 30 =
    // 960.
    float rowWidth(int columns, float widest) const {
        // One row keeps each card's own width; more rows give every cell the widest card's.
        if (columns == static_cast<int>(cards.size())) {
            float w = MARGIN;
            for (const Card& c : cards)
                w += c.width + GAP;
            return w - GAP;
        }
        return MARGIN + static_cast<float>(columns) * (widest + GAP) - GAP;
    }
    // No panel has a negative size, so the first `Update` that finds cards lays them out.
    Vec2 laidOut_{-1, -1};
};

/// A cup's event list covers the menu page: the home page under it is switched off meanwhile, so
/// it takes no clicks and the bar's back button (hidden on the home page) shows.
class CoversHomePage final : public Component {
public:
    // Assigned after the component is added, so the hooks below test it for null.
    Ref<SceneObject> home;

protected:
    void OnEnable() override {
        if (home) home->setActive(false);
    }
    void OnDisable() override {
        if (home) home->setActive(true);
    }
};

// `right` is the distance from the header's right edge, hence the minus sign below.
Button& headerButton(SceneObject& parent, const std::string& name, const std::string& text, float right,
                     float width, Color color = BUTTON) {
    SceneObject& o = box(parent, name, Vec2(1, 0.5f), Vec2(-right, 0), Vec2(width, 52));
    return button(o, text, 17, color);
}

// Returns a full-screen panel that starts hidden, with an empty message text. The caller looks up
// the child "Box" and adds its own buttons there.
SceneObject& dialogPanel(SceneObject& root, const std::string& name) {
    SceneObject& panel = area(root, name, Vec2(0), Vec2(1));
    fill(panel, Color(0, 0, 0, 0.6f)); // keeps clicks off the screen below
    SceneObject& frame = box(panel, "Box", Vec2(0.5f), Vec2(0), Vec2(680, 260));
    fill(frame, Color(0.12f, 0.13f, 0.17f, 0.98f));
    // The message starts 35 % up the frame, at 0.35 × 260 = 91, which leaves the space below for
    // buttons that reach 24 + 56 = 80.
    textIn(area(frame, "Message", Vec2(0, 0.35f), Vec2(1, 1), Vec2(24, 0), Vec2(-24, -16)), "Text", "", 26);
    panel.setActive(false);
    return panel;
}

HeaderUI& buildHeader(Scene& s) {
    SceneObject& root = canvas(s, "canvasHeader", 5);
    SceneObject& header = area(root, "pnlHeader", Vec2(0, 1), Vec2(1, 1), Vec2(0, -HEADER_HEIGHT), Vec2(0));
    auto& ui = root.addComponent<HeaderUI>();
    fill(header, ui.regularHeaderColor);
    headerButton(header, "btnSettings", "SETTINGS", 12, 100);
    headerButton(header, "btnStore", "STORE", 120, 90);
    headerButton(header, "btnProfile", "PROFILE", 218, 90);
    headerButton(header, "btnLeaderboard", "RANKS", 316, 80);
    headerButton(header, "btnGarage", "GARAGE", 404, 110, ACCENT);
    SceneObject& level = box(header, "Level", Vec2(1, 0.5f), Vec2(-530, 0), Vec2(100, 56));
    textIn(area(level, "Caption", Vec2(0, 0.6f), Vec2(1, 1)), "Text", "LEVEL", 13, TextAnchor::MiddleCenter,
           MUTED);
    label(area(level, "playerlevel", Vec2(0, 0.2f), Vec2(1, 0.65f)), "1", 24);
    bar(area(level, "playerlevelprogress", Vec2(0.1f, 0.05f), Vec2(0.9f, 0.15f)), ACCENT);
    SceneObject& gold = box(header, "Gold", Vec2(1, 0.5f), Vec2(-640, 0), Vec2(100, 56));
    textIn(area(gold, "Caption", Vec2(0, 0.6f), Vec2(1, 1)), "Text", "GOLD", 13, TextAnchor::MiddleCenter,
           MUTED);
    label(area(gold, "txtGold", Vec2(0, 0), Vec2(1, 0.65f)), "", 24, TextAnchor::MiddleCenter,
          Color(0.96f, 0.76f, 0.2f, 1));
    SceneObject& money = box(header, "Money", Vec2(1, 0.5f), Vec2(-750, 0), Vec2(160, 56));
    textIn(area(money, "Caption", Vec2(0, 0.6f), Vec2(1, 1)), "Text", "MONEY", 13, TextAnchor::MiddleCenter,
           MUTED);
    label(area(money, "playermoney", Vec2(0, 0), Vec2(1, 0.65f)), "", 24);
    SceneObject& ranks = box(header, "Ranks", Vec2(1, 0.5f), Vec2(-920, 0), Vec2(90, 56));
    label(area(ranks, "txtWorldRank", Vec2(0, 0.5f), Vec2(1, 1)), "-", 15);
    label(area(ranks, "txtXPRank", Vec2(0, 0), Vec2(1, 0.5f)), "-", 15);
    textIn(box(header, "txtGameName", Vec2(0, 0.5f), Vec2(20, 0), Vec2(300, 56)), "Text", "VAROK OFF-ROAD",
           26, TextAnchor::MiddleLeft, ACCENT);

    // The menu bar: back button and title, under the header.
    SceneObject& bar =
        area(root, "menuBar", Vec2(0, 1), Vec2(1, 1), Vec2(0, -TOP_BAR), Vec2(0, -HEADER_HEIGHT));
    button(box(bar, "btnBack", Vec2(0, 0.5f), Vec2(16, 0), Vec2(120, 50)), "BACK", 20);
    // The bar lies over the 3D set: its title sits on a plate of its own.
    TextPlate::under(label(box(bar, "txtTitle", Vec2(0, 0.5f), Vec2(150, 0), Vec2(800, 56)), "", 34,
                           TextAnchor::MiddleLeft));

    SceneObject& profile = area(root, "pnlProfile", Vec2(0.03f, 0.03f), Vec2(0.97f, 0.8f));
    profile.setActive(false); // its details fill in when the panel is first shown
    ProfileScreen::build(profile);
    // Under the bar: its back button closes them, so it stays in full view above their frames.
    online_screens::buildStorePanel(root, ui, TOP_BAR);
    online_screens::buildLeaderboardPanel(root, ui, TOP_BAR);
    // Under the header, over the rest: the layout editor's controls keep to the lower corners,
    // where the race screen has them.
    SceneObject& settings = area(root, "pnlSettings", Vec2(0), Vec2(1), Vec2(0), Vec2(0, -HEADER_HEIGHT));
    fill(settings, Color(0.02f, 0.02f, 0.03f, 0.75f));
    settings_screen::build(settings, {}, true);
    settings.setActive(false);

    SceneObject& dialogs = canvas(s, "canvasDialogs", 20);
    SceneObject& messageBox = dialogPanel(dialogs, "pnlMessageBox");
    SceneObject* frame = messageBox.find("Box");
    button(box(*frame, "btnOk", Vec2(0.5f, 0), Vec2(-110, 24), Vec2(190, 56)), "OK", 24, ACCENT);
    button(box(*frame, "btnCancel", Vec2(0.5f, 0), Vec2(110, 24), Vec2(190, 56)), "CANCEL", 24);
    SceneObject& simple = dialogPanel(dialogs, "pnlSimpleMessage");
    button(box(*simple.find("Box"), "btnOkMessageBox", Vec2(0.5f, 0), Vec2(0, 24), Vec2(190, 56)), "OK", 24,
           ACCENT);
    ui.bindWidgets();
    return ui;
}

constexpr float TILE_W = 270, TILE_H = 250, TILE_GAP = 20;
/// What covers a locked card's picture: plain slate, so the padlock and its words read on it.
const Color LOCKED_COVER{0.22f, 0.23f, 0.28f, 1};

/// A padlock over the upper part of `cover` and `caption` under it.
void padlock(SceneObject& cover, const std::string& caption, int size) {
    Image& lock = fill(area(cover, "Padlock", Vec2(0.2f, 0.4f), Vec2(0.8f, 0.95f)), Color::white(), false);
    lock.sprite.path = CarPictures::LOCKED;
    lock.preserveAspect = true;
    textIn(area(cover, "Caption", Vec2(0, 0.05f), Vec2(1, 0.4f)), "Text", caption, size);
}

// One tile of an event list: one row, scrolled sideways.
selectEvent& eventTile(SceneObject& list, const selectEvent::Event& event, int index) {
    const float x = TILE_GAP + static_cast<float>(index) * (TILE_W + TILE_GAP);
    SceneObject& o = box(list, "Event" + std::to_string(index + 1), Vec2(0, 0.5f), Vec2(x, 0), Vec2(TILE_W, TILE_H));
    rectTransformOf(o).setPivot(Vec2(0, 0.5f));
    auto& tile = o.addComponent<selectEvent>();
    tile.eventData = event;
    fill(o, CARD);
    fill(area(o, "imgEventBorder", Vec2(0, 1), Vec2(1, 1), Vec2(0, -6), Vec2(0)), Color(0.3f, 0.3f, 0.34f, 1),
         false);
    fill(area(o, "imgCoverBox", Vec2(0, 0.48f), Vec2(1, 1), Vec2(8, 0), Vec2(-8, -12)),
         Color(0.72f, 0.56f, 0.33f, 1), false);
    // The event's number over the middle of its picture's left edge, on a plate that hugs it.
    TextPlate::under(label(area(o, "txtEventName", Vec2(0, 0.716f), Vec2(0.5f, 0.716f), Vec2(16, -36), Vec2(0, 36)),
                           "", 56, TextAnchor::MiddleLeft));
    label(area(o, "txtEventTitle", Vec2(0, 0.3f), Vec2(1, 0.48f), Vec2(12, 0), Vec2(-12, 0)), event.eventName,
          20, TextAnchor::MiddleLeft);
    SceneObject& type = area(o, "imgEventType", Vec2(0, 0.16f), Vec2(0.62f, 0.3f), Vec2(12, 0), Vec2(0));
    fill(type, Color(1, 1, 1, 0.1f), false);
    textIn(type, "Text", "", 15, TextAnchor::MiddleLeft, MUTED);
    label(area(o, "txtHighScore", Vec2(0, 0), Vec2(0.62f, 0.16f), Vec2(12, 4), Vec2(0)), "", 20,
          TextAnchor::MiddleLeft, ACCENT);
    SceneObject& medal = box(o, "imgMedal", Vec2(1, 0), Vec2(-14, 12), Vec2(70, 70));
    fill(medal, Color::white(), false);
    label(box(o, "txtRank", Vec2(1, 0), Vec2(-14, 12), Vec2(70, 70)), "", 30);
    // Locked: the whole tile, opaque, a padlock with the event's name and what opens it.
    SceneObject& lock = area(o, "locked", Vec2(0), Vec2(1));
    fill(lock, CARD, false);
    // The tile fills in its first text with what opens it.
    label(area(lock, "Text", Vec2(0, 0), Vec2(1, 0.3f), Vec2(12, 4), Vec2(-12, 0)), "", 20);
    padlock(fill(area(lock, "Cover", Vec2(0, 0.3f), Vec2(1, 1), Vec2(8, 0), Vec2(-8, -12)), LOCKED_COVER, false)
                .sceneObject(),
            event.eventName, 20);
    lock.setActive(false);
    tile.bindWidgets();
    o.addComponent<Button>().onClick.addListener([t = Ref<selectEvent>(&tile)] {
        if (t) t->startEvent();
    });
    return tile;
}

// A cup card on the cup page; children 0 cover, 1 name, 2 progress (shown while open), 3 lock.
selectCup& cupCard(SceneObject& parent, const MenuCup& cup, int index, float x) {
    SceneObject& o =
        box(parent, "Cup" + std::to_string(index + 1), Vec2(0, 0.5f), Vec2(x, 0), Vec2(300, 380));
    auto& entry = o.addComponent<selectCup>();
    entry.CupName = cup.name;
    entry.allowedCars = cup.allowedCars;
    entry.texCover = cup.cover;
    fill(o, CARD);
    o.addComponent<Button>();
    fill(area(o, "imgCoverBox", Vec2(0, 0.42f), Vec2(1, 1), Vec2(10, 0), Vec2(-10, -10)),
         index % 2 ? Color(0.45f, 0.35f, 0.3f, 1) : Color(0.78f, 0.6f, 0.35f, 1), false);
    label(area(o, "txtCupName", Vec2(0, 0.28f), Vec2(1, 0.42f)), "", 26);
    SceneObject& progress = area(o, "Progress", Vec2(0, 0), Vec2(1, 0.28f));
    label(area(progress, "txtPercent", Vec2(0, 0.45f), Vec2(1, 1)), "", 24, TextAnchor::MiddleCenter, ACCENT);
    bar(area(progress, "imgProgress", Vec2(0.1f, 0.2f), Vec2(0.9f, 0.32f)), ACCENT);
    SceneObject& trophy = box(progress, "imgTrophy", Vec2(1, 1), Vec2(-12, -4), Vec2(40, 40));
    fill(trophy, Color(0.96f, 0.76f, 0.2f, 1), false);
    trophy.setActive(false);
    // Locked: a padlock where the cover was, the name as it is, what opens the cup where the
    // progress would be.
    SceneObject& lock = area(o, "pnlLocked", Vec2(0), Vec2(1));
    padlock(fill(area(lock, "Cover", Vec2(0, 0.42f), Vec2(1, 1), Vec2(10, 0), Vec2(-10, -10)), LOCKED_COVER, false)
                .sceneObject(),
            "LOCKED", 24);
    label(area(lock, "txtUnlockCondition", Vec2(0, 0.02f), Vec2(1, 0.28f), Vec2(10, 0), Vec2(-10, 0)), "", 20);
    entry.bindWidgets();
    return entry;
}

// A card for an event offered directly; children 0 caption, 1 "open" marker, 2 lock.
SceneObject& directEventCard(SceneObject& parent, const MenuDirectEvent& direct, int index, float x,
                             const std::map<std::string, selectCup*>& cups) {
    SceneObject& o =
        box(parent, "Direct" + std::to_string(index + 1), Vec2(0, 0.5f), Vec2(x, 0), Vec2(260, 380));
    auto& entry = o.addComponent<LoadSpecificEvent>();
    entry.Event = direct.event;
    if (const auto it = cups.find(direct.requiredCup); it != cups.end()) entry.unlockRequirement = it->second;
    fill(o, CARD);
    o.addComponent<Button>().onClick.addListener([e = Ref<LoadSpecificEvent>(&entry)] {
        if (e) e->loadEvent();
    });
    textIn(area(o, "Caption", Vec2(0, 0.4f), Vec2(1, 1), Vec2(10, 0), Vec2(-10, -10)), "Text",
           direct.event.eventName, 26);
    textIn(area(o, "Open", Vec2(0, 0), Vec2(1, 0.4f)), "Text", "RACE NOW", 22, TextAnchor::MiddleCenter,
           ACCENT);
    // Locked: the event's name stays; a padlock and what opens it take the "race now" row.
    SceneObject& lock = area(o, "pnlLocked", Vec2(0), Vec2(1, 0.4f), Vec2(10, 10), Vec2(-10, 0));
    fill(lock, LOCKED_COVER, false);
    Image& shut = fill(area(lock, "Padlock", Vec2(0, 0.1f), Vec2(0.3f, 0.9f)), Color::white(), false);
    shut.sprite.path = CarPictures::LOCKED;
    shut.preserveAspect = true;
    label(area(lock, "txtUnlockCondition", Vec2(0.3f, 0), Vec2(1, 1), Vec2(0), Vec2(-6, 0)), "", 17);
    entry.bindWidgets();
    return o;
}

Button& pageButton(SceneObject& parent, const std::string& name, const std::string& text, Vec2 anchor,
                   Vec2 pos, Vec2 size, Color color = BUTTON, int font = 22) {
    return button(box(parent, name, anchor, pos, size), text, font, color);
}

void buildPage(Scene& s, const MenuData& menu) {
    SceneObject& root = canvas(s, "canvasMainMenu", 1);
    fill(area(root, "pnlBlack", Vec2(0), Vec2(1)), Color(0, 0, 0, 0), false);

    SceneObject& page = area(root, "MenuPage", Vec2(0), Vec2(1), Vec2(0), Vec2(0, -TOP_BAR));
    fill(page, Color(0, 0, 0, 0)); // takes the drags between the widgets
    auto& scroll = page.addComponent<ScrollRect>();
    scroll.vertical = false;
    scroll.movementType = ScrollMovement::Clamped;
    SceneObject& content = createUiObject(page, "Content");
    RectTransform& contentRect = rectTransformOf(content);
    contentRect.setAnchors(Vec2(0, 0), Vec2(0, 1));
    contentRect.setPivot(Vec2(0, 0.5f));
    contentRect.setSizeDelta(Vec2(1280 * PAGE_SCREENS, 0));
    scroll.setContent(&contentRect);
    auto& width = page.addComponent<PageWidth>();
    width.content = &contentRect;
    width.viewport = &rectTransformOf(page);

    // About page (left stop).
    SceneObject& about = area(content, "pnlAbout", Vec2(0, 0), Vec2(0.294f, 1), Vec2(40, 20), Vec2(-40, -20));
    textIn(
        area(about, "About", Vec2(0, 0.6f), Vec2(1, 1)), "Text",
        "Varok Off-Road\nDrive the gates in order, earn medals and money,\nopen cups and build your garage.",
        24);
    auto& home = content.addComponent<MainMenu>();
    home.websiteUrl = menu.website;
    home.socialUrl = menu.social;
    home.chatUrl = menu.chat;
    home.feedbackMail = menu.feedback;
    pageButton(about, "btnOpenWebsite", "WEBSITE", Vec2(0.5f, 0.5f), Vec2(-130, 0), Vec2(240, 56));
    pageButton(about, "btnOpenFacebookPage", "COMMUNITY", Vec2(0.5f, 0.5f), Vec2(130, 0), Vec2(240, 56));
    pageButton(about, "btnOpenDiscord", "PLAYER CHAT", Vec2(0.5f, 0.5f), Vec2(-130, -76), Vec2(240, 56));
    pageButton(about, "btnFeedback", "FEEDBACK", Vec2(0.5f, 0.5f), Vec2(130, -76), Vec2(240, 56));
    pageButton(about, "btnWorldLeaderboard", "LEADERBOARD", Vec2(0.5f, 0.5f), Vec2(0, -152), Vec2(240, 56));
    pageButton(about, "btnDevMode", "v0.1.0", Vec2(0.5f, 0), Vec2(0, 10), Vec2(120, 36), Color(0, 0, 0, 0),
               16);

    // Home page (middle stop): the 3D set shows the race car through its middle.
    SceneObject& homePage = area(content, "pnlHome", Vec2(0.306f, 0), Vec2(0.6f, 1));
    SceneObject& stats =
        area(homePage, "Statistics", Vec2(0, 0.55f), Vec2(0.3f, 1), Vec2(30, 0), Vec2(0, -20));
    fill(stats, Color(0.07f, 0.08f, 0.11f, 0.7f), false);
    label(area(stats, "txtTotalPoints", Vec2(0, 0.75f), Vec2(1, 1)), "0 PTS", 24);
    label(area(stats, "txtExperience", Vec2(0, 0.5f), Vec2(1, 0.75f)), "0 XP", 24);
    label(area(stats, "txtWorldRankHome", Vec2(0, 0.25f), Vec2(1, 0.5f)), "-", 20);
    label(area(stats, "txtExperienceRank", Vec2(0, 0), Vec2(1, 0.25f)), "-", 20);
    home.bindWidgets();
    auto& controls = content.addComponent<ScrollButtonControls>();
    pageButton(homePage, "btnCareer", "CAREER", Vec2(1, 0), Vec2(-40, 40), Vec2(300, 90), ACCENT, 34);
    pageButton(homePage, "btnAbout", "ABOUT", Vec2(0, 0), Vec2(40, 40), Vec2(200, 70));
    controls.bindWidgets();
    // On the home page the bar's back button has nothing to go back to.
    auto& hideBack = content.addComponent<HideBackButtonInMainMenu>();
    // The career stop is 0.85 itself; the cup list there keeps its back button.
    hideBack.disableMaxPosition = ScrollButtonControls::LEAGUE_POSITION - 0.01f;

    // Career page (right stop): the cup list and the events offered directly.
    SceneObject& career = area(content, "pnlCareer", Vec2(0.6f, 0), Vec2(0.894f, 1));
    SceneObject& league =
        area(career, "pnlSelectLeague", Vec2(0, 0.82f), Vec2(1, 1), Vec2(40, 0), Vec2(-40, 0));
    textIn(area(league, "Title", Vec2(0, 0.5f), Vec2(1, 1)), "Text", MenuStateManager::CAREER_TEXT, 32,
           TextAnchor::MiddleLeft, ACCENT);
    textIn(area(league, "Description", Vec2(0, 0), Vec2(1, 0.5f)), "Text",
           MenuStateManager::CAREER_DESCRIPTION_TEXT, 18, TextAnchor::MiddleLeft, MUTED);
    SceneObject& cupsPanel = area(career, "pnlCups", Vec2(0, 0), Vec2(1, 0.82f));
    SceneObject& cups = area(cupsPanel, "cupsAmateur", Vec2(0), Vec2(1));
    auto& grid = cups.addComponent<CupGrid>();

    std::map<std::string, selectCup*> byName;
    std::vector<selectCup*> entries;
    float x = 40;
    for (std::size_t i = 0; i < menu.cups.size(); ++i, x += 330) {
        selectCup& entry = cupCard(cups, menu.cups[i], static_cast<int>(i), x);
        byName[menu.cups[i].name] = &entry;
        entries.push_back(&entry);
        grid.cards.push_back(
            {&rectTransformOf(entry.sceneObject()), 300, entry.txtCupName.get(), entry.txtPercent.get()});
        // The cup's event list covers the page while the cup is open: a row of tiles scrolled by
        // a drag, the wheel, or the focus moved with the keys or a pad.
        SceneObject& view =
            area(root, "scrollCup" + std::to_string(i + 1), Vec2(0), Vec2(1), Vec2(0), Vec2(0, -TOP_BAR));
        fill(view, Color(0.05f, 0.06f, 0.08f, 1));
        view.addComponent<CoversHomePage>().home = &homePage;
        const auto events = static_cast<float>(menu.cups[i].events.size());
        SceneObject& list = area(view, "pnlCup" + std::to_string(i + 1), Vec2(0), Vec2(0, 1), Vec2(0),
                                 Vec2(TILE_GAP + events * (TILE_W + TILE_GAP), 0));
        rectTransformOf(list).setPivot(Vec2(0, 0.5f));
        for (std::size_t k = 0; k < menu.cups[i].events.size(); ++k)
            eventTile(list, menu.cups[i].events[k], static_cast<int>(k));
        auto& row = view.addComponent<ScrollRect>();
        row.vertical = false;
        row.movementType = ScrollMovement::Clamped;
        row.scrollSensitivity = 60;
        row.setContent(&rectTransformOf(list));
        view.addComponent<RectMask2D>();
        view.addComponent<Scrollposition>();
        entry.pnlCup = &view;
    }
    for (std::size_t i = 0; i < menu.cups.size(); ++i) {
        if (menu.cups[i].requiredCup.empty()) continue;
        const auto it = byName.find(menu.cups[i].requiredCup);
        if (it == byName.end())
            logError("[menu] menu.json: cups[" + std::to_string(i) + "].requiredCup names no cup: \"" +
                     menu.cups[i].requiredCup + "\"");
        else
            entries[i]->unlockRequirement = it->second;
    }
    for (std::size_t i = 0; i < menu.directEvents.size(); ++i, x += 290)
        grid.cards.push_back(
            {&rectTransformOf(directEventCard(cups, menu.directEvents[i], static_cast<int>(i), x, byName)),
             260, nullptr, nullptr});
    hideBack.bindWidgets();
}

} // namespace

void MenuScene::build(Scene& s, const MenuData& menu) {
    auto& ms = s.createObject("MenuStateManager").addComponent<MenuStateManager>();
    buildSets(s);
    buildHeader(s);
    buildPage(s, menu);
    // The bodies drawn on the preview cars and the garage list's pictures, then the screens.
    addPreviewCarLooks(s);
    addCarPictures(s);
    CarScreens::build(s);
    online_screens::buildOnlineObject(s);
    ms.bindWidgets();
    auto& nav = s.createObject("Navigation").addComponent<FocusNavigator>();
    nav.onBack.addListener([m = Ref<MenuStateManager>(&ms)] {
        if (m) m->onBackButtonPressed();
    });
}
