#include "engine/storage/secure_store.h"

#include "engine/core/log.h"
#include "engine/storage/sqlite_file.h"

#include <sodium.h>
#include <sqlite3.h>

#include <array>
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

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS sealed(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";
constexpr const char* SELECT_SQL = "SELECT value FROM sealed WHERE key = ?1";
constexpr const char* UPSERT_SQL =
    "INSERT INTO sealed(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* COUNT_SQL = "SELECT count(*) FROM sealed";

constexpr std::size_t KEY_BYTES = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t NONCE_BYTES = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TAG_BYTES = crypto_aead_xchacha20poly1305_ietf_ABYTES;
using Key = std::array<unsigned char, KEY_BYTES>;

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

enum class KeyRead { Ok, Missing, Damaged };

KeyRead readKey(const fs::path& path, Key& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? KeyRead::Missing : KeyRead::Damaged;
    struct stat st {};
    KeyRead result = KeyRead::Damaged;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(KEY_BYTES) &&
        ::read(fd, key.data(), KEY_BYTES) == static_cast<ssize_t>(KEY_BYTES)) {
        result = KeyRead::Ok;
        if ((st.st_mode & 077) != 0) {
            ::fchmod(fd, S_IRUSR | S_IWUSR);
            logWarning("[storage] key file " + path.string() + " was readable by others; now owner only");
        }
    }
    ::close(fd);
    return result;
}

/// Written beside its place and renamed over it, so a crash never leaves half a key.
bool createKey(const fs::path& path, Key& key) {
    randombytes_buf(key.data(), key.size());
    fs::path temp = path;
    temp += ".new";
    ::unlink(temp.c_str());
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(path.parent_path());
    return true;
}

} // namespace

struct SecureStore::Impl {
    SqliteFile file;
    Key key{};

    ~Impl() { sodium_memzero(key.data(), key.size()); }

    [[nodiscard]] bool hasValues() {
        Statement s = file.statement(COUNT_SQL);
        return s.row() && sqlite3_column_int64(s.get(), 0) > 0;
    }
};

SecureStore::SecureStore() : impl_(std::make_unique<Impl>()) {}
SecureStore::~SecureStore() = default;

bool SecureStore::open(const fs::path& folder) {
    close();
    if (!sodiumReady()) {
        logError("[storage] the cipher library failed to start; secure store unavailable");
        return false;
    }
    if (folder.empty()) {
        randombytes_buf(impl_->key.data(), impl_->key.size());
        return impl_->file.open({}, SCHEMA);
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path keyPath = folder / KEY_FILE;
    const fs::path dbPath = folder / DATABASE_FILE;
    KeyRead state = readKey(keyPath, impl_->key);
    if (state == KeyRead::Damaged) {
        const fs::path aside = storage_detail::moveAside(keyPath);
        logError("[storage] key file " + keyPath.string() + " is damaged; kept as " +
                 (aside.empty() ? std::string("(could not move)") : aside.string()));
        if (aside.empty()) return false;
        state = KeyRead::Missing;
    }
    if (!impl_->file.open(dbPath, SCHEMA)) return false;
    if (state == KeyRead::Missing) {
        // Values sealed under a lost key can never open again; keep them aside rather than let new
        // writes mix with them.
        if (impl_->hasValues()) {
            impl_->file.close();
            const fs::path aside = storage_detail::moveAside(dbPath);
            logError("[storage] key file " + keyPath.string() + " is missing for the values in " +
                     dbPath.string() + "; kept them as " +
                     (aside.empty() ? std::string("(could not move)") : aside.string()) +
                     ", starting a fresh store");
            if (aside.empty() || !impl_->file.open(dbPath, SCHEMA)) return false;
        }
        if (!createKey(keyPath, impl_->key)) {
            logError("[storage] cannot write key file " + keyPath.string() + ": " + std::strerror(errno));
            impl_->file.close();
            return false;
        }
    }
    return true;
}

void SecureStore::close() {
    impl_->file.close();
    sodium_memzero(impl_->key.data(), impl_->key.size());
}

bool SecureStore::isOpen() const {
    return impl_->file.isOpen();
}

std::optional<std::string> SecureStore::read(std::string_view key) const {
    Statement s = impl_->file.statement(SELECT_SQL);
    if (!s.valid()) return std::nullopt;
    s.bind(1, key);
    if (!s.row() || sqlite3_column_type(s.get(), 0) != SQLITE_BLOB) return std::nullopt;
    const auto* sealed = static_cast<const unsigned char*>(sqlite3_column_blob(s.get(), 0));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0));
    if (size < NONCE_BYTES + TAG_BYTES) {
        logWarning("[storage] secure value '" + std::string(key) + "' is damaged; reading it as absent");
        return std::nullopt;
    }
    std::string text(size - NONCE_BYTES - TAG_BYTES, '\0');
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(text.data()), &length,
                                                   nullptr, sealed + NONCE_BYTES, size - NONCE_BYTES,
                                                   reinterpret_cast<const unsigned char*>(key.data()),
                                                   key.size(), sealed, impl_->key.data()) != 0) {
        logWarning("[storage] secure value '" + std::string(key) + "' fails its seal; reading it as absent");
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool SecureStore::write(std::string_view key, std::string_view text) {
    std::vector<unsigned char> sealed(NONCE_BYTES + text.size() + TAG_BYTES);
    randombytes_buf(sealed.data(), NONCE_BYTES);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data() + NONCE_BYTES, &length, reinterpret_cast<const unsigned char*>(text.data()),
        text.size(), reinterpret_cast<const unsigned char*>(key.data()), key.size(), nullptr, sealed.data(),
        impl_->key.data());
    Statement s = impl_->file.statement(UPSERT_SQL);
    if (s.valid()) {
        s.bind(1, key);
        s.bindBlob(2, sealed.data(), NONCE_BYTES + static_cast<std::size_t>(length));
        if (s.run()) return true;
    }
    impl_->file.logFailure("writing secure value '" + std::string(key) + "'");
    return false;
}

} // namespace engine
