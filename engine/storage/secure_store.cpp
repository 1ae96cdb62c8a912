/*
 * Keeps texts as encrypted rows of an SQLite table, under a random key that lives in a file beside
 * the database. Opening reads the key, opens the database, makes a key if there was none, and then
 * checks that the key opens at least one stored value; a store that fails this is moved aside so a
 * fresh one can start. Reads and writes share the key and the database in Impl, so both need an
 * earlier open. A batch is a depth counter around one transaction, and a failed write inside it
 * turns the outermost commit into a rollback.
 */
#include "engine/storage/secure_store.h"

#include "engine/core/log.h"
#include "engine/storage/sqlite_file.h"

#include <sodium.h>
#include <sqlite3.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace fs = std::filesystem;
using storage_detail::SqliteFile;
using storage_detail::Statement;

namespace {

// Names are stored in the clear; only the value column is encrypted. The upsert's ON CONFLICT
// relies on this primary key.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS sealed(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";
constexpr const char* SELECT_SQL = "SELECT value FROM sealed WHERE key = ?1";
constexpr const char* UPSERT_SQL =
    "INSERT INTO sealed(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* ALL_SQL = "SELECT key, value FROM sealed";

// A stored value is the nonce, then the ciphertext with its tag: 24 + n + 16 bytes. A 5-byte text
// takes 45 bytes and an empty one 40, the least a valid value can have.
constexpr std::size_t KEY_BYTES = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t NONCE_BYTES = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TAG_BYTES = crypto_aead_xchacha20poly1305_ietf_ABYTES;
using Key = std::array<unsigned char, KEY_BYTES>;

// sodium_init answers 1 when the library was already started, which is as good as 0; only a
// negative result is a failure. The static keeps the first answer for the whole run.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Flushing a file does not make its name durable; the folder that holds the name needs its own
// fsync. This is best effort, so a folder that cannot be opened is skipped.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The answer decides what openFiles may do: Missing lets it make a key, Damaged moves the file
// aside first, and Unreadable stops the opening with nothing touched.
enum class KeyRead { Ok, Missing, Damaged, Unreadable };

/// What a key path that is no regular file is, for the line that says why it is not read.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "no regular file";
}

/// Damaged means the bytes are wrong. A key that cannot be opened (its mode, its owner) or is no
/// regular file (a symbolic link, which is never followed, a folder, a pipe) is Unreadable and must
/// be left where it is: save folders are often put in place by links, and the progress must be
/// there again once the link is repaired.
KeyRead readKey(const fs::path& path, Key& key, std::string& why) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer and hang the start.
    // O_NOFOLLOW makes a link as the last path part fail with ELOOP.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ELOOP ? "it is a symbolic link, which the game does not follow" : std::strerror(errno);
        return errno == ENOENT ? KeyRead::Missing : KeyRead::Unreadable;
    }
    struct stat st {};
    // Damaged is the starting answer, so the wrong-size branch below only has to fill in the
    // reason. The checks use the open descriptor, so they describe the very file that is read.
    KeyRead result = KeyRead::Damaged;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        result = KeyRead::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        why = std::string("it is ") + kindOf(st.st_mode) + ", not a key file";
        result = KeyRead::Unreadable;
    } else if (st.st_size != static_cast<off_t>(KEY_BYTES)) {
        why = std::to_string(st.st_size) + " bytes instead of " + std::to_string(KEY_BYTES);
    } else if (const ssize_t n = ::read(fd, key.data(), KEY_BYTES); n != static_cast<ssize_t>(KEY_BYTES)) {
        why = n < 0 ? std::strerror(errno) : "short read";
        // A read error says nothing about the bytes, so the key stays where it is; only a short
        // read counts as damage.
        result = n < 0 ? KeyRead::Unreadable : KeyRead::Damaged;
    } else {
        result = KeyRead::Ok;
        // 077 covers the group and other permission bits: 0644 leaves 044 and is narrowed to 0600,
        // while 0600 leaves 0 and is not touched.
        if ((st.st_mode & 077) != 0) {
            ::fchmod(fd, S_IRUSR | S_IWUSR);
            logWarning("[storage] key file " + path.string() + " was readable by others; now owner only");
        }
    }
    ::close(fd);
    return result;
}

enum class KeyMade { Created, Adopted, Failed };

