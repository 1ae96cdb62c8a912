// engine/storage/sqlite_file.h — internal to the storage module: one SQLite file opened durably,
// set aside and replaced when it is damaged. Included by the module's .cpp files only.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::storage_detail {

/// A prepared statement borrowed from its file; reset and unbound when it goes out of scope.
class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    [[nodiscard]] bool valid() const { return stmt_ != nullptr; }
    void bind(int index, std::string_view text);
    void bindBlob(int index, const unsigned char* data, std::size_t size);
    void bind(int index, long long value);
    void bind(int index, double value);
    /// Steps once: true while a row is ready.
    [[nodiscard]] bool row();
    /// Steps to completion: true when the statement finished without an error.
    [[nodiscard]] bool run();
    [[nodiscard]] sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

class SqliteFile {
public:
    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    /// Opens or creates `path` (empty: a store in memory), WAL journal with full sync, and runs
    /// `schema`. A file that is not a database or fails its integrity check is moved aside under
    /// a timestamped name and a fresh one is made. False (with an error line) when even that fails.
    bool open(const std::filesystem::path& path, const char* schema);
    void close();
    [[nodiscard]] bool isOpen() const { return db_ != nullptr; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    /// `sql` must be a string literal: statements are prepared once and kept by its address.
    [[nodiscard]] Statement statement(const char* sql);
    /// Logs a failed step of `what` with the file's name.
    void logFailure(std::string_view what) const;

private:
    bool tryOpen(const char* schema, std::string& reason);
    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    std::vector<std::pair<const char*, sqlite3_stmt*>> statements_;
};

/// Renames `file` (and its -wal and -shm companions) to "<name>.damaged-<UTC stamp>", never
/// replacing an existing file. Answers the new path of `file`, or empty when it could not move.
std::filesystem::path moveAside(const std::filesystem::path& file);

} // namespace engine::storage_detail
