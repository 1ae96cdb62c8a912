// tests/game/scenes/menu_screens_gl_test.cpp — the career's screens from the loading screen to the
// camp, drawn by the OpenGL renderer at a 16:9 and a wide window: every text fits its box as the
// renderer lays it out and every button on screen lies inside the window. Saves each frame as a PNG.
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"

#include "engine/physics/physics_world.h"
#include "engine/render/bitmap.h"
#include "engine/render/font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/cars/cardata.h"
#include "game/menus/menu_carselect.h"
#include "game/menus/menu_state_manager.h"
#include "game/progression/persistent_keys.h"
#include "game/progression/xplayer_prefs.h"
#include "game/scenes/build_list.h"
#include "game/scenes/menu_data.h"
#include "game/scenes/menu_pictures.h"
#include "tests/support/ui_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Walks the menus with the real renderer at each window size of the suite and measures what is
// drawn. SetUp fixes the window size, the store, the font and the scene list; a test then loads
// scene 0, waits for the scene it needs and moves on by clicks. At a stop, checkScreen draws and
// saves a frame, compares the texts with their boxes, has expectTextsRead draw the screen again
// without its texts to measure contrast, and compares the buttons with the window. The preview car
// is measured separately, from its projected vertices.
const fs::path SHIPPED = fs::path(VAROK_SOURCE_DIR) / "data";

// Puts the parents' names in front one by one up to the root, so the second tile of the first cup
// gives a path ending in pnlCup1/Event2. An object without a parent gives just its name.
std::string pathOf(const SceneObject& o) {
    std::string path = o.name();
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        path.insert(0, p->name() + "/");
    return path;
}

