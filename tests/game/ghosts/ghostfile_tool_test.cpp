// tests/game/ghosts/ghostfile_tool_test.cpp — runs the ghostfile command-line tool.
#include "game/ghosts/ghost_graph.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// The tool is started through the shell as a separate process, and its exit code, standard output
// and standard error are checked. The fixture gives each test its own directory, writes input
// files there and hands out quoted paths for the command line. run() keeps the two output streams
// apart, so the tests can require that printed JSON and error messages each go to the right one.
// Building and printing are checked against each other and also against the game's decoder.
struct Ran {
    int exitCode;
    std::string out;
    std::string err;
};

class GhostfileTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // files.
        dir_ = fs::temp_directory_path() / ("varok_ghostfile_tool_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a directory left by an earlier run could still be here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The stream is a temporary that closes at the end of its statement, so the content is written
    // out before the path is returned.
    std::string file(const std::string& name, const std::string& content) const {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the tool with `args` (already quoted), stdout and stderr captured.
    Ran run(const std::string& args) const {
        const std::string errors = path("stderr.txt");
        // popen() delivers just one stream, so standard error goes to a file that is read after
        // the process has ended. The arguments are raw shell text, which lets a test add an input
        // redirection.
        const std::string command = std::string("'") + GHOSTFILE_TOOL + "' " + args + " 2>'" + errors + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        std::string out;
        char buf[4096];
        // Output is read to its end before pclose() waits for the process; a tool blocked on a
        // full pipe would otherwise never finish.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        const int status = ::pclose(pipe);
        std::ifstream err(errors);
        // An ending without an exit code becomes -1, a value no test expects.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, std::string(std::istreambuf_iterator<char>(err), {})};
    }

    // Works for text without a single quote, which would end the quoting early.
    static std::string q(const std::string& s) { return "'" + s + "'"; }

    fs::path dir_;
};

// Several numbers have no exact float: 123456.789 becomes 123456.7890625. The second rotation has
// a squared length of 0.95, so a tool that normalised rotations would change it and fail the
// comparison.
const char* const RUN_JSON = R"({"count": 2, "samples": [
    {"position": {"x": 1.5, "y": -2, "z": 3.25}, "rotation": {"x": 0, "y": 0.7071068, "z": 0, "w": 0.7071068}},
    {"position": {"x": 1e-7, "y": 123456.789, "z": -0.1}, "rotation": {"x": 0.1, "y": 0.2, "z": 0.3, "w": 0.9}}]})";

} // namespace

