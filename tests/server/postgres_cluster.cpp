// tests/server/postgres_cluster.cpp — initdb and pg_ctl on a fresh folder; pg_ctl's -w does the waiting.
#include "tests/server/postgres_cluster.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

// Runs a private PostgreSQL server for tests and tears it down again. The constructor goes step by
// step: find the programs, make a folder, give it to an unprivileged user when root, run initdb,
// start the server. It returns at the first step that fails with the reason in problem_, so
// running_ is true only after the last one. Both programs go through run(), which waits for them
// and logs into the folder. url() and createDatabase() reach the server by the socket in that
// folder.
extern char** environ;

namespace testpg {
namespace {

std::string findBinDir() {
    std::vector<std::filesystem::path> candidates;
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception, and PATH
    // alone decides.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
        candidates.push_back(entry.path() / "bin");
    std::sort(candidates.rbegin(), candidates.rend()); // the newest version first
    if (const char* path = std::getenv("PATH")) {
        std::string p = path;
        // "/a:/b" yields "/a" from start 0 and colon 2, then "/b" from start 3, where no colon is
        // left and the loop ends.
        for (std::size_t start = 0; start <= p.size();) {
            const std::size_t colon = p.find(':', start);
            candidates.emplace_back(
                p.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    for (const auto& dir : candidates)
        if (::access((dir / "initdb").c_str(), X_OK) == 0 && ::access((dir / "pg_ctl").c_str(), X_OK) == 0)
            return dir.string();
    return {};
}

} // namespace

Cluster::Cluster() {
    bin_ = findBinDir();
    if (bin_.empty()) {
        problem_ = "no PostgreSQL server programs (initdb, pg_ctl) are installed";
        return;
    }
    // mkdtemp writes the real name over the six X in place, so the pattern must be a modifiable
    // string and holds the folder's path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "varok-pg-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        problem_ = "cannot make a temporary folder";
        return;
    }
    dir_ = pattern;
    // mkdtemp makes the folder for its owner alone, so without the chown the user nobody could not
    // enter it.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            problem_ = "running as root, and the folder cannot be handed to the user nobody";
            return;
        }
    }
    const std::string data = (dir_ / "data").string();
    if (run({bin_ + "/initdb", "-D", data, "-U", "postgres", "-A", "trust", "-E", "UTF8", "--no-sync"},
            dir_ / "initdb.log") != 0) {
        problem_ = "initdb failed; see " + (dir_ / "initdb.log").string();
        return;
    }
    // The socket goes into the cluster's own folder and the empty listen_addresses turns TCP off.
    // Without fsync a crash could lose data, which does not matter for data that is thrown away.
    if (run({bin_ + "/pg_ctl", "-D", data, "-w", "-t", "60", "-l", (dir_ / "server.log").string(), "-o",
             "-k " + dir_.string() + " -c listen_addresses= -c fsync=off", "start"},
            dir_ / "pg_ctl.log") != 0) {
        problem_ = "pg_ctl start failed; see " + (dir_ / "server.log").string();
        return;
    }
    running_ = true;
}

Cluster::~Cluster() {
    if (running_)
        (void)run({bin_ + "/pg_ctl", "-D", (dir_ / "data").string(), "-m", "immediate", "stop"},
                  dir_ / "stop.log");
    std::error_code ec;
    // A cluster that did not start keeps its folder, because problem() may name a log in it.
    if (!dir_.empty() && running_) std::filesystem::remove_all(dir_, ec);
}

int Cluster::run(std::vector<std::string> args, const std::filesystem::path& log) const {
    // The prefix must go in before the pointers below are taken, since inserting moves the
    // strings.
    if (::geteuid() == 0) args.insert(args.begin(), {"runuser", "-u", "nobody", "--"});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // This must follow the open above: stderr copies whatever stdout is at that moment.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The server's user may not be allowed into the test's working folder.
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Cluster::url(const std::string& name) const {
    return "postgresql://postgres@/" + name + "?host=" + dir_.string();
}

bool Cluster::createDatabase(const std::string& name) {
    // CREATE DATABASE needs a connection to an existing database, here the default "postgres". A
    // failed connection still has to be released with PQfinish.
    PGconn* conn = PQconnectdb(url().c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(conn, ("CREATE DATABASE " + name).c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    PQfinish(conn);
    return ok;
}

} // namespace testpg
