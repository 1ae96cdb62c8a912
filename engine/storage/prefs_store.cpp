/*
 * Keeps integers, floats and texts in one SQLite table, one row per key. The getters share
 * `Impl::read`, which answers the caller's default unless the stored type is the one asked for,
 * and the setters share `Impl::write`, which inserts or replaces the row. `open` must come first.
 */
#include "engine/storage/prefs_store.h"

#include "engine/storage/sqlite_file.h"

#include <sqlite3.h>

#include <cstdint>

namespace engine {

using storage_detail::SqliteFile;
using storage_detail::Statement;

namespace {
// `value` has no declared type on purpose: SQLite then keeps each value in the type it was bound
// with. A numeric column type could turn 1.0 into the integer 1, and `getFloat` would no longer
// find a float.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
constexpr const char* SELECT_SQL = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* UPSERT_SQL =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* DELETE_SQL = "DELETE FROM prefs WHERE key = ?1";
} // namespace

struct PrefsStore::Impl {
    SqliteFile file;

    /// The value under `key` through `readValue` when it is stored as `type`, else `fallback`.
    template <class Read>
    auto read(std::string_view key, int type, Read readValue, decltype(readValue(nullptr)) fallback) {
        Statement s = file.statement(SELECT_SQL);
        if (!s.valid()) return fallback;
        s.bind(1, key);
        if (!s.row() || sqlite3_column_type(s.get(), 0) != type) return fallback;
        return readValue(s.get());
    }
    // `bindValue` fills parameter 2; the key is already in parameter 1. A statement that cannot be
    // prepared and one that fails to run end in the same log line.
    template <class Bind> bool write(std::string_view key, Bind bindValue) {
        Statement s = file.statement(UPSERT_SQL);
        if (s.valid()) {
            s.bind(1, key);
            bindValue(s);
            if (s.run()) return true;
        }
        file.logFailure("writing '" + std::string(key) + "'");
        return false;
    }
};

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}
PrefsStore::~PrefsStore() = default;

bool PrefsStore::open(const std::filesystem::path& file) {
    if (impl_->file.open(file, SCHEMA)) return true;
    // Tried just when the failed open left no database behind, so that reads still work; the
    // answer stays false because nothing will be saved.
    if (!impl_->file.hasDatabase()) impl_->file.openWithoutSaving(file, SCHEMA);
    return false;
}
const std::string& PrefsStore::problem() const {
    return impl_->file.problem();
}
void PrefsStore::close() {
    impl_->file.close();
}
bool PrefsStore::isOpen() const {
    return impl_->file.isOpen();
}

int PrefsStore::getInt(std::string_view key, int defaultValue) const {
    return impl_->read(
        key, SQLITE_INTEGER,
        [&](sqlite3_stmt* s) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 0);
            // SQLite integers have 64 bits. One outside the int range, such as 3000000000, answers
            // the default instead of being cut down.
            return v < INT32_MIN || v > INT32_MAX ? defaultValue : static_cast<int>(v);
        },
        defaultValue);
}

float PrefsStore::getFloat(std::string_view key, float defaultValue) const {
    return impl_->read(
        key, SQLITE_FLOAT, [](sqlite3_stmt* s) { return static_cast<float>(sqlite3_column_double(s, 0)); },
        defaultValue);
}

std::string PrefsStore::getString(std::string_view key, std::string_view defaultValue) const {
    return impl_->read(
        key, SQLITE_TEXT,
        [](sqlite3_stmt* s) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            // The length comes from SQLite, not from a terminator, so a text with zero bytes
            // inside comes back whole.
            return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        },
        std::string(defaultValue));
}

bool PrefsStore::setInt(std::string_view key, int value) {
    return impl_->write(key, [&](Statement& s) { s.bind(2, static_cast<long long>(value)); });
}

bool PrefsStore::setFloat(std::string_view key, float value) {
    // A float widens to double exactly, so it reads back bit for bit.
    return impl_->write(key, [&](Statement& s) { s.bind(2, static_cast<double>(value)); });
}

bool PrefsStore::setString(std::string_view key, std::string_view value) {
    return impl_->write(key, [&](Statement& s) { s.bind(2, value); });
}

// Looks for the row whatever its type, so a key can exist while a getter of another type answers
// its default.
bool PrefsStore::hasKey(std::string_view key) const {
    Statement s = impl_->file.statement(SELECT_SQL);
    if (!s.valid()) return false;
    s.bind(1, key);
    return s.row();
}

bool PrefsStore::deleteKey(std::string_view key) {
    Statement s = impl_->file.statement(DELETE_SQL);
    if (!s.valid()) return false;
    s.bind(1, key);
    // A DELETE that matches no row still runs successfully, which is why a key that was absent
    // answers true.
    if (s.run()) return true;
    impl_->file.logFailure("deleting '" + std::string(key) + "'");
    return false;
}

} // namespace engine