/// The renderer's line breaking: at "\n", and between words when wrapping.
std::vector<std::string> linesOf(const Font& font, const std::string& text, float px, bool wrap,
                                 float width) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string para;
    // An empty line between two breaks is kept as an empty entry and counts towards the height,
    // but a break at the very end of the text adds no line.
    while (std::getline(paragraphs, para)) {
        // A paragraph that fits is taken as it stands, with its spacing. Without wrapping it is
        // taken even when it is too wide, and the caller's width check then reports it.
        if (!wrap || font.measure(para, px) <= width) {
            lines.push_back(para);
            continue;
        }
        std::istringstream words(para);
        std::string word, line;
        while (words >> word) {
            const std::string candidate = line.empty() ? word : line + " " + word;
            // A line is closed only once it holds something, so a single word wider than the box
            // gets a line to itself instead of being cut, and shows up later as too wide.
            if (!line.empty() && font.measure(candidate, px) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        // The loop stores a line only when the next word does not fit, so the last one is still
        // pending here.
        lines.push_back(line);
    }
    return lines;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one from 0 to
// 10 and one from 10 to 15 give false, as 10 < 10 fails.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct WindowSize {
    int width, height;
};

// Every test of this fixture runs once for each window size listed at the end of the file, with
// its own store directory, and the size is read through GetParam().
class MenuScreens : public render_test::GlTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // Tested before the base class sets up its window, so a machine without a display skips
        // the tests instead of failing them. An empty variable counts as none.
        if (!display || !*display) GTEST_SKIP() << "no display to draw the menus on";
        GlTest::SetUp();
        // A skip in the base class returns only from the base class's SetUp, so it has to be asked
        // for here before the harness is used.
        if (IsSkipped()) return;
        // Set before any scene is loaded, so that the canvases are laid out for this window from
        // their first frame.
        h->app().screen().width = GetParam().width;
        h->app().screen().height = GetParam().height;
        session = std::make_unique<StoreSession>(dir.path());
        ASSERT_TRUE(session->ok());
        font = Font::loadDefault();
        ASSERT_TRUE(font) << "the game's font is missing";
        ui = std::make_unique<UiDriver>(*h);
        h->app().addSubsystem(std::make_unique<PhysicsWorld>());
        registerMenuPictures();
        ASSERT_TRUE(BuildList::setUp(h->scenes(), SHIPPED));
        // With this key missing, the first launch goes to the tutorial race instead of the main
        // menu; the profile test deletes it again for just that.
        PlayerPrefs::setInt(PersistentKeys::FIRST_START, 0); // no tutorial
        // The pictures go beside the store's directory rather than into it. Their names carry the
        // screen and the window size, so both sizes can share the folder and a later run replaces
        // them.
        shots = fs::path(::testing::TempDir()) / "varok-menu-screens";
        fs::create_directories(shots);
    }
    void TearDown() override {
        // The driver works on the harness and goes before it, and the store goes last, so it is
        // still open while the scenes are closed. This also runs after a skipped SetUp, when the
        // pointers may be empty and reset() does nothing.
        ui.reset();
        GlTest::TearDown();
        session.reset();
    }

    // An ASSERT in here leaves only this helper, not the test that called it. The tests therefore
    // assert the state they should have reached before they check a screen by it.
    void click(const char* path) {
        const SceneObject* o = findUiObject(path);
        ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not shown";
        ASSERT_TRUE(ui->click(path)) << path;
        h->stepSeconds(1.5f, 0.1f); // page scrolls and fades settle
    }

    /// Saves the last frame drawn and checks every text and button on it.
    void checkScreen(const std::string& name, bool withButtons = true) {
        // The height is called hgt because h is the harness.
        const int w = GetParam().width, hgt = GetParam().height;
        const Bitmap img = frame();
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, hgt);
        const std::string file =
            (shots / (name + "_" + std::to_string(w) + "x" + std::to_string(hgt) + ".png")).string();
        ASSERT_TRUE(writePng(file, img)) << file;

        const Rect window{0, 0, static_cast<float>(w), static_cast<float>(hgt)};
        std::vector<Graphic*> graphics;
        // The order matters for more than the loop below: underAPanel takes whatever stands later
        // in this list as lying on top.
        Canvas::allGraphicsInDrawOrder(graphics);
        int texts = 0;
        for (Graphic* g : graphics) {
            auto* text = dynamic_cast<Text*>(g);
            // Empty and fully transparent texts have nothing to fit, so they are left out of the
            // count as well.
            if (!text || text->text.empty() || g->drawColor().a <= 0.001f) continue;
            const Rect box = g->screenRect();
            const Canvas* canvas = g->canvas();
            // The font size is in canvas units and the box in pixels, so the size is scaled first:
            // 20 on a canvas scaled by 1.5 is measured at 30 px.
            const float px = static_cast<float>(text->fontSize) * (canvas ? canvas->scaleFactor() : 1.0f);
            const bool wrap = text->horizontalOverflow == HorizontalWrap::Wrap;
            const auto lines = linesOf(*font, text->text, px, wrap, box.width);
            ++texts;
            const std::string who = name + ": " + pathOf(g->sceneObject()) + " \"" + text->text + "\"";
            for (const std::string& line : lines)
                EXPECT_LE(font->measure(line, px), box.width + 1)
                    << who << ": \"" << line << "\" is wider than its " << box.width << " px box";
            // The first line takes its ascent and each further one a line height times the
            // spacing; the descent of the last line is not counted. With an ascent of 18, a line
            // height of 24 and spacing 1, three lines need 18 + 2 * 24 = 66 px. A text that is not
            // empty has at least one line, so the subtraction cannot wrap round.
            const float block = font->ascent(px) + static_cast<float>(lines.size() - 1) *
                                                       font->lineHeight(px) * text->lineSpacing;
            EXPECT_LE(block, box.height + 0.5f)
                << who << ": " << lines.size() << " lines need " << block << " px, the box is " << box.height;
        }
        EXPECT_GT(texts, 0) << name << " shows no text";
        // This steps the app, which may replace the scene, so the pointers in graphics must not be
        // used after it; the buttons below are looked up afresh.
        expectTextsRead(name, img, graphics);

        int buttons = 0;
        for (SceneObject* root : h->scene().rootObjects())
            for (Button* b : root->getComponentsInChildren<Button>()) {
                const auto* rect = b->sceneObject().getComponent<RectTransform>();
                if (!rect || !b->isActiveAndEnabled()) continue;
                Rect r = screenRectOf(*rect);
                // A button scrolled away behind its page's mask is not on this screen; one half
                // behind it shows only its other half.
                if (const auto* g = b->sceneObject().getComponent<Graphic>())
                    if (const auto clip = g->screenClipRect()) {
                        // Completely outside its mask the button is not visible at all. Otherwise
                        // it is cut to the visible part: one from 100 to 300 behind a mask that
                        // starts at 200 is judged as 200 to 300.
                        if (!overlaps(r, *clip)) continue;
                        const float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
                        const float x1 = std::min(r.x + r.width, clip->x + clip->width);
                        const float y1 = std::min(r.y + r.height, clip->y + clip->height);
                        r = Rect{x0, y0, x1 - x0, y1 - y0};
                    }
                // Only buttons wholly outside the window are passed over. One that straddles an
                // edge still overlaps it and is caught by the four comparisons below.
                if (!overlaps(r, window)) continue; // on another stop of the scrolled page
                ++buttons;
                const std::string who = name + ": button " + pathOf(b->sceneObject());
                EXPECT_GE(r.x, -1.0f) << who << " reaches past the left edge";
                // Screen y counts upwards, so a small y is the bottom edge and y plus height the
                // top one.
                EXPECT_GE(r.y, -1.0f) << who << " reaches past the bottom edge";
                EXPECT_LE(r.x + r.width, window.width + 1) << who << " reaches past the right edge";
                EXPECT_LE(r.y + r.height, window.height + 1) << who << " reaches past the top edge";
            }
        // The loading screen is checked with withButtons set to false; on the other screens a
        // count of zero would mean that the button checks had nothing to test.
        if (withButtons) {
            EXPECT_GT(buttons, 0) << name << " shows no button";
        }
        std::cout << "[ screen ] " << file << ": " << texts << " texts, " << buttons
                  << " buttons on screen\n";
    }

    /// Whether a picture drawn after `graphics[i]` lies over its middle: a dialog's dimming or a
    /// panel over the page, under which the words are not meant to be read.
    static bool underAPanel(const std::vector<Graphic*>& graphics, std::size_t i) {
        const Rect r = graphics[i]->screenRect();
        // Only the middle is tested, so a panel that covers just one end of a text does not count
        // as lying over it.
        const Vec2 middle(r.x + r.width / 2, r.y + r.height / 2);
        // Starts behind i, because what was drawn earlier lies beneath the text; a button's own
        // background is therefore not mistaken for a cover.
        for (std::size_t j = i + 1; j < graphics.size(); ++j) {
            const Graphic* g = graphics[j];
            // Other texts never count as a cover, nor does a picture with an alpha below 0.05,
            // which hides next to nothing.
            if (dynamic_cast<const Text*>(g) || g->drawColor().a < 0.05f) continue;
            const Rect o = g->screenRect();
            if (middle.x >= o.x && middle.x <= o.x + o.width && middle.y >= o.y && middle.y <= o.y + o.height)
                return true;
        }
        return false;
    }

    /// Every whole text on screen keeps 4.5 : 1 against what lies behind its letters in `img`.
    void expectTextsRead(const std::string& name, const Bitmap& img, const std::vector<Graphic*>& graphics) {
        // The loading screen may hand over to the menu in the frame drawn here: the texts are held weakly.
        std::vector<std::pair<Ref<Text>, Color>> shown;
        // Texts that are still fading are left out, since their colour on screen is mixed with
        // what lies behind. The colour is stored with each text so that it can be put back
        // exactly.
        for (std::size_t i = 0; i < graphics.size(); ++i)
            if (auto* text = dynamic_cast<Text*>(graphics[i]);
                text && !text->text.empty() && text->drawColor().a > 0.99f && !underAPanel(graphics, i))
                shown.emplace_back(Ref<Text>(text), text->color);
        // Only the alpha goes to 0, and nothing has run since the list was built, so the
        // references need no test yet.
        for (auto& [text, color] : shown)
            text->color.a = 0;
        // One frame of zero seconds takes up the new colours without moving any animation on, so
        // the two pictures should differ only where letters were.
        h->step(1, 0.0f);
        const Bitmap without = frame();
        // The step above may have destroyed a text along with its scene, so each reference is
        // tested before its colour is put back.
        for (auto& [text, color] : shown)
            if (text) text->color = color;
        int read = 0;
        for (const auto& [ref, color] : shown) {
            Text* text = ref.get();
            // A text that is gone means that the screen was handed over and its pictures no longer
            // belong together, so the whole measurement ends here, without the final count.
            if (!text) return;
            Rect r = text->screenRect();
            if (const auto clip = text->screenClipRect()) {
                if (!overlaps(r, *clip)) continue;
                const float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
                r = Rect{x0, y0, std::min(r.x + r.width, clip->x + clip->width) - x0,
                         std::min(r.y + r.height, clip->y + clip->height) - y0};
            }
            // Rectangles count y from the bottom and bitmap rows count from the top. In a 720 px
            // high picture a box from y 600 to 640 covers rows 80 to 120, and the margin of 2
            // makes that 78 to 122.
            const int top = img.height - static_cast<int>(std::ceil(r.y + r.height));
            const render_test::TextContrast c = render_test::textContrast(
                img, without, text->drawColor(), static_cast<int>(r.x) - 2, top - 2,
                static_cast<int>(std::ceil(r.x + r.width)) + 2, img.height - static_cast<int>(r.y) + 2);
            // Fewer letters than a glyph's worth: covered by a panel over it, or off screen.
            if (c.letters < 20) continue;
            ++read;
            EXPECT_GE(c.ratio(), 4.5f) << name << ": " << pathOf(text->sceneObject()) << " \"" << text->text
                                       << "\" L " << c.text << " on " << c.behind << ", " << c.ratio() << " : 1";
        }
        // Skipped texts raise no failure of their own, so a screen on which all of them were
        // skipped has to fail here.
        EXPECT_GT(read, 0) << name << ": no text measured";
        std::cout << "[ screen ] " << name << ": " << read << " texts read against what lies behind them\n";
    }

    // Declared before the session and so destroyed after it: the directory outlasts the store
    // opened in it.
    testing_storage::TempDir dir;
    std::unique_ptr<StoreSession> session;
    std::unique_ptr<UiDriver> ui;
    FontPtr font;
    fs::path shots;
};