/// Written whole to a file of this process's own, flushed, then linked into place, which never
/// replaces a key: a copy of the game that loses the race reads the winner's key instead.
KeyMade createKey(const fs::path& path, Key& key, std::string& why) {
    Key fresh;
    randombytes_buf(fresh.data(), fresh.size());
    fs::path temp = path;
    // The process id and a random number keep two copies of the game off each other's temporary
    // file; O_EXCL refuses a name that exists all the same.
    temp += ".new-" + std::to_string(::getpid()) + "-" + std::to_string(randombytes_random());
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        why = "cannot create " + temp.string() + ": " + std::strerror(errno);
        return KeyMade::Failed;
    }
    // The flush comes before the link, so the final name cannot point to a half-written key after
    // a crash. fchmod sets the exact mode, since the umask may have taken bits away at creation.
    bool written = ::write(fd, fresh.data(), fresh.size()) == static_cast<ssize_t>(fresh.size()) &&
                   ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::fsync(fd) == 0;
    if (!written) why = std::strerror(errno);
    ::close(fd);
    KeyMade made = KeyMade::Failed;
    // link fails with EEXIST when the name is taken, where rename would replace the other copy's
    // key and lock its values for good.
    if (written && ::link(temp.c_str(), path.c_str()) == 0) {
        key = fresh;
        made = KeyMade::Created;
    } else if (written && errno == EEXIST) {
        std::string readWhy;
        if (readKey(path, key, readWhy) == KeyRead::Ok)
            made = KeyMade::Adopted;
        else
            why = "another key appeared and cannot be read: " + readWhy;
    } else if (written) {
        why = std::strerror(errno);
    }
    ::unlink(temp.c_str());
    sodium_memzero(fresh.data(), fresh.size());
    // Coming after the unlink, this one flush covers both the new name and the removal of the
    // temporary one.
    if (made != KeyMade::Failed) syncFolder(path.parent_path());
    return made;
}

} // namespace

// What one store holds between calls. `problem` is for failures found here; those of the database
// stay in `file`.
struct SecureStore::Impl {
    SqliteFile file;
    Key key{};
    std::string problem;
    // Number of open batches; 0 means each write commits by itself.
    int batchDepth = 0;
    bool batchFailed = false;

    ~Impl() { sodium_memzero(key.data(), key.size()); }

    /// Whether `key` opens `sealed`; `text` gets the opened text.
    [[nodiscard]] bool unseal(std::string_view name, const unsigned char* sealed, std::size_t size,
                              std::string& text) const {
        // The sizes are unsigned, so for a value under 40 bytes the subtraction below would wrap
        // to a huge length.
        if (size < NONCE_BYTES + TAG_BYTES) return false;
        text.assign(size - NONCE_BYTES - TAG_BYTES, '\0');
        unsigned long long length = 0;
        // The nonce is read from the front of the value, and the name goes in as associated data,
        // so it must be byte for byte the one used in writing. After a failure `text` holds
        // nothing usable.
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(text.data()), &length,
                                                       nullptr, sealed + NONCE_BYTES, size - NONCE_BYTES,
                                                       reinterpret_cast<const unsigned char*>(name.data()),
                                                       name.size(), sealed, key.data()) != 0)
            return false;
        text.resize(static_cast<std::size_t>(length));
        return true;
    }
    /// False when values are stored and the key opens none of them.
    [[nodiscard]] bool keyOpensAnyValue() {
        // Stops at the first value that opens, so a few damaged rows do not condemn the store.
        // With no rows the answer is true; with three rows of which the second opens it is true
        // after two; with three that all fail it is false.
        Statement s = file.statement(ALL_SQL);
        bool any = false, opened = false;
        std::string text;
        while (!opened && s.row()) {
            any = true;
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
            const auto nameSize = static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0));
            const auto* sealed = static_cast<const unsigned char*>(sqlite3_column_blob(s.get(), 1));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 1));
            // SQLite gives a null pointer for an empty blob, which counts as a value that does not
            // open.
            opened = sealed && unseal(std::string_view(name ? name : "", nameSize), sealed, size, text);
        }
        sodium_memzero(text.data(), text.size());
        return opened || !any;
    }
    /// Keeps the values aside (they can never open again) and starts an empty store.
    bool setValuesAside(const fs::path& dbPath, const std::string& why) {
        // The connection must be closed before the rename, or it would go on using the moved file.
        file.close();
        const fs::path aside = storage_detail::moveAside(dbPath);
        if (aside.empty()) {
            refuse("[storage] " + why + "; the values in " + dbPath.string() +
                   " could not be kept aside, so they are left as they are and nothing is saved this run");
            return false;
        }
        logError("[storage] " + why + "; kept the values in " + dbPath.string() + " as " + aside.string() +
                 ", starting a fresh store");
        // The key in memory is kept, and it seals whatever the fresh store receives.
        return file.open(dbPath, SCHEMA);
    }
    // Logs every line but keeps the first as the problem, so a later consequence does not hide the
    // cause.
    void refuse(std::string line) {
        logError(line);
        if (problem.empty()) problem = std::move(line);
    }
};

