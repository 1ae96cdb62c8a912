// tests/server/postgres_cluster.h — a throwaway PostgreSQL cluster in a temporary folder, reached over a
// Unix socket only (no port is taken). As root the server runs as `nobody`, which PostgreSQL requires.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace testpg {

class Cluster {
public:
    /// Creates and starts the cluster; `problem()` says why when it could not.
    Cluster();
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;
    [[nodiscard]] bool running() const { return running_; }
    /// Empty when the PostgreSQL server programs are not installed (a reason to skip, not to fail).
    [[nodiscard]] const std::string& binDir() const { return bin_; }
    [[nodiscard]] const std::string& problem() const { return problem_; }
    /// A "postgresql://" connection string for the database `name`.
    [[nodiscard]] std::string url(const std::string& name = "postgres") const;
    /// Creates an empty database; false when that fails.
    [[nodiscard]] bool createDatabase(const std::string& name);

private:
    /// Runs a program as the cluster's owner with its output in `log`; its exit status, -1 when it did not
    /// run.
    int run(std::vector<std::string> args, const std::filesystem::path& log) const;
    std::filesystem::path dir_;
    std::string bin_;
    std::string problem_;
    bool running_ = false;
};

} // namespace testpg