TEST_P(MenuScreens, EveryTextFitsItsBoxAndEveryButtonIsInsideTheWindow) {
    h->scenes().loadScene(0);
    // A single step, so that the loading screen is measured before it hands over to the menu.
    h->step(); // the main menu is prepared in the background from the next frame on
    ASSERT_EQ(h->scene().name(), "LoadingScreen");
    checkScreen("loading", false);
    ASSERT_TRUE(h->stepUntil([this] { return h->scene().name() == "MainMenu"; }, 600));
    h->stepSeconds(1.5f, 0.1f);
    checkScreen("main_menu");
    click("btnCareer");
    ASSERT_EQ(MenuStateManager::Instance()->currentState(), &MenuStateManager::cupSelection);
    checkScreen("cup_list");
    // Every cup of the list on this screen, none left beyond its edges.
    const std::size_t cups = MenuData::read(SHIPPED).cups.size();
    EXPECT_GE(cups, 5u);
    // checkScreen passes over buttons that lie wholly outside the window, so a card pushed off the
    // screen would go unnoticed there. Here each cup is looked for by name and must be inside.
    for (std::size_t i = 1; i <= cups; ++i) {
        const std::string name = "Cup" + std::to_string(i);
        const SceneObject* card = findUiObject(name);
        ASSERT_TRUE(card && card->activeInHierarchy()) << name;
        const Rect r = screenRectOf(*card->getComponent<RectTransform>());
        EXPECT_GE(r.x, -1.0f) << name;
        EXPECT_GE(r.y, -1.0f) << name;
        EXPECT_LE(r.x + r.width, static_cast<float>(GetParam().width) + 1)
            << name << " reaches past the right edge";
        EXPECT_LE(r.y + r.height, static_cast<float>(GetParam().height) + 1) << name;
    }
    click("Cup1");
    ASSERT_EQ(MenuStateManager::Instance()->currentState(), &MenuStateManager::eventSelection);
    checkScreen("event_list");
    // Event2 is open without any medal, so a fresh store is enough to reach the camp.
    click("pnlCup1/Event2");
    ASSERT_EQ(MenuStateManager::Instance()->currentState(), &MenuStateManager::camp);
    checkScreen("camp");
    click("btnGarage");
    ASSERT_EQ(MenuStateManager::Instance()->currentState(), &MenuStateManager::garage);
    checkScreen("garage");
    // Every car of the catalogue on the garage's stage, with its name and figures.
    click("btnCar0");
    // The stage starts on car 0 and each further round moves one car to the right, so the arrow
    // has to follow the catalogue's order; the comparison of the title checks that it does.
    for (std::size_t i = 0; i < cardata::getCars().size(); ++i) {
        const Car& car = cardata::getCars()[i];
        SCOPED_TRACE(car.getFullName());
        if (i > 0) click("btnArrowR");
        const auto* title = findUiObject("txtCarHeader");
        ASSERT_TRUE(title && title->getComponent<Text>());
        EXPECT_EQ(title->getComponent<Text>()->text, car.getFullName());
        checkScreen("garage_" + car.carModel);
    }
}

