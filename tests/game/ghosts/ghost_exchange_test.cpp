// tests/game/ghosts/ghost_exchange_test.cpp
#include "game/ghosts/ghost_exchange.h"

#include "engine/core/log.h"
#include "game/ghosts/ghost_choice.h"
#include "game/ghosts/ghost_graph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::LogLevel;
using GhostExchange::LayoutShape;

namespace {

// A layout along +x: start at the origin, gates at 100 m and 200 m.
const LayoutShape STRAIGHT{"Test layout 0", engine::Vec3(0), {engine::Vec3(100, 0, 0), engine::Vec3(200, 0, 0)}};
// Same start, gates off to the side: another layout of the same map.
const LayoutShape SIDEWAYS{"Test layout 1", engine::Vec3(0), {engine::Vec3(0, 0, 100), engine::Vec3(0, 0, 200)}};

// One sample a second at `speed` m/s along `dir`, starting 1 s after the start.
std::vector<PositionAndRotation> drive(engine::Vec3 dir, float speed, int seconds, engine::Vec3 from = engine::Vec3(0)) {
    // The start itself is no sample: the first one lies `speed` metres along from `from`. At 20
    // m/s for 12 seconds the run covers x = 20 to 240, with samples exactly at 100 (k = 5) and 200
    // (k = 10).
    std::vector<PositionAndRotation> out;
    for (int k = 1; k <= seconds; ++k) {
        const engine::Vec3 p = from + dir * (speed * static_cast<float>(k));
        out.emplace_back(SerializableVector3(p.x, p.y, p.z), SerializableQuaternion(0, 0, 0, 1));
    }
    return out;
}

// Gives each test its own data folder, holding one ghost of the player's, and an `outside_` folder
// for files that come from elsewhere.
class GhostExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time out of
        // each other's folders.
        dir_ = fs::temp_directory_path() / ("varok_ghost_exchange_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process that died before TearDown may have left a folder under the same id.
        fs::remove_all(dir_);
        data_ = dir_ / "data";
        outside_ = dir_ / "outside";
        fs::create_directories(data_);
        fs::create_directories(outside_);
        // The player's own ghost, which nothing here may touch.
        own_ = data_ / "Time ChallengeOwn.gd";
        put(own_, GhostGraph::encode(drive(engine::Vec3(1, 0, 0), 20, 12)));
        // Taken right after the write, so a test can compare the file byte for byte once it has
        // run its imports.
        ownBytes_ = bytes(own_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void put(const fs::path& p, const std::vector<std::uint8_t>& b) {
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // A file that cannot be opened reads as an empty string, so a comparison means something only
    // once the file is known to exist.
    static std::string bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Encodes the run as a ghost file in `outside_`, replacing one of the same name, and returns
    // its path for the import.
    fs::path file(const std::string& name, const std::vector<PositionAndRotation>& run) const {
        const fs::path p = outside_ / name;
        put(p, GhostGraph::encode(run));
        return p;
    }

    fs::path dir_, data_, outside_;
    fs::path own_;
    std::string ownBytes_;
    engine::ScopedLogCapture log_;
};

} // namespace

// layoutMismatch answers with a reason, which is empty when the run belongs to the layout. Each
// wrong run breaks one condition: where it starts, which gates it passes, how far it gets or in
// what order.
TEST(GhostLayoutCheck, ARunBelongsToTheLayoutItStartsOnAndWhoseGatesItPassesInOrder) {
    struct Case {
        const char* what;
        std::vector<PositionAndRotation> run;
        bool belongs;
    };
    // Round gate 1 to gate 2 first, then back through gate 1.
    std::vector<PositionAndRotation> outOfOrder;
    // On the way out this run crosses x = 100 at z = 60, well to the side of gate 1. It reaches
    // gate 2 next and meets gate 1 on the way back, so both gates are touched but in the wrong
    // order.
    for (const engine::Vec3 p : {engine::Vec3(10, 0, 30), engine::Vec3(60, 0, 60), engine::Vec3(120, 0, 60),
                                 engine::Vec3(200, 0, 0), engine::Vec3(150, 0, 0), engine::Vec3(100, 0, 0),
                                 engine::Vec3(50, 0, 0)})
        outOfOrder.emplace_back(SerializableVector3(p.x, p.y, p.z), SerializableQuaternion(0, 0, 0, 1));
    // The numbers decide the cases: 35 m/s gives samples at 70 and 105 around gate 1 and at 175
    // and 210 around gate 2, while 20 m/s for 7 seconds ends at 140 m, short of the gate at 200 m.
    const Case cases[] = {
        {"driven on it", drive(engine::Vec3(1, 0, 0), 20, 12), true},
        // 35 m between samples: the gates lie between two of them, not on either.
        {"fast, samples far apart", drive(engine::Vec3(1, 0, 0), 35, 7), true},
        {"another layout's gates", drive(engine::Vec3(0, 0, 1), 20, 12), false},
        {"starts elsewhere", drive(engine::Vec3(1, 0, 0), 20, 12, engine::Vec3(0, 0, -300)), false},
        {"stops before the last gate", drive(engine::Vec3(1, 0, 0), 20, 7), false},
        {"gates out of order", outOfOrder, false},
        {"no samples", {}, false},
    };
    for (const Case& c : cases) {
        const std::string why = GhostExchange::layoutMismatch(c.run, STRAIGHT);
        EXPECT_EQ(why.empty(), c.belongs) << c.what << ": " << why;
    }
    // The reason has to name the layout that was asked for, so that a player can tell which one
    // the run failed.
    EXPECT_NE(GhostExchange::layoutMismatch(drive(engine::Vec3(1, 0, 0), 20, 12), SIDEWAYS).find("Test layout 1"),
              std::string::npos);
}

TEST(GhostNames, ANameFromOutsideNeverLeavesItsFolder) {
    // Leading dots go first, then separators and colons turn into underscores: "../../etc/passwd"
    // loses its first two dots and the rest becomes "_.._etc_passwd". Dots further in may stay,
    // because without a separator they no longer climb a folder. A name of nothing but dots falls
    // back to "ghost".
    const std::pair<const char*, const char*> cases[] = {
        {"Dune Sprint best", "Dune Sprint best"}, {"../../etc/passwd", "_.._etc_passwd"},
        {".hidden", "hidden"},                    {"...", "ghost"},
        {"a/b\\c:d", "a_b_c_d"},                  {"", "ghost"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(GhostExchange::sanitiseName(in), out) << in;
    // Long names are cut to 80 characters.
    EXPECT_EQ(GhostExchange::sanitiseName(std::string(300, 'x')).size(), 80u);
}

TEST_F(GhostExchangeTest, ImportTakesAGoodRunAndRefusesEveryBadFileByName) {
    const fs::path fifo = outside_ / "pipe.gd";
    // Opening a pipe for reading normally blocks until someone writes to it. The import has to
    // notice the file type without waiting, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path big = outside_ / "huge.gd";
    fs::resize_file(file("huge.gd", {}), 200u << 20); // sparse: no 200 MB written
    std::vector<std::uint8_t> cut = GhostGraph::encode(drive(engine::Vec3(1, 0, 0), 20, 12));
    // Half of a valid encoding: the beginning is right, so the refusal has to come from the
    // missing rest.
    cut.resize(cut.size() / 2);
    put(outside_ / "cut.gd", cut);
    const fs::path link = outside_ / "link.gd";
    // The link points to a run that fits STRAIGHT, so its content gives no ground for refusal;
    // being a link is the reason.
    fs::create_symlink(own_, link);
    struct Case {
        fs::path file;
        bool taken;
        const char* because;
    };
    const Case cases[] = {
        {file("friend's run.gd", drive(engine::Vec3(1, 0, 0), 20, 12)), true, ""},
        {file("other layout.gd", drive(engine::Vec3(0, 0, 1), 20, 12)), false, "another map or layout"},
        {outside_ / "cut.gd", false, "no ghost run"},
        {fifo, false, "not a regular file"},
        {big, false, "larger than"},
        {link, false, "link"},
        {outside_ / "missing.gd", false, "cannot be opened"},
    };
    for (const Case& c : cases) {
        // STRAIGHT is the one layout on offer, which is why the run along +z counts as belonging
        // to another map or layout.
        const GhostExchange::Outcome out = GhostExchange::importGhost(c.file, data_, {STRAIGHT});
        EXPECT_EQ(out.ok, c.taken) << c.file << ": " << out.message;
        // Success and refusal alike name the file, so a player who imports several can tell them
        // apart.
        EXPECT_NE(out.message.find(c.file.filename().string()), std::string::npos) << out.message;
        EXPECT_NE(out.message.find(c.because), std::string::npos) << out.message;
        if (!c.taken) {
            // A refusal is logged as one error with the same text the caller receives.
            EXPECT_EQ(log_->count(LogLevel::Error, "ghosts: " + out.message), 1) << out.message;
        }
    }
    // Taken under a safe name inside the imports folder, offered for its layout only.
    const std::vector<GhostExchange::ImportedGhost> imported = GhostExchange::importedFor(data_, STRAIGHT);
    // One of the seven files was taken. Its apostrophe became an underscore on the way in.
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].path, data_ / "imports" / "friend_s run.gd");
    EXPECT_TRUE(GhostExchange::importedFor(data_, SIDEWAYS).empty());
    // The own ghost was also the target of the link, so this covers the import that came closest
    // to it.
    EXPECT_EQ(bytes(own_), ownBytes_);
}

TEST_F(GhostExchangeTest, ALayoutTakesThreeImportedGhostsAndNoNameIsOverwritten) {
    const fs::path run = file("same name.gd", drive(engine::Vec3(1, 0, 0), 20, 12));
    // The same source three times: each import finds the earlier names taken and gets the next
    // number instead of replacing a file.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(GhostExchange::importGhost(run, data_, {STRAIGHT}).ok);
    // The limit of three per layout refuses this one, although a free name could still be found.
    const GhostExchange::Outcome fourth = GhostExchange::importGhost(run, data_, {STRAIGHT});
    EXPECT_FALSE(fourth.ok);
    EXPECT_NE(fourth.message.find("already has 3 imported ghosts"), std::string::npos) << fourth.message;
    const std::vector<GhostExchange::ImportedGhost> imported = GhostExchange::importedFor(data_, STRAIGHT);
    ASSERT_EQ(imported.size(), 3u);
    EXPECT_EQ(imported[0].name, "same name");
    EXPECT_EQ(imported[1].name, "same name (2)");
    EXPECT_EQ(imported[2].name, "same name (3)");
    // A file dropped into the folder by hand counts too, and a broken one is named and passed over.
    put(data_ / "imports" / "aa broken.gd", {1, 2, 3});
    // Three bytes do not decode as a run, so the broken file takes no place in the list.
    EXPECT_EQ(GhostExchange::importedFor(data_, STRAIGHT).size(), 3u);
    EXPECT_GE(log_->count(LogLevel::Error, "ghosts: imported ghost aa broken.gd is refused: it is no ghost run"), 1);
}

TEST_F(GhostExchangeTest, ExportWritesTheEventsGhostUnderAReadableNameAndTheCampOffersWhatExists) {
    const fs::path best = data_ / "Time ChallengeDune Sprint.gd";
    // The file name is the event type followed directly by the event name, the same two strings
    // that storeLastRun and offered receive below.
    put(best, GhostGraph::encode(drive(engine::Vec3(1, 0, 0), 20, 12)));
    const GhostExchange::Outcome out = GhostExchange::exportGhost(best, data_, "Desert - Time Challenge - Dune Sprint");
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.path, data_ / "exports" / "Desert - Time Challenge - Dune Sprint.gd");
    // The export is an exact copy of the stored file under another name.
    EXPECT_EQ(bytes(out.path), bytes(best));
    // An event without a stored ghost has nothing to export, and the call reports failure.
    EXPECT_FALSE(GhostExchange::exportGhost(data_ / "Time ChallengeNone.gd", data_, "x").ok);

    // The exported file goes back in as an imported ghost; the best run stays as it was.
    const std::string bestBytes = bytes(best);
    EXPECT_TRUE(GhostExchange::importGhost(out.path, data_, {STRAIGHT}).ok);
    // The last run is driven at 21 m/s instead of 20, so its bytes would differ if it were written
    // over the best run.
    EXPECT_TRUE(GhostExchange::storeLastRun(data_, "Time Challenge", "Dune Sprint", drive(engine::Vec3(1, 0, 0), 21, 12)));
    EXPECT_EQ(bytes(best), bestBytes);
    const std::vector<GhostChoice::Entry> offered =
        GhostChoice::offered(data_, "Time Challenge", "Dune Sprint", STRAIGHT);
    // The order is part of the contract: the best run, then the last run, then the imported ones.
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].kind, GhostChoice::Kind::Best);
    EXPECT_EQ(offered[1].kind, GhostChoice::Kind::Last);
    EXPECT_EQ(offered[2].name, "Desert - Time Challenge - Dune Sprint");
}
