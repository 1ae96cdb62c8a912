// engine/storage/secure_store.h — texts under text keys, sealed so they cannot be read or edited by hand.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// One SQLite file of sealed texts plus a per-installation random key in a file only its owner
/// may read. Each value is sealed with authenticated encryption, its key as associated data, so
/// an edited value, or one copied under another key, reads as absent. Each write is its own
/// durable transaction; nothing is cached. Main thread only.
class SecureStore {
public:
    static constexpr const char* DATABASE_FILE = "secure.db";
    static constexpr const char* KEY_FILE = "secure.key";

    SecureStore();
    ~SecureStore();
    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;

    /// Opens or creates the store in `folder` (empty: in memory, with a key for this run only).
    /// A damaged file, and a store the key opens none of the values of, is moved aside and
    /// replaced. A file that cannot be opened or written is left where it is: false (with an
    /// error line and `problem`); the values then read as they are, or as absent when the key
    /// cannot be read, and every write fails.
    bool open(const std::filesystem::path& folder);
    void close();
    /// Open for reading and writing.
    [[nodiscard]] bool isOpen() const;
    /// Why nothing is saved this run; empty while the store saves.
    [[nodiscard]] const std::string& problem() const;

    /// Writes between `beginBatch` and `commitBatch` land together or not at all: a failed write
    /// in between makes the commit answer false and leaves every value as before. Batches nest;
    /// the outermost one commits. `abandonBatch` (or `close`) drops an uncommitted batch.
    void beginBatch();
    [[nodiscard]] bool commitBatch();
    void abandonBatch();

    /// The text under `key`; none when absent or when it fails its seal.
    [[nodiscard]] std::optional<std::string> read(std::string_view key) const;
    /// Replaces the text under `key`; false (with an error line) when it could not be written.
    bool write(std::string_view key, std::string_view text);

private:
    bool openFiles(const std::filesystem::path& folder, const std::filesystem::path& keyPath,
                   const std::filesystem::path& dbPath);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