TEST_F(GhostfileTool, BuildsAFileThatPrintsBackTheSameRun) {
    const std::string json = file("run.json", RUN_JSON);
    const std::string ghost = path("run.gd");
    ASSERT_EQ(run("build " + q(json) + " " + q(ghost)).exitCode, 0);

    std::ifstream in(ghost, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Decoding with the game's code shows that the file is right in itself, and not merely that
    // build and print agree.
    GhostGraph::Decoded d = GhostGraph::decode(bytes);
    ASSERT_TRUE(d.ok()) << d.error;
    ASSERT_EQ(d.samples.size(), 2u);
    EXPECT_EQ(d.samples[1].position, SerializableVector3(1e-7f, 123456.789f, -0.1f));

    Ran printed = run("print " + q(ghost));
    ASSERT_EQ(printed.exitCode, 0);
    const nlohmann::json out = nlohmann::json::parse(printed.out);
    EXPECT_EQ(out["count"], 2);
    const nlohmann::json in2 = nlohmann::json::parse(RUN_JSON);
    // Both sides are read as float, since the JSON text holds decimals that the file can keep only
    // to float precision.
    for (int i = 0; i < 2; ++i)
        for (const char* part : {"position", "rotation"})
            for (auto& [key, value] : in2["samples"][i][part].items())
                EXPECT_EQ(out["samples"][i][part][key].get<float>(), value.get<float>()) << i << part << key;

    // Printing, building from the print and printing again is stable.
    const std::string again = file("again.json", printed.out);
    // The values are floats by now, so a second pass must give the very same text. Printing too
    // few digits would show up here.
    ASSERT_EQ(run("build " + q(again) + " " + q(path("again.gd"))).exitCode, 0);
    EXPECT_EQ(run("print " + q(path("again.gd"))).out, printed.out);
}

TEST_F(GhostfileTool, BadInputGivesANonZeroExit) {
    const std::string garbage = file("garbage.gd", "not a ghost");
    // Opening a pipe for reading blocks until someone writes to it, so a tool that opened this
    // path before checking its kind would hang.
    ASSERT_EQ(::mkfifo(path("pipe.gd").c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::string args;
        int exitCode;
        const char* message;
    };
    // A wrong command line exits with 2 and a failed job with 1. The input files are created while
    // this table is built, and the last target lies in a directory that does not exist.
    const std::vector<Case> cases = {
        {"no arguments", "", 2, "usage"},
        {"unknown command", "show x", 2, "usage"},
        {"missing ghost file", "print " + q(path("none.gd")), 1, "does not yet exist"},
        {"damaged ghost file", "print " + q(garbage), 1, "Failed to read ghost file"},
        {"pipe at the ghost path", "print " + q(path("pipe.gd")), 1, "not a regular file"},
        {"missing json", "build " + q(path("none.json")) + " " + q(path("o.gd")), 1, "cannot open"},
        {"invalid json", "build " + q(file("a.json", "{\"samples\": [")) + " " + q(path("o.gd")), 1, "not valid JSON"},
        {"no samples", "build " + q(file("b.json", "{\"count\": 0}")) + " " + q(path("o.gd")), 1, "samples is missing"},
        {"count mismatch", "build " + q(file("c.json", R"({"count": 3, "samples": []})")) + " " + q(path("o.gd")), 1, "count does not match"},
        {"missing w",
         "build " + q(file("d.json", R"({"samples": [{"position": {"x": 1, "y": 2, "z": 3}, "rotation": {"x": 0, "y": 0, "z": 0}}]})")) +
             " " + q(path("o.gd")),
         1, "samples[0].rotation.w is missing"},
        {"number beyond a float",
         "build " + q(file("e.json", R"({"samples": [{"position": {"x": 1e300, "y": 2, "z": 3}, "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}}]})")) +
             " " + q(path("o.gd")),
         1, "samples[0].position.x does not fit"},
        {"text coordinate",
         "build " + q(file("f.json", R"({"samples": [{"position": {"x": "1", "y": 2, "z": 3}, "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}}]})")) +
             " " + q(path("o.gd")),
         1, "samples[0].position.x is missing or not a number"},
        {"unwritable target", "build " + q(file("g.json", R"({"samples": []})")) + " " + q(path("gone/o.gd")), 1, "Failed to write ghost file"},
    };
    for (const Case& c : cases) {
        Ran r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        // Errors belong on standard error alone, so a caller that redirects the output never takes
        // a message for JSON.
        EXPECT_TRUE(r.out.empty()) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
    // Most of the build cases name this same target, so one check shows that none of them left a
    // file behind.
    EXPECT_FALSE(fs::exists(path("o.gd")));
}

TEST_F(GhostfileTool, BuildsFromStandardInput) {
    const std::string json = file("empty.json", R"({"count": 0, "samples": []})");
    // The redirection is part of the argument text and is carried out by the shell; the tool
    // itself sees only the dash and the target.
    ASSERT_EQ(run("build - " + q(path("e.gd")) + " < " + q(json)).exitCode, 0);
    Ran printed = run("print " + q(path("e.gd")));
    ASSERT_EQ(printed.exitCode, 0);
    // Parsed values are compared, so spacing and key order in the output do not matter.
    EXPECT_EQ(nlohmann::json::parse(printed.out), nlohmann::json::parse(R"({"count": 0, "samples": []})"));
}
