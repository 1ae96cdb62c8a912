// engine/net/url_escape.h — the escaping the game's query texts use.
#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Escapes the UTF-8 bytes of `text` for a query: a space becomes "+"; bytes below 32 or above 126
/// and the characters @&;:<>=?"'/\!#%+$,{}|^[]` become "%" and two lower-case hex digits; every
/// other byte stays.
[[nodiscard]] std::string escapeUrl(std::string_view text);

} // namespace engine
