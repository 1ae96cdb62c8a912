// tests/e2e/window_race_render_test.cpp — the race on the test map as the window shows it.
#include "game/scenes/race_dressing.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/input_driver.h"

#include "engine/physics/physics_world.h"
#include "engine/render/bitmap.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/store_session.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/framework/menu_pause.h"
#include "game/ghosts/ghost_file.h"
#include "game/ghosts/ghosts.h"
#include "game/race/carloader.h"
#include "tests/support/temp_dir.h"

#include "engine/core/contrast.h"
#include "game/driving/driving_extensions.h"
#include "game/race/in_game_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using render_test::GlTest;
using render_test::imageDifference;

namespace {
bool isSkyBlue(const Color& c) {
    return c.b > c.r + 0.1f && c.b > c.g;
}

// A finger taps the sky and lifts: a phone's player, for whom the on-screen controls show.
void touchTheSky(Harness& h) {
    InputDriver finger(h);
    finger.touchBegin(9001, Vec2(640, 600));
    h.step(1, 0.1f);
    finger.touchEnd(9001, Vec2(640, 600));
    h.step(1, 0.1f);
}
} // namespace

TEST_F(GlTest, TheTestMapRaceShowsSkyGroundAndTheRunningClock) {
    // The renderer draws what physics moved: in the window it comes after physics, here the
    // frame is still at rest (no step of time), so the order does not matter.
    h->app().addSubsystem(std::make_unique<PhysicsWorld>());
    ASSERT_TRUE(loadWindowRace(h->app(), "Desert", 0)) << "content folder: $VAROK_CONTENT_DIR";
    h->stepSeconds(4.5f, 0.1f); // past the countdown: the clock runs
    Text* time = raceTimeText(h->scene());
    ASSERT_TRUE(time);
    EXPECT_NE(time->text, "0:00.00") << "the clock does not run";

    h->step(1, 0.0f); // a frame without time passing, twice: only the text differs
    const Bitmap with = frame();
    ASSERT_EQ(with.width, 1280);
    ASSERT_EQ(with.height, 720);
    ASSERT_TRUE(writePng(tempPath("window_race.png"), with));
    EXPECT_TRUE(isSkyBlue(with.average(0, 0, 1280, 30))) << "no sky at the top";
    EXPECT_FALSE(isSkyBlue(with.average(0, 690, 1280, 30))) << "no ground at the bottom";

    time->color.a = 0; // its letters go; its plate, which reaches past the box, stays
    h->step(1, 0.0f);
    const Bitmap without = frame();
    const Rect r = time->screenRect();
    const int x = static_cast<int>(r.x), y = 720 - static_cast<int>(r.y + r.height);
    const int w = static_cast<int>(r.width), hgt = static_cast<int>(r.height);
    ASSERT_GT(w, 100);
    int changed = 0, changedOutside = 0;
    for (int py = 0; py < 720; ++py)
        for (int px = 0; px < 1280; ++px) {
            const Color a = with.pixel(px, py), b = without.pixel(px, py);
            const bool differs = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.3f;
            const bool inside = px >= x && px < x + w && py >= y && py < y + hgt;
            (inside ? changed : changedOutside) += differs;
        }
    EXPECT_GT(changed, w * hgt / 50) << "the time text is not drawn in its box";
    EXPECT_EQ(changedOutside, 0) << "the time text drew outside its box";
    EXPECT_GT(imageDifference(with, without), 0.0f);
}

