/*
 * Hashes the bytes with libsodium in one call and spells the digest high half first, so the byte
 * 0x0a gives "0a".
 */
#include "engine/net/sha256.h"

#include <sodium.h>

namespace engine {

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * sizeof digest);
    for (const unsigned char b : digest) {
        out += HEX[b >> 4];
        out += HEX[b & 15];
    }
    return out;
}

} // namespace engine
