// tests/game/scenes/ghost_choice_test.cpp — the camp's ghosts choice in the menu built from the
// shipped data, played with a finger: what an event offers, the order of choosing, the garage.
#include "engine/physics/physics_world.h"
#include "engine/storage/store_session.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/events/build_numbers.h"
#include "game/ghosts/ghost_choice.h"
#include "game/ghosts/ghost_exchange.h"
#include "game/ghosts/ghost_file.h"
#include "game/progression/persistent_keys.h"
#include "game/scenes/build_list.h"
#include "tests/support/game/shipped_menu_fixture.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::findUiObject;

constexpr const char* TYPE = "Time Challenge";
constexpr const char* EVENT = "Dune Sprint"; // Desert layout 0, the first event of the first cup

class GhostChoiceTest : public ShippedMenuTest {
protected:
    // A run of the event's layout: from its start point through every gate, 10 m a second.
    static std::vector<PositionAndRotation> runOfTheLayout(float sideways) {
        const std::optional<GhostExchange::LayoutShape> layout = GhostChoice::layoutOf(static_cast<int>(BuildNumbers::Map::Desert), 0);
        EXPECT_TRUE(layout);
        std::vector<PositionAndRotation> run;
        engine::Vec3 at = layout ? layout->spawn : engine::Vec3(0);
        for (const engine::Vec3& gate : layout ? layout->gates : std::vector<engine::Vec3>{}) {
            const engine::Vec3 to = gate + engine::Vec3(sideways, 0, 0);
            const int steps = std::max(1, static_cast<int>(glm::distance(at, to) / 10));
            for (int k = 1; k <= steps; ++k)
                run.emplace_back(at + (to - at) * (static_cast<float>(k) / static_cast<float>(steps)),
                                 engine::identityQuat());
            at = to;
        }
        return run;
    }
    static std::vector<std::string> chosenNames() {
        std::vector<std::string> out;
        if (const auto* c = GhostChoice::chosenFor(TYPE, EVENT))
            for (const GhostChoice::Entry& e : *c) out.push_back(e.name);
        return out;
    }
};

} // namespace

TEST_F(GhostChoiceTest, TheCampOffersTheEventsGhostsAndRacesThemInTheOrderChosen) {
    const fs::path data = dir.path();
    ASSERT_TRUE(GhostFile::write((data / (std::string(TYPE) + EVENT + ".gd")).string(), runOfTheLayout(0)));
    ASSERT_TRUE(GhostExchange::storeLastRun(data, TYPE, EVENT, runOfTheLayout(1)));
    fs::create_directories(data / "imports");
    ASSERT_TRUE(GhostFile::write((data / "imports" / "Ann.gd").string(), runOfTheLayout(2)));
    // Another layout's run and a broken file: neither is offered; the broken one is named.
    std::vector<PositionAndRotation> elsewhere = runOfTheLayout(0);
    for (PositionAndRotation& p : elsewhere) p.position.x += 500;
    ASSERT_TRUE(GhostFile::write((data / "imports" / "Far.gd").string(), elsewhere));
    std::ofstream(data / "imports" / "Broken.gd") << "not a ghost";

    click("btnCareer");
    harness->stepSeconds(1.5f);
    click("Cup1");
    click("pnlCup1/Event1");
    harness->step(2);
    ASSERT_TRUE(shown("pnlGhosts"));
    EXPECT_EQ(text("pnlGhosts/btnGhost0"), "1  Best run") << "the best run is on by default";
    EXPECT_EQ(text("pnlGhosts/btnGhost1"), "-  Last run");
    EXPECT_EQ(text("pnlGhosts/btnGhost2"), "-  Ann");
    EXPECT_FALSE(shown("pnlGhosts/btnGhost3"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "ghosts: imported ghost Broken.gd is refused"));
    EXPECT_EQ(chosenNames(), std::vector<std::string>{"Best run"});

    // Off and on again moves the best run behind the ones chosen meanwhile.
    click("pnlGhosts/btnGhost2");
    click("pnlGhosts/btnGhost0");
    click("pnlGhosts/btnGhost1");
    click("pnlGhosts/btnGhost0");
    EXPECT_EQ(chosenNames(), (std::vector<std::string>{"Ann", "Last run", "Best run"}));
    EXPECT_EQ(text("pnlGhosts/btnGhost0"), "3  Best run");
    EXPECT_EQ(text("pnlGhosts/btnGhost2"), "1  Ann");

    // The garage shares the car screen but races nothing.
    click("btnBack");
    click("btnGarage");
    harness->step(2);
    EXPECT_FALSE(shown("pnlGhosts"));
}