// A stored run drives a see-through car ahead of the player's, drawn in the frame.
TEST_F(GlTest, TheStoredRunDrivesASeeThroughGhostCar) {
    testing_storage::TempDir dir;
    StoreSession session(dir.path());
    h->app().addSubsystem(std::make_unique<PhysicsWorld>());
    ASSERT_TRUE(loadWindowRace(h->app(), "Desert", 0));
    h->step(1, 0.1f);
    Ghosts* ghosts = Ghosts::Instance();
    const SceneObject* car = carloader::getSpawnedCar();
    ASSERT_TRUE(ghosts && car);
    EXPECT_TRUE(ghosts->noRecordedGhostfound());
    // A run straight ahead of the start, 6 m a second; the restart reads it as the new attempt's ghost.
    const Vec3 start = car->transform().position(), ahead = car->transform().forward();
    std::vector<PositionAndRotation> run;
    for (int k = 1; k <= 30; ++k)
        run.emplace_back(start + ahead * (6.0f * static_cast<float>(k)), car->transform().rotation());
    ASSERT_TRUE(GhostFile::write(ghosts->getGhostPath(), run));
    MenuPause::Instance()->restartChallenge();
    h->stepSeconds(3.5f, 0.1f); // the countdown, then a second of the ghost's run
    ASSERT_EQ(ghosts->storedRunLength(), run.size());
    SceneObject* ghost = ghosts->Ghost();
    ASSERT_TRUE(ghost);
    const auto looks = ghost->getComponentsInChildren<MeshRenderer>();
    ASSERT_FALSE(looks.empty()) << "the ghost car has no look";
    for (const MeshRenderer* r : looks) {
        ASSERT_TRUE(r->material);
        EXPECT_EQ(r->material->shading, MaterialShading::Transparent);
        EXPECT_LT(r->material->color.a, 1.0f);
        EXPECT_FALSE(r->castShadows);
    }
    EXPECT_GT(glm::dot(ghost->transform().position() - start, ahead), 2.0f) << "the ghost is not on its way";

    h->step(1, 0.0f);
    const Bitmap with = frame();
    ASSERT_TRUE(writePng(tempPath("window_ghost.png"), with));
    ghost->setActive(false);
    h->step(1, 0.0f);
    const Bitmap without = frame();
    EXPECT_GT(imageDifference(with, without), 0.0005f) << "the ghost car is not drawn";
}

namespace {

/// The widget's rectangle in image pixels (row 0 at the top), shrunk by `inset`.
struct PixelRect {
    int x, y, w, h;
};
PixelRect pixelsOf(const Graphic& g, int imageHeight, int inset = 0) {
    const Rect r = g.screenRect();
    return {static_cast<int>(r.x) + inset, imageHeight - static_cast<int>(r.y + r.height) + inset,
            static_cast<int>(r.width) - 2 * inset, static_cast<int>(r.height) - 2 * inset};
}

Graphic* graphicAt(Scene& scene, const char* path) {
    for (const auto& o : scene.objects())
        if (auto* g = o->getComponent<Graphic>()) {
            std::string full = o->name();
            for (const SceneObject* p = o->parent(); p; p = p->parent())
                full = p->name() + "/" + full;
            if (full == path) return g;
        }
    return nullptr;
}

/// A picture has light and dark parts where it lies; a plain or a white box has not.
void expectPicture(const Bitmap& f, const Graphic* g, const char* path) {
    ASSERT_TRUE(g) << path;
    const PixelRect r = pixelsOf(*g, f.height);
    ASSERT_GT(r.w * r.h, 100) << path;
    double sum = 0, sum2 = 0;
    int white = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const Color c = f.pixel(x, y);
            const double l = relativeLuminance(c);
            sum += l;
            sum2 += l * l;
            white += c.r > 0.92f && c.g > 0.92f && c.b > 0.92f;
        }
    const double n = r.w * r.h, mean = sum / n, spread = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
    EXPECT_GT(spread, 0.08) << path << " draws as a plain box";
    EXPECT_LT(white / n, 0.5) << path << " draws as a white box";
}

} // namespace

// The race screen's lamps, bars, pedals and buttons are drawn as pictures (shapes with light
// and dark parts), not as plain boxes; and the race clock shows once.
TEST_F(GlTest, TheRaceScreenDrawsItsPicturesAndOneClock) {
    h->app().addSubsystem(std::make_unique<PhysicsWorld>());
    ASSERT_TRUE(loadWindowRace(h->app(), "Desert", 0));
    touchTheSky(*h);
    h->stepSeconds(4.5f, 0.1f);
    InGameUI::Instance()->enableRespawnButton(true);
    h->step(1, 0.0f);
    const Bitmap f = frame();
    ASSERT_TRUE(writePng(tempPath("window_race_hud.png"), f));
    for (const char* path :
         {"HUD/panelGame/imgWarningEngine", "HUD/panelGame/imgWarningOil", "HUD/panelGame/damageBar",
          "HUD/panelGame/btnPause", "HUD/panelGame/btnChangeCamera", "HUD/panelGame/btnRespawn",
          "TouchControls/pedalThrottle/Released", "TouchControls/pedalBrake/Released"})
        expectPicture(f, graphicAt(h->scene(), path), path);
    const Text* clock = raceTimeText(h->scene());
    ASSERT_TRUE(clock);
    EXPECT_TRUE(clock->isDrawn());
    EXPECT_EQ(clock->sceneObject().name(), "time");
    int clocks = 0;
    for (const auto& o : h->scene().objects())
        if (auto* t = o->getComponent<Text>(); t && t->isDrawn() && t->text == clock->text) ++clocks;
    EXPECT_EQ(clocks, 1) << "the race clock shows more than once";
}

