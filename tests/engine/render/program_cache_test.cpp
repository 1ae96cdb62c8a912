// tests/engine/render/program_cache_test.cpp — linked programs kept in the cache folder: a later
// renderer links from them and draws the same, and a damaged file is reported, ignored and
// written again.
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"

#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/scene/scene_object.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <map>

using namespace engine;
using namespace render_test;
namespace fs = std::filesystem;

namespace {

// One frame of a lit box on a fresh renderer whose programs go to `cache`; the harness keeps
// the run's log.
struct CacheRun {
    // Held by pointer so that a run can be returned from a function while the harness stays at one
    // address. The renderer belongs to the harness's app, so it lives as long as the run does.
    std::unique_ptr<Harness> h = std::make_unique<Harness>();
    Bitmap image;
    [[nodiscard]] CaptureSink& log() const { return h->log(); }
};

// Each call starts a new harness and renderer, so two calls share nothing but the files in
// `cache`. If no renderer is made or no pixels can be read, `image` stays as default-constructed.
CacheRun drawWithCache(const fs::path& cache) {
    CacheRun run;
    run.h->app().screen().width = 320;
    run.h->app().screen().height = 240;
    GlRendererSettings settings;
    settings.programCacheDir = cache.string();
    auto made = createGlRenderer(settings);
    // ASSERT_TRUE would not compile in a function that returns a value, hence the check and the
    // early return.
    EXPECT_TRUE(made);
    if (!made) return run;
    Renderer& renderer = run.h->app().addSubsystem(std::move(made));
    run.h->loadScene("Box", [](Scene& s) {
        Camera& cam = s.createObject("Camera").addComponent<Camera>();
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = Color::black();
        SceneObject& box =
            createMeshObject(s, "Box", makeBoxMesh(Vec3(2)), makeMaterial(Color::rgba8(200, 120, 40)));
        box.transform().setPosition(Vec3(0, 0, 6));
        box.transform().setEulerAngles(Vec3(20, 30, 0));
    });
    run.h->step();
    if (const auto img = renderer.readPixels()) run.image = *img;
    return run;
}

// Maps each .bin file to its last write time. With the error code overload a missing folder gives
// an empty map instead of an exception.
std::map<fs::path, fs::file_time_type> storedFiles(const fs::path& folder) {
    std::map<fs::path, fs::file_time_type> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".bin") files[e.path()] = e.last_write_time();
    return files;
}

class ProgramCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context_ = GlContext::createOffscreen(error);
        if (!context_) GTEST_SKIP() << "no OpenGL 3.3 core context: " << error;
        // Starts at 0 so that a query that writes nothing counts as no format.
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats <= 0) GTEST_SKIP() << "the driver offers no program binary format";
    }
    // The runs are locals of the test bodies, so their renderers are gone before the context is.
    void TearDown() override { context_.reset(); }
    testing_storage::TempDir dir;

private:
    std::unique_ptr<GlContext> context_;
};

} // namespace

TEST_F(ProgramCacheTest, ALaterRendererLinksFromTheStoredProgramsAndDrawsTheSame) {
    // Neither level exists yet, so the renderer has to create both.
    const fs::path cache = dir.path() / "cache" / "programs";
    const Bitmap first = drawWithCache(cache).image;
    const auto stored = storedFiles(cache);
    // Without this, two empty maps would pass the comparison below.
    ASSERT_GE(stored.size(), 10u) << "every program the renderer built is kept";
    const CacheRun run = drawWithCache(cache);
    const Bitmap& again = run.image;
    // Write times are compared too, so rewriting a file with the same bytes would also show.
    EXPECT_EQ(storedFiles(cache), stored) << "nothing was built again, so nothing was written";
    EXPECT_EQ(run.log().count(LogLevel::Warning), 0);
    ASSERT_EQ(again.width, first.width);
    EXPECT_LT(imageDifference(first, again), 0.001f);
    // Two black pictures would match as well; this looks at the 120 x 120 pixels in the middle of
    // the 320 x 240 frame.
    EXPECT_GT(shareOf(first, 100, 60, 120, 120, [](const Color& c) { return c.r > 0.2f; }), 0.2f)
        << "the box was drawn";
}

TEST_F(ProgramCacheTest, ADamagedFileIsReportedIgnoredAndWrittenAgain) {
    const fs::path cache = dir.path() / "programs";
    const Bitmap clean = drawWithCache(cache).image;
    const auto stored = storedFiles(cache);
    ASSERT_FALSE(stored.empty());
    const fs::path victim = stored.begin()->first;
    const std::string good = testing_storage::readFile(victim);
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good;
    // XOR with a nonzero mask always changes the byte, and the length stays the same, so the size
    // cannot give this damage away.
    flipped[flipped.size() - 5] = static_cast<char>(flipped[flipped.size() - 5] ^ 0x5a);
    std::string foreign = good;
    foreign[0] = 'X';
    const Damage damages[] = {
        {"a byte of the binary changed", flipped},
        {"cut short", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"another kind of file", foreign},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        testing_storage::writeFile(victim, d.bytes);
        const CacheRun run = drawWithCache(cache);
        // Exactly one warning: the other stored files are still good and must load quietly.
        EXPECT_EQ(run.log().count(LogLevel::Warning, "building it again"), 1);
        EXPECT_TRUE(run.log().contains(victim.filename().string()));
        EXPECT_LT(imageDifference(clean, run.image), 0.001f) << "the program was built from its sources";
        // Byte equality relies on the driver giving the same binary for the same sources. It also
        // leaves the file whole for the next round.
        EXPECT_EQ(testing_storage::readFile(victim), good) << "and stored again";
    }
    // A file far larger than any program (sparse: nothing is written) is not even read.
    fs::resize_file(victim, 64u << 20);
    // The grown file still begins with its good bytes, followed by zeros up to 64 << 20 = 67108864
    // bytes, so only its size and tail differ.
    const CacheRun run = drawWithCache(cache);
    EXPECT_EQ(run.log().count(LogLevel::Warning, "too large"), 1);
    EXPECT_EQ(testing_storage::readFile(victim), good);
}

TEST_F(ProgramCacheTest, AFolderThatCannotBeMadeLeavesTheRendererWorking) {
    // A path below a regular file can't become a folder, whatever rights the test runs with.
    const fs::path blocker = dir.path() / "file";
    testing_storage::writeFile(blocker, "not a folder");
    const CacheRun run = drawWithCache(blocker / "programs");
    EXPECT_GT(run.image.width, 0);
    EXPECT_TRUE(run.log().contains(LogLevel::Warning, "no program cache"));
}