// The first cup, open from the start, is the longest; its row walked to the end with the arrows
// shows its last tile wholly in the window, and every text there reads.
TEST_P(MenuScreens, TheLongestEventListScrolledToItsEndByTheKeys) {
    h->scenes().loadScene(0);
    ASSERT_TRUE(h->stepUntil([this] { return h->scene().name() == "MainMenu"; }, 600));
    h->stepSeconds(1.5f, 0.1f);
    click("btnCareer");
    click("Cup1");
    const MenuData menu = MenuData::read(SHIPPED);
    // Used as the number of presses below, which is only right for the first cup; the loop that
    // follows checks that no other cup is longer.
    const std::size_t tiles = menu.cups.front().events.size();
    for (const MenuCup& cup : menu.cups)
        EXPECT_LE(cup.events.size(), tiles) << cup.name << " is longer than the first cup";
    // The first press uses up one round to show the focus, so a row of ten takes ten presses: one
    // to show it and nine to move it.
    for (std::size_t i = 0; i < tiles; ++i) { // the first press shows the focus on the first tile
        ui->input().tap(Key::RightArrow);
        h->stepSeconds(0.3f, 0.1f);
    }
    h->stepSeconds(1.0f, 0.1f);
    const SceneObject* last = findUiObject(("pnlCup1/Event" + std::to_string(tiles)).c_str());
    ASSERT_TRUE(last);
    const auto* nav = h->scenes().findObjectOfType<FocusNavigator>();
    ASSERT_TRUE(nav && nav->focused());
    // Compared by address and not by name, as a tile of another cup may have the same name.
    EXPECT_EQ(&nav->focused()->sceneObject(), last) << "the arrows stop on the last tile";
    const Rect end = screenRectOf(*last->getComponent<RectTransform>());
    EXPECT_GE(end.x, -1.0f) << "the last tile lies left of the window";
    EXPECT_LE(end.x + end.width, static_cast<float>(GetParam().width) + 1) << "the last tile is cut off";
    checkScreen("event_list_end");
}

