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
    /// `schema`. Only a file whose bytes are wrong (not a database, failed integrity check) is moved
    /// aside under a timestamped name and replaced; a file that cannot be opened (its mode, its
    /// owner, a lock) is left as it is. False (with an error line and `problem`) unless the file is
    /// open for reading and writing.
    bool open(const std::filesystem::path& path, const char* schema);
    /// After a failed `open`: the file read-only when that works, else an empty store in memory;
    /// either way every write fails, so nothing of this run is taken for saved.
    void openWithoutSaving(const std::filesystem::path& path, const char* schema);
    void close();
    /// Open for reading and writing its file.
    [[nodiscard]] bool isOpen() const { return db_ != nullptr && writable_; }
    [[nodiscard]] bool hasDatabase() const { return db_ != nullptr; }
    /// Why this file saves nothing this run; empty while it does.
    [[nodiscard]] const std::string& problem() const { return problem_; }
    /// One transaction around the following statements (BEGIN IMMEDIATE ... COMMIT / ROLLBACK).
    bool begin();
    bool commit();
    void rollback();
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    /// `sql` must be a string literal: statements are prepared once and kept by its address.
    [[nodiscard]] Statement statement(const char* sql);
    /// Logs a failed step of `what` with the file's name.
    void logFailure(std::string_view what) const;

private:
    bool tryOpen(const char* schema, std::string& reason, int& code);
    bool exec(const char* sql);
    void fail(std::string line);
    sqlite3* db_ = nullptr;
    bool writable_ = false;
    std::string problem_;
    std::filesystem::path path_;
    std::vector<std::pair<const char*, sqlite3_stmt*>> statements_;
};

/// Renames `file` (and its -wal and -shm companions) to "<name>.damaged-<UTC stamp>", never
/// replacing an existing file. Answers the new path of `file`, or empty when it could not move.
std::filesystem::path moveAside(const std::filesystem::path& file);

} // namespace engine::storage_detail
