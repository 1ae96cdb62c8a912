// tests/e2e/window_lighting_test.cpp — at the start of every raced layout the car and the first gate
// read against what lies behind them: neither is a dark silhouette, and each differs in brightness
// from its background; and every race text keeps 4.5 : 1 against what lies around its letters, at the
// start and, on the bright maps, while driving. Each object's pixels are found by drawing the frame
// with and without it; the figures are printed and the frames saved as light_<Map>_<layout>.png.
#include "game/scenes/race_dressing.h"
#include "tests/support/gl_fixture.h"

#include "engine/physics/physics_world.h"
#include "engine/render/bitmap.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/in_game_ui.h"
#include "game/race/run_splits.h"
#include "game/race/timer.h"
#include "engine/ui/image.h"
#include "tests/support/input_driver.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using render_test::GlTest;

namespace {

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(const Color& c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

struct Reading {
    int pixels = 0;
    /// Share of the object's pixels at 3 : 1 or more against the pixel behind them: its edges,
    /// trims and lamps that let the eye find it.
    float distinct = 0;
    float object = 0, background = 0; ///< mean relative luminance, 0..1
    [[nodiscard]] float contrast() const {
        return (std::max(object, background) + 0.05f) / (std::min(object, background) + 0.05f);
    }
};

/// The pixels `with` and `without` differ in belong to the object.
Reading compare(const Bitmap& with, const Bitmap& without) {
    Reading r;
    double obj = 0, bg = 0;
    int distinct = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const Color a = with.pixel(x, y), b = without.pixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.08f) continue;
            const float la = luminance(a), lb = luminance(b);
            obj += la;
            bg += lb;
            if ((std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f) >= 3) ++distinct;
            ++r.pixels;
        }
    if (r.pixels > 0) {
        r.object = static_cast<float>(obj / r.pixels);
        r.background = static_cast<float>(bg / r.pixels);
        r.distinct = static_cast<float>(distinct) / static_cast<float>(r.pixels);
    }
    return r;
}