TEST_P(MenuScreens, TheProfileAndATutorialScreenFitTheWindow) {
    // Long figures: a high level, grouped experience and days of play time.
    XPlayerPrefs::SetInt(PersistentKeys::XP, 1234567);
    XPlayerPrefs::SetInt(PersistentKeys::NR_FINISH_LINE_REACHED, 1000);
    XPlayerPrefs::SetFloat(PersistentKeys::TOTAL_TIME, 719999);
    h->scenes().loadScene(0);
    ASSERT_TRUE(h->stepUntil([this] { return h->scene().name() == "MainMenu"; }, 600));
    h->stepSeconds(1.5f, 0.1f);
    click("btnProfile");
    checkScreen("profile");

    // The first launch's tutorial race, its first screen typed to the end.
    PlayerPrefs::deleteKey(PersistentKeys::FIRST_START);
    h->scenes().loadScene(0);
    ASSERT_TRUE(h->stepUntil([this] { return h->scene().name() == "Desert"; }, 600));
    // The button appears only when the text has been typed out, so waiting for it makes sure that
    // the whole text is measured and not the beginning of it.
    ASSERT_TRUE(h->stepUntil(
        [] {
            const SceneObject* next = findUiObject("pnlTutorial/btnContinue");
            return next && next->activeInHierarchy();
        },
        600, 0.05f));
    checkScreen("tutorial");
}