// On each of the three message colours the box keeps the colour and its text reads at 4.5 : 1
// or better, measured on the drawn pixels (relative luminance of the glyphs' core against the box).
TEST_F(GlTest, MessageTextReadsOnEveryMessageColour) {
    h->app().addSubsystem(std::make_unique<PhysicsWorld>());
    ASSERT_TRUE(loadWindowRace(h->app(), "Desert", 0));
    h->stepSeconds(4.5f, 0.1f);
    InGameUI& ui = *InGameUI::Instance();
    Graphic* box = graphicAt(h->scene(), "HUD/panelGame/messageBox");
    ASSERT_TRUE(box);
    const std::pair<const char*, Color> colours[] = {
        {"green", ui.greenMessage}, {"red", ui.redMessage}, {"neutral", ui.neutralMessage}};
    for (const auto& [name, colour] : colours) {
        ui.showPointMessage("Previous checkpoint was missing", colour);
        h->step(1, 0.0f);
        const Bitmap f = frame();
        ASSERT_TRUE(writePng(tempPath(std::string("window_message_") + name + ".png"), f));
        const PixelRect r = pixelsOf(*box, f.height, 8); // inside the rounded corners
        std::vector<float> lum;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                lum.push_back(relativeLuminance(f.pixel(x, y)));
        // The box is what most of it shows; it is the rules' colour.
        std::vector<float> sorted = lum;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        const float boxLum = sorted[sorted.size() / 2];
        EXPECT_NEAR(boxLum, relativeLuminance(colour), 0.01f) << name << ": the box lost its colour";
        std::vector<float> glyph;
        for (float l : lum)
            if (std::abs(l - boxLum) > 0.03f) glyph.push_back(l);
        ASSERT_GT(glyph.size(), 400u) << name << ": no text drawn";
        // The core of the strokes: the fifth of the glyph pixels farthest from the box.
        std::sort(glyph.begin(), glyph.end(),
                  [boxLum](float a, float b) { return std::abs(a - boxLum) > std::abs(b - boxLum); });
        const float textLum = glyph[glyph.size() / 5];
        const float ratio = (std::max(textLum, boxLum) + 0.05f) / (std::min(textLum, boxLum) + 0.05f);
        EXPECT_GE(ratio, 4.5f) << name << ": text luminance " << textLum << " on " << boxLum;
        std::printf("message on %s: contrast %.2f : 1\n", name, ratio);
    }
}

// The joystick and buttons modes draw their own controls as pictures: rings with knobs, arrows.
TEST_F(GlTest, TheOnScreenControlsOfEachSteeringModeDrawAsPictures) {
    struct ModeReset {
        ~ModeReset() { DrivingExtensions::Inputmode = DrivingExtensions::Steeringmode::Accelerometer; }
    } reset;
    h->app().addSubsystem(std::make_unique<PhysicsWorld>());
    const std::pair<DrivingExtensions::Steeringmode, std::vector<const char*>> modes[] = {
        {DrivingExtensions::Steeringmode::Joystick,
         {"TouchControls/joystickUI/leftJoystick", "TouchControls/joystickUI/rightJoystick/Knob"}},
        {DrivingExtensions::Steeringmode::Buttons,
         {"TouchControls/ButtonsUI/btnLeft", "TouchControls/ButtonsUI/btnRight",
          "TouchControls/ButtonsUI/btnGas", "TouchControls/ButtonsUI/btnBrake"}}};
    for (const auto& [mode, paths] : modes) {
        DrivingExtensions::Inputmode = mode;
        ASSERT_TRUE(loadWindowRace(h->app(), "Desert", 0));
        touchTheSky(*h);
        h->stepSeconds(4.5f, 0.1f);
        h->step(1, 0.0f);
        const Bitmap f = frame();
        ASSERT_TRUE(
            writePng(tempPath("window_controls_" + std::to_string(static_cast<int>(mode)) + ".png"), f));
        for (const char* path : paths)
            expectPicture(f, graphicAt(h->scene(), path), path);
    }
}