SecureStore::SecureStore() : impl_(std::make_unique<Impl>()) {}
SecureStore::~SecureStore() = default;

bool SecureStore::open(const fs::path& folder) {
    close();
    impl_->problem.clear();
    if (!sodiumReady()) {
        impl_->refuse("[storage] the cipher library failed to start; secure store unavailable");
        return false;
    }
    // This key is never written to disk, so the values end with the run.
    if (folder.empty()) {
        randombytes_buf(impl_->key.data(), impl_->key.size());
        return impl_->file.open({}, SCHEMA);
    }
    const fs::path keyPath = folder / KEY_FILE;
    const fs::path dbPath = folder / DATABASE_FILE;
    const bool opened = openFiles(folder, keyPath, dbPath);
    if (!opened && !impl_->file.hasDatabase()) {
        // Values stay readable when only saving is impossible; an unknown key gives an empty store.
        sodium_memzero(impl_->key.data(), impl_->key.size());
        std::string why;
        // The key is read again because openFiles may have stopped with part of a key, or none, in
        // memory. Without a usable one the empty path asks for a store in memory.
        const bool keyKnown = readKey(keyPath, impl_->key, why) == KeyRead::Ok;
        impl_->file.openWithoutSaving(keyKnown ? dbPath : fs::path(), SCHEMA);
    }
    return opened;
}

// The key is read before the database is touched, so an unreadable key leaves the values exactly
// as they were.
bool SecureStore::openFiles(const fs::path& folder, const fs::path& keyPath, const fs::path& dbPath) {
    std::error_code ec;
    // The error is not checked here; if the folder is still absent, the steps below fail and
    // report it.
    fs::create_directories(folder, ec);
    std::string why;
    KeyRead state = readKey(keyPath, impl_->key, why);
    if (state == KeyRead::Unreadable) {
        impl_->refuse("[storage] cannot read key file " + keyPath.string() + ": " + why +
                      "; the files are left as they are and nothing is saved this run");
        return false;
    }
    if (state == KeyRead::Damaged) {
        const fs::path aside = storage_detail::moveAside(keyPath);
        if (aside.empty()) {
            impl_->refuse("[storage] key file " + keyPath.string() + " is damaged (" + why +
                          ") and could not be moved aside; nothing is saved this run");
            return false;
        }
        logError("[storage] key file " + keyPath.string() + " is damaged (" + why + "); kept as " +
                 aside.string());
        // With the damaged file out of the way the path is free, so the code below makes a new key
        // as on a first start.
        state = KeyRead::Missing;
    }
    // Opened before a key is made, so a database that fails to open does not leave a new key file
    // behind.
    if (!impl_->file.open(dbPath, SCHEMA)) return false;
    if (state == KeyRead::Missing) {
        switch (createKey(keyPath, impl_->key, why)) {
        case KeyMade::Failed:
            impl_->refuse("[storage] cannot write key file " + keyPath.string() + ": " + why +
                          "; nothing is saved this run");
            // Values sealed under a key that was not saved could not be opened in the next run, so
            // writing is shut off.
            impl_->file.close();
            return false;
        case KeyMade::Adopted:
            // Another copy of the game made the key a moment ago; its values open with it.
            state = KeyRead::Ok;
            break;
        case KeyMade::Created:
            // Values sealed under a lost key can never open again; keep them aside rather than let
            // new writes mix with them. Values that open were written a moment ago by a copy that
            // took this new key.
            if (!impl_->keyOpensAnyValue())
                return impl_->setValuesAside(dbPath,
                                             "key file " + keyPath.string() + " is missing for the values");
            return true;
        }
    }
    // Reached with a key that was read or adopted.
    if (!impl_->keyOpensAnyValue())
        return impl_->setValuesAside(dbPath, "key file " + keyPath.string() + " opens none of the values");
    return true;
}