// The header's settings, the rebinding screen and the layout editor in each steering mode.
TEST_P(MenuScreens, TheSettingsScreensFitTheWindow) {
    h->scenes().loadScene(0);
    h->step();
    ASSERT_TRUE(h->stepUntil([this] { return h->scene().name() == "MainMenu"; }, 600));
    h->stepSeconds(1.5f, 0.1f);
    click("btnSettings");
    checkScreen("settings");
    click("btnKeyBindings");
    checkScreen("key_bindings");
    click("btnBindingsBack");
    // The mode has to be chosen before the editor is opened, as the editor shows the controls of
    // the current mode. btnLayoutOK leads back to the settings, where the next mode's button is.
    for (const char* mode : {"Accelerometer", "Joystick", "Arrows"}) {
        click(mode);
        click("btnLayoutEditor");
        checkScreen(std::string("layout_editor_") + mode);
        click("btnLayoutOK");
    }
}

TEST_P(MenuScreens, TheRaceScreenStartedFromTheCampFitsItsTexts) {
    h->scenes().loadScene(0);
    ASSERT_TRUE(h->stepUntil([this] { return h->scene().name() == "MainMenu"; }, 600));
    h->stepSeconds(1.5f, 0.1f);
    click("btnCareer");
    click("Cup1");
    click("pnlCup1/Event1");
    // In the camp this shared button is START; in the garage the same name would select or buy a
    // car.
    click("btnAction");
    ASSERT_TRUE(h->stepUntil([this] { return h->scene().name() == "Desert"; }, 600));
    h->stepSeconds(4.0f, 0.1f); // past the countdown: clock, gates, gear and speed show
    // checkScreen measures only what is there and would not miss a hidden display, so these three
    // are asked for by name.
    for (const char* path :
         {"HUD/panelGame/txtGates", "HUD/panelGame/txtGear", "HUD/panelGame/imgNextGate"}) {
        const SceneObject* o = findUiObject(path);
        EXPECT_TRUE(o && o->activeInHierarchy()) << path << " is not shown";
    }
    checkScreen("race");
}

