// engine/storage/prefs_store.h — the engine's plain preferences store: typed values under text keys.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// One SQLite file of typed values. Each write is its own durable transaction and nothing is
/// cached, so a read always answers what the last write left. A value read as another type
/// than it was written answers the caller's default. Main thread only.
class PrefsStore {
public:
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// Opens or creates the file (empty path: in memory). A damaged file is moved aside and
    /// replaced by a fresh store. A file that cannot be opened or written is left as it is: false
    /// (with an error line and `problem`); its values then read as they are, or as defaults when
    /// it cannot be read at all, and every write fails.
    bool open(const std::filesystem::path& file);
    void close();
    /// Open for reading and writing.
    [[nodiscard]] bool isOpen() const;
    /// Why nothing is saved this run; empty while the store saves.
    [[nodiscard]] const std::string& problem() const;

    [[nodiscard]] int getInt(std::string_view key, int defaultValue = 0) const;
    [[nodiscard]] float getFloat(std::string_view key, float defaultValue = 0) const;
    [[nodiscard]] std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    /// Each setter answers false (with an error line) when the value could not be written.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    [[nodiscard]] bool hasKey(std::string_view key) const;
    /// Removes the key and its value; true also when there was none.
    bool deleteKey(std::string_view key);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