void SecureStore::close() {
    // The rollback needs the connection, so it comes before the file is closed.
    if (impl_->batchDepth > 0) impl_->file.rollback();
    impl_->batchDepth = 0;
    impl_->batchFailed = false;
    impl_->file.close();
    sodium_memzero(impl_->key.data(), impl_->key.size());
}

bool SecureStore::isOpen() const {
    return impl_->file.isOpen();
}

const std::string& SecureStore::problem() const {
    return impl_->problem.empty() ? impl_->file.problem() : impl_->problem;
}

void SecureStore::beginBatch() {
    if (impl_->batchDepth++ > 0) return;
    // A failed start is not reported here but remembered, and commitBatch answers false for it.
    impl_->batchFailed = !impl_->file.isOpen() || !impl_->file.begin();
}

bool SecureStore::commitBatch() {
    assert(impl_->batchDepth > 0 && "SecureStore: commitBatch without beginBatch");
    // The zero test comes first, so a stray call cannot push the depth below zero. At depth 2 an
    // inner commit lowers it to 1 and only tells whether anything has failed so far; the next call
    // reaches 0 and settles the transaction.
    if (impl_->batchDepth == 0 || --impl_->batchDepth > 0) return !impl_->batchFailed;
    const bool failed = impl_->batchFailed;
    impl_->batchFailed = false;
    if (failed) {
        impl_->file.rollback();
        logError("[storage] a batch of secure values was not saved; none of its values changed");
        return false;
    }
    return impl_->file.commit();
}

void SecureStore::abandonBatch() {
    if (impl_->batchDepth == 0 || --impl_->batchDepth > 0) return;
    impl_->batchFailed = false;
    impl_->file.rollback();
}

std::optional<std::string> SecureStore::read(std::string_view key) const {
    Statement s = impl_->file.statement(SELECT_SQL);
    if (!s.valid()) return std::nullopt;
    s.bind(1, key);
    // A missing row or a value of another type is absent without a log line; the two cases below
    // are logged.
    if (!s.row() || sqlite3_column_type(s.get(), 0) != SQLITE_BLOB) return std::nullopt;
    const auto* sealed = static_cast<const unsigned char*>(sqlite3_column_blob(s.get(), 0));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0));
    // unseal makes the same check, but testing here lets the log tell a cut-off value from one
    // that fails its seal.
    if (size < NONCE_BYTES + TAG_BYTES) {
        logWarning("[storage] secure value '" + std::string(key) + "' is damaged; reading it as absent");
        return std::nullopt;
    }
    std::string text;
    if (!impl_->unseal(key, sealed, size, text)) {
        logWarning("[storage] secure value '" + std::string(key) + "' fails its seal; reading it as absent");
        return std::nullopt;
    }
    return text;
}

bool SecureStore::write(std::string_view key, std::string_view text) {
    std::vector<unsigned char> sealed(NONCE_BYTES + text.size() + TAG_BYTES);
    // Each write takes a new random nonce, because reusing one under the same key would break the
    // encryption. The same text written twice therefore gives different bytes.
    randombytes_buf(sealed.data(), NONCE_BYTES);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data() + NONCE_BYTES, &length, reinterpret_cast<const unsigned char*>(text.data()),
        text.size(), reinterpret_cast<const unsigned char*>(key.data()), key.size(), nullptr, sealed.data(),
        impl_->key.data());
    Statement s = impl_->file.statement(UPSERT_SQL);
    if (s.valid()) {
        s.bind(1, key);
        // `length` counts ciphertext and tag but not the nonce: a 5-byte text gives 21, so 24 + 21
        // = 45 bytes are stored.
        s.bindBlob(2, sealed.data(), NONCE_BYTES + static_cast<std::size_t>(length));
        if (s.run()) return true;
    }
    // Even if later writes succeed, this mark makes the outermost commit roll the batch back.
    if (impl_->batchDepth > 0) impl_->batchFailed = true;
    impl_->file.logFailure("writing secure value '" + std::string(key) + "'");
    return false;
}

} // namespace engine