/// Where the preview car lies on the screen: the box round its drawn vertices as the car view's
/// camera projects them.
std::optional<Rect> previewCarOnScreen() {
    const menu_carselect* screen = menu_carselect::Instance();
    // Without an open car screen, or without a car on it, there is nothing to measure and the
    // caller gets no rectangle.
    const SceneObject* car = screen ? screen->previewcar.get() : nullptr;
    if (!car) return std::nullopt;
    const Camera* view = nullptr;
    // rfind with position 0 tests whether the name of the camera's parent begins with "scene". If
    // several cameras match, the last one is used.
    for (Camera* c : Camera::allCameras())
        if (c->sceneObject().parent() && c->sceneObject().parent()->name().rfind("scene", 0) == 0) view = c;
    if (!view) return std::nullopt;
    // Starts inside out, so the first vertex sets both corners. If no mesh is drawn, lo stays
    // greater than hi, and that is how the empty case is recognised below.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const MeshRenderer* r : car->getComponentsInChildren<MeshRenderer>()) {
        if (!r->mesh || !r->isActiveAndEnabled()) continue;
        const Mat4& world = r->transform().localToWorld();
        for (const Vec3& p : r->mesh->positions) {
            // Each vertex goes from the mesh's space to the world and then to the screen; only x
            // and y enter the box, the depth is dropped.
            const Vec3 s = view->worldToScreenPoint(Vec3(world * Vec4(p, 1)));
            lo = glm::min(lo, Vec2(s));
            hi = glm::max(hi, Vec2(s));
        }
    }
    if (lo.x > hi.x) return std::nullopt;
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The camp's and the garage's buttons and panels stand round the car, not on it.
TEST_P(MenuScreens, TheCarScreensLeaveThePreviewCarInView) {
    h->scenes().loadScene(0);
    ASSERT_TRUE(h->stepUntil([this] { return h->scene().name() == "MainMenu"; }, 600));
    h->stepSeconds(1.5f, 0.1f);
    // An ASSERT in this lambda ends the lambda only, so one car without a preview does not keep
    // the following ones from being checked.
    auto checkClear = [this](const std::string& where) {
        const auto car = previewCarOnScreen();
        ASSERT_TRUE(car) << where << ": no preview car on screen";
        const Rect window{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
        EXPECT_TRUE(overlaps(*car, window)) << where;
        std::vector<const SceneObject*> widgets;
        for (const char* path : {"btnArrowL", "btnArrowR", "btnAction", "pnlCarInfo", "pnlColors",
                                 "pnlUpgradeWindow", "pnlDots"})
            if (const SceneObject* o = findUiObject(path); o && o->activeInHierarchy()) widgets.push_back(o);
        // The camp and the garage do not have to show all seven, but with fewer than five the
        // comparison would cover too little. A widget that is not shown cannot cover the car and
        // is not collected.
        EXPECT_GE(widgets.size(), 5u) << where;
        for (const SceneObject* o : widgets) {
            const Rect r = screenRectOf(*o->getComponent<RectTransform>());
            // The car counts as its whole bounding box, so a panel over an empty corner of that
            // box fails as well, while one that just touches its edge passes.
            EXPECT_FALSE(overlaps(r, *car))
                << where << ": " << o->name() << " (" << r.x << ", " << r.y << ", " << r.width << " x "
                << r.height << ") covers the car (" << car->x << ", " << car->y << ", " << car->width << " x "
                << car->height << ")";
        }
    };
    click("btnCareer");
    click("Cup1");
    click("pnlCup1/Event1");
    ASSERT_EQ(MenuStateManager::Instance()->currentState(), &MenuStateManager::camp);
    checkClear("camp");
    click("btnGarage");
    click("btnCar0");
    for (std::size_t i = 0; i < cardata::getCars().size(); ++i) {
        if (i > 0) click("btnArrowR");
        checkClear("garage, " + cardata::getCars()[i].getFullName());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuScreens,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{2400, 1080}),
                         [](const auto& param) {
                             // Gives the test names an ending such as 1280x720. Only letters,
                             // digits and underscores are allowed there, and each size needs its
                             // own ending.
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

} // namespace