SceneObject* firstGate(Scene& scene) {
    for (const auto& o : scene.objects())
        if (auto* g = o->getComponent<checkpointcollider>();
            g && g->checkpointnumber == 1 && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

// Every layout an event races on (the tutorial's is Desert's third).
const std::pair<const char*, int> STARTS[] = {
    {"Alps", 0},       {"Alps", 1},       {"Desert", 0},       {"Desert", 1},     {"Desert", 2},
    {"DesertValley", 0}, {"DesertValley", 1}, {"Ice", 0},      {"Ice", 1},        {"Island", 0},
    {"Island", 1},     {"Jungle", 0},     {"Jungle", 1},       {"Mountains", 0},  {"Mountains", 1},
    {"Racetrack", 0},  {"Racetrack", 1},  {"Saltdesert", 0},   {"Saltdesert", 1}, {"Stone", 0},
    {"Stone", 1},      {"Woods", 0},      {"Woods", 1}};

class WindowLighting : public GlTest, public ::testing::WithParamInterface<std::pair<const char*, int>> {
protected:
    void expectTextsRead(const std::vector<Text*>& texts, const std::string& frameName);
};

// A silhouette is an object far darker than anything lit: below 0.05 of white it shows no shape.
// The car's canvas top is dark paint, so its mean stays low even when it is well lit.
constexpr float DARKEST = 0.05f;
constexpr float LEAST_CONTRAST = 1.3f;
constexpr float LEAST_DISTINCT = 0.25f;

TEST_P(WindowLighting, TheCarAndTheFirstGateReadAgainstTheirBackground) {
    const auto [map, layout] = GetParam();
    QualitySettings::setQualityLevel(QualitySettings::indexOf("BatterySafer"));
    h->app().addSubsystem(std::make_unique<PhysicsWorld>());
    ASSERT_TRUE(loadWindowRace(h->app(), map, layout)) << "content folder: $VAROK_CONTENT_DIR";
    h->stepSeconds(2.0f, 0.1f);
    h->step(1, 0.0f);
    const Bitmap picture = frame();
    ASSERT_TRUE(writePng(tempPath("light_" + std::string(map) + "_" + std::to_string(layout) + ".png"), picture));

    SceneObject* gate = firstGate(h->scene());
    SceneObject* car = carloader::getSpawnedCar();
    ASSERT_TRUE(gate && car);
    gate->setActive(false);
    h->step(1, 0.0f);
    const Reading g = compare(picture, frame());
    gate->setActive(true);
    car->setActive(false);
    h->step(1, 0.0f);
    const Reading c = compare(picture, frame());

    std::printf("| %-12s %d | car %6d px L %.3f on %.3f %.2f:1, %3.0f%% >= 3:1 | gate %6d px L %.3f on %.3f "
                "%.2f:1, %3.0f%% >= 3:1 |\n",
                map, layout, c.pixels, c.object, c.background, c.contrast(), c.distinct * 100, g.pixels, g.object,
                g.background, g.contrast(), g.distinct * 100);
    ASSERT_GT(g.pixels, 50) << "the first gate is not in the start frame";
    EXPECT_GT(g.object, DARKEST) << "the gate is a dark silhouette";
    EXPECT_GE(g.distinct, LEAST_DISTINCT) << "the gate melts into its background";
    // A layout that starts in the driver's seat, or on a tutorial's own camera, shows no car.
    if (c.pixels < 2000) return;
    EXPECT_GT(c.object, DARKEST) << "the car is a dark silhouette";
    EXPECT_GE(c.contrast(), LEAST_CONTRAST) << "the car melts into its background";
}

/// Every text of the race screen, shown with what a race puts in it: the gap to a ghost behind,
/// a split, a missed gate's message.
std::vector<Text*> raceTexts(Scene& scene) {
    SceneObject* game = nullptr;
    for (const auto& o : scene.objects())
        if (o->name() == "panelGame") game = o.get();
    if (!game) return {};
    if (SceneObject* gap = game->find("txtDistanceToGhost"))
        if (auto* t = gap->getComponent<Text>()) {
            t->setEnabled(true);
            t->text = RunSplits::signedTime(1.01f);
            t->color = RunSplits::colorFor(1.01f);
        }
    if (SceneObject* split = game->find("panelSplit")) {
        split->setActive(true);
        if (SceneObject* o = split->find("txtSplit"))
            if (auto* t = o->getComponent<Text>()) {
                t->text = RunSplits::signedTime(0.39f);
                t->color = RunSplits::colorFor(0.39f);
            }
        if (SceneObject* o = split->find("txtSplitSegment"))
            if (auto* t = o->getComponent<Text>()) {
                t->text = RunSplits::signedTime(-0.12f);
                t->color = RunSplits::colorFor(-0.12f);
            }
    }
    for (const auto& o : scene.objects())
        if (auto* ui = o->getComponent<InGameUI>()) ui->showRedPointMessage("Previous checkpoint was missing");
    std::vector<Text*> texts;
    for (const char* path : {"time", "txtSpeed", "txtGear", "txtGates", "txtDistanceToGhost", "panelSplit/txtSplit",
                             "panelSplit/txtSplitSegment", "messageBox/Text"})
        if (SceneObject* o = game->find(path))
            if (auto* t = o->getComponent<Text>()) texts.push_back(t);
    return texts;
}

constexpr float TEXT_CONTRAST = 4.5f;

/// Each text's letters against their surroundings in the frame drawn now.
void WindowLighting::expectTextsRead(const std::vector<Text*>& texts, const std::string& frameName) {
    h->step(1, 0.0f);
    const Bitmap picture = frame();
    for (Text* t : texts) {
        const Color color = t->drawColor();
        t->color.a = 0; // its letters and edge go, its plate stays
        h->step(1, 0.0f);
        const render_test::TextContrast r = render_test::textContrast(picture, frame(), color, 0, 0, picture.width,
                                                                      picture.height);
        t->color.a = color.a;
        const std::string name = t->sceneObject().name() == "Text" ? t->sceneObject().parent()->name()
                                                                   : t->sceneObject().name();
        std::printf("| %-24s %-22s \"%s\" %5d px L %.3f on %.3f %.2f:1\n", frameName.c_str(), name.c_str(),
                    t->text.c_str(), r.letters, r.text, r.behind, r.ratio());
        EXPECT_GT(r.letters, 30) << name << " shows no letters in " << frameName;
        EXPECT_GE(r.ratio(), TEXT_CONTRAST) << name << " \"" << t->text << "\" in " << frameName;
    }
    h->step(1, 0.0f);
}

TEST_P(WindowLighting, RaceTextsReadOverWhatLiesBehindThem) {
    const auto [map, layout] = GetParam();
    if (std::string(map) == "Desert" && layout == 2) GTEST_SKIP() << "the tutorial's screens cover its start";
    QualitySettings::setQualityLevel(QualitySettings::indexOf("BatterySafer"));
    h->app().addSubsystem(std::make_unique<PhysicsWorld>());
    ASSERT_TRUE(loadWindowRace(h->app(), map, layout)) << "content folder: $VAROK_CONTENT_DIR";
    InputDriver keys(*h);
    h->stepSeconds(2.0f, 0.1f);
    const std::vector<Text*> texts = raceTexts(h->scene());
    ASSERT_EQ(texts.size(), 8u);
    const std::string start = std::string(map) + " " + std::to_string(layout) + " start";
    expectTextsRead(texts, start);
    // The bright maps again under way, the view moving over snow, ice and salt.
    const std::string bright = map;
    if (bright != "Ice" && bright != "Alps" && bright != "Saltdesert") return;
    keys.press(Key::UpArrow);
    h->stepSeconds(4.0f, 0.05f);
    raceTexts(h->scene());
    expectTextsRead(texts, std::string(map) + " " + std::to_string(layout) + " driving");
    keys.release(Key::UpArrow);
}

// The career's first event driven through gate 1, then into gate 3: the car is put back at gate 1
// and the view cuts to black with the caption, which reads over the returning view. The frames are
// saved as missed_gate_cut.png and missed_gate_back.png.
TEST_F(WindowLighting, AMissedGateCutsToBlackWithItsCaptionAndFadesBack) {
    QualitySettings::setQualityLevel(QualitySettings::indexOf("BatterySafer"));
    h->app().addSubsystem(std::make_unique<PhysicsWorld>());
    ASSERT_TRUE(loadWindowRace(h->app(), "Desert", 0)) << "content folder: $VAROK_CONTENT_DIR";
    InputDriver keys(*h);
    h->stepSeconds(3.5f, 0.1f);
    keys.press(Key::UpArrow);
    ASSERT_TRUE(h->stepUntil([] { return timer::getCurrentCheckpointToUnlock() == 2; }, 600, 0.05f));
    keys.release(Key::UpArrow);
    SceneObject* car = carloader::getSpawnedCar();
    SceneObject* third = nullptr;
    for (const auto& o : h->scene().objects())
        if (auto* g = o->getComponent<checkpointcollider>(); g && g->checkpointnumber == 3) third = o.get();
    ASSERT_TRUE(car && third);
    car->transform().setPosition(third->transform().position() + Vec3(0, 0.5f, 0));
    InGameUI* ui = InGameUI::Instance();
    ASSERT_TRUE(ui);
    ASSERT_TRUE(h->stepUntil([ui] { return ui->imgRespawnCut && ui->imgRespawnCut->sceneObject().activeInHierarchy(); },
                             100, 0.02f));
    ASSERT_TRUE(ui->txtRespawnCut);
    EXPECT_EQ(ui->txtRespawnCut->text, "Back to gate 1");
    h->step(1, 0.0f);
    ASSERT_TRUE(writePng(tempPath("missed_gate_cut.png"), frame()));
    h->stepSeconds(0.3f, 0.05f); // the view shows through the black, the caption still whole
    ASSERT_TRUE(writePng(tempPath("missed_gate_back.png"), frame()));
    // The fade sets the caption's alpha every frame: it is switched off to draw the frame without it.
    Text& caption = *ui->txtRespawnCut;
    const Color color = caption.drawColor();
    ASSERT_GT(color.a, 0.99f);
    h->step(1, 0.0f);
    const Bitmap with = frame();
    caption.setEnabled(false);
    h->step(1, 0.0f);
    const render_test::TextContrast c = render_test::textContrast(with, frame(), color, 0, 0, with.width, with.height);
    caption.setEnabled(true);
    std::printf("| missed gate caption \"%s\" %d px L %.3f on %.3f %.2f:1\n", caption.text.c_str(), c.letters, c.text,
                c.behind, c.ratio());
    EXPECT_GT(c.letters, 30);
    EXPECT_GE(c.ratio(), TEXT_CONTRAST) << "the caption over the returning view";
    EXPECT_EQ(timer::getCurrentCheckpointToUnlock(), 2) << "gate 2 is still the one to pass";
}

INSTANTIATE_TEST_SUITE_P(EveryEventStart, WindowLighting, ::testing::ValuesIn(STARTS), [](const auto& info) {
    return std::string(info.param.first) + std::to_string(info.param.second);
});

} // namespace
