// engine/net/sha256.h — the SHA-256 digest the score server's request hashes use.
#pragma once
#include <string>
#include <string_view>

namespace engine {

/// SHA-256 of the bytes of `bytes` as 64 lower-case hexadecimal digits.
[[nodiscard]] std::string sha256Hex(std::string_view bytes);

} // namespace engine
