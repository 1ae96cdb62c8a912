// engine/storage/store_session.h — the two stores of one app run, and the static facades over them.
#pragma once
#include "engine/core/context.h"
#include "engine/storage/prefs_store.h"
#include "engine/storage/secure_store.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Opens the plain store ("prefs.db") and the secure store in one data folder and makes them the
/// stores of the running application (or of the next one to start, when none runs) until it is
/// destroyed; the previous session (if any) is current again after.
/// An app run opens one after parsing its flags; a test opens one per fresh temporary folder,
/// and a second session on the same folder is the next run of the app.
class StoreSession {
public:
    static constexpr const char* PREFS_FILE = "prefs.db";

    /// `dataDir` empty: both stores in memory, gone with the session.
    explicit StoreSession(const std::filesystem::path& dataDir);
    ~StoreSession();
    StoreSession(const StoreSession&) = delete;
    StoreSession& operator=(const StoreSession&) = delete;

    /// True when both stores opened for reading and writing.
    [[nodiscard]] bool ok() const { return prefs_.isOpen() && secure_.isOpen(); }
    /// The line to show the player when this run saves nothing (a store that cannot be opened or
    /// written; the files are left as they are); empty while both stores save.
    [[nodiscard]] const std::string& problem() const;
    [[nodiscard]] const std::filesystem::path& dataDir() const { return dataDir_; }
    [[nodiscard]] PrefsStore& prefs() { return prefs_; }
    [[nodiscard]] SecureStore& secure() { return secure_; }

    /// The current session. With none open, a session in memory serves the running application
    /// (its values are not kept), so nothing is written outside a chosen folder.
    [[nodiscard]] static StoreSession& current();
    [[nodiscard]] static bool hasCurrent() { return EngineContext::active().stores != nullptr; }

private:
    std::filesystem::path dataDir_;
    std::string problem_;
    PrefsStore prefs_;
    SecureStore secure_;
    StoreSession* previous_ = nullptr;
    EngineContext* context_ = nullptr;
    std::weak_ptr<const void> contextLife_;
    bool bound_ = true;
};

/// The engine's plain preferences store of the current session.
class PlayerPrefs {
public:
    [[nodiscard]] static int getInt(std::string_view key, int defaultValue = 0) {
        return StoreSession::current().prefs().getInt(key, defaultValue);
    }
    [[nodiscard]] static float getFloat(std::string_view key, float defaultValue = 0) {
        return StoreSession::current().prefs().getFloat(key, defaultValue);
    }
    [[nodiscard]] static std::string getString(std::string_view key, std::string_view defaultValue = {}) {
        return StoreSession::current().prefs().getString(key, defaultValue);
    }
    static bool setInt(std::string_view key, int value) {
        return StoreSession::current().prefs().setInt(key, value);
    }
    static bool setFloat(std::string_view key, float value) {
        return StoreSession::current().prefs().setFloat(key, value);
    }
    static bool setString(std::string_view key, std::string_view value) {
        return StoreSession::current().prefs().setString(key, value);
    }
    [[nodiscard]] static bool hasKey(std::string_view key) {
        return StoreSession::current().prefs().hasKey(key);
    }
    static bool deleteKey(std::string_view key) { return StoreSession::current().prefs().deleteKey(key); }
};

/// Secure writes of the current session from here to `commit` land together or not at all; without
/// a commit (an early return, a failed write) none of them is kept.
class SecureBatch {
public:
    SecureBatch() : store_(StoreSession::current().secure()) { store_.beginBatch(); }
    ~SecureBatch() {
        if (!done_) store_.abandonBatch();
    }
    SecureBatch(const SecureBatch&) = delete;
    SecureBatch& operator=(const SecureBatch&) = delete;
    /// True when every write of the batch is on disk.
    [[nodiscard]] bool commit() {
        done_ = true;
        return store_.commitBatch();
    }

private:
    SecureStore& store_;
    bool done_ = false;
};

/// The secure key-value store of the current session: read and write a text under a key.
class SecurePrefs {
public:
    [[nodiscard]] static std::optional<std::string> read(std::string_view key) {
        return StoreSession::current().secure().read(key);
    }
    static bool write(std::string_view key, std::string_view text) {
        return StoreSession::current().secure().write(key, text);
    }
};

} // namespace engine
