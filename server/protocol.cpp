// server/protocol.cpp — query decoding, field validation and the hash check of the score requests.
#include "server/protocol.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <charconv>

namespace score {
namespace {

// The -1 lets unescape treat a wrong digit and a missing one alike.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes form encoding: "%41" gives 4 * 16 + 1 = 65, the letter A. A plus sign means a space, so a
// real plus must arrive as "%2B".
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // The bounds are tested before each digit is read, so a text ending in "%4" is refused
            // as a whole rather than read past its end.
            const int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Length of the well-formed UTF-8 sequence starting at `i` with its code point, or 0 when there is none
// (overlong forms, surrogates and values past U+10FFFF are not well-formed).
std::size_t utf8Sequence(std::string_view s, std::size_t i, char32_t& cp) {
    // Plain char may be signed; as unsigned the bytes above 0x7F compare and mask as intended.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    // `min` is the smallest code point that needs `len` bytes; anything below it was written in
    // too long a form.
    std::size_t len = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        len = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. For E2 82 AC the lead gives 2, then 2 * 64 + 2 =
        // 130, then 130 * 64 + 44 = 8364, which is U+20AC.
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // C0 AF, for example, decodes to 0x2F, which is below 0x80 and so overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Stored texts must be valid UTF-8 without NUL (a PostgreSQL text refuses both).
std::string storable(std::string_view s) {
    // Each byte that starts no valid sequence, and each NUL, becomes one U+FFFD, and the scan
    // resumes at the next byte. Since one byte can turn into three, the result may be longer than
    // the input.
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const std::size_t len = utf8Sequence(s, i, cp);
        if (len == 0 || cp == 0) {
            out += "\xEF\xBF\xBD";
            i += 1;
        } else {
            out.append(s.substr(i, len));
            i += len;
        }
    }
    return out;
}

// Only lower case passes, matching what sha256Hex writes.
bool isHashText(std::string_view h) {
    if (h.size() != 64) return false;
    for (char c : h)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// CRYPTO_memcmp takes the same time wherever the texts differ, so the reply time does not tell how
// much of a hash was right. It reads the same length from both, hence the size test first.
bool sameHash(const std::string& expected, std::string_view given) {
    return given.size() == expected.size() && CRYPTO_memcmp(expected.data(), given.data(), given.size()) == 0;
}

// A whole number in plain decimal without sign or leading zeros that fits `T`.
template <class T> std::optional<T> plainNumber(std::string_view text) {
    // Leaves each number exactly one spelling: "0" passes, "007" does not. from_chars stops at the
    // first foreign character, so "12x" fails the end test, and a value too large for T fails
    // through `ec`.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+')
        return std::nullopt;
    return value;
}

Refusal refuse(int status, std::string reason) {
    return Refusal{status, std::move(reason)};
}

// find answers a pointer into the stored fields, valid as long as this object lives. Null means
// the field is absent; a field given without a value is found as empty text.
class Fields {
public:
    explicit Fields(std::vector<QueryField> fields) : fields_(std::move(fields)) {}
    [[nodiscard]] const std::string* find(std::string_view key) const {
        for (const QueryField& f : fields_)
            if (f.key == key) return &f.value;
        return nullptr;
    }
    // Sorting brings equal keys side by side, and only views are sorted, so the fields keep their
    // order. Keys are compared after decoding, so "id" and "%69d" count as the same one.
    [[nodiscard]] bool hasDuplicate() const {
        std::vector<std::string_view> keys;
        keys.reserve(fields_.size());
        for (const QueryField& f : fields_)
            keys.push_back(f.key);
        std::sort(keys.begin(), keys.end());
        return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
    }

private:
    std::vector<QueryField> fields_;
};

// The hashed requests carry their hash as the body too; an empty body is let through.
std::optional<Refusal> checkHash(const Fields& fields, std::string_view body, const std::string& expected) {
    // Status 400 marks a request that is put together wrongly, 403 one whose hash does not fit its
    // fields and the secret.
    const std::string* hash = fields.find("hash");
    if (hash == nullptr) return refuse(400, "missing field hash");
    if (!body.empty() && body != *hash) return refuse(400, "body is not the request's hash");
    if (!isHashText(*hash) || !sameHash(expected, *hash)) return refuse(403, "bad hash");
    return std::nullopt;
}

Parsed parseRegister(const Fields& f, std::string_view body, std::string_view secret) {
    const std::string* name = f.find("name");
    if (name == nullptr) return refuse(400, "missing field name");
    if (!isValidName(*name)) return refuse(400, "bad name");
    // The hash covers the ASCII form of the name followed by the secret, while the request carries
    // the name unchanged.
    std::string input = asciiOf(*name);
    input += secret;
    if (auto bad = checkHash(f, body, sha256Hex(input))) return *bad;
    return Request{RegisterRequest{*name}};
}

Parsed parseAddScore(const Fields& f, std::string_view body, std::string_view secret) {
    ScorePost post;
    // These checks make the later *f.find(...) calls valid, since find answers null for an absent
    // field.
    for (const char* key : {"name", "id", "score"})
        if (f.find(key) == nullptr) return refuse(400, std::string("missing field ") + key);
    for (std::size_t i = 0; i < SNAPSHOT_FIELDS.size(); ++i) {
        const std::string* value = f.find(SNAPSHOT_FIELDS[i]);
        if (value == nullptr) return refuse(400, std::string("missing field ") + SNAPSHOT_FIELDS[i]);
        // Position i holds the value of SNAPSHOT_FIELDS[i], so the two orders must stay in step.
        post.fields[i] = storable(*value);
    }
    post.name = *f.find("name");
    post.id = *f.find("id");
    if (!isValidName(post.name)) return refuse(400, "bad name");
    if (!isValidId(post.id)) return refuse(400, "bad id");
    std::string input = asciiOf(post.name);
    // The score goes into the hash exactly as it was sent, not as the storable copy.
    input += *f.find("score");
    input += secret;
    if (auto bad = checkHash(f, body, sha256Hex(input))) return *bad;
    return Request{std::move(post)};
}

Parsed parseBoardReport(const Fields& f, std::string_view body, std::string_view secret) {
    for (const char* key : {"board", "id", "score"})
        if (f.find(key) == nullptr) return refuse(400, std::string("missing field ") + key);
    BoardReport report{*f.find("board"), *f.find("id"), 0};
    if (!isValidId(report.board)) return refuse(400, "bad board");
    if (!isValidId(report.id)) return refuse(400, "bad id");
    const std::optional<std::int64_t> score = plainNumber<std::int64_t>(*f.find("score"));
    if (!score) return refuse(400, "bad number in score");
    report.score = *score;
    // The parts are joined as id, board, score, secret, an order the sender must share. The score
    // is hashed as text, and plainNumber has already made sure that the text and the stored number
    // agree.
    if (auto bad =
            checkHash(f, body, sha256Hex(report.id + report.board + *f.find("score") + std::string(secret))))
        return *bad;
    return Request{std::move(report)};
}

// The board reads carry no hash, so neither the body nor the secret is passed in.
Parsed parseBoardRank(const Fields& f) {
    const std::string* board = f.find("board");
    const std::string* id = f.find("id");
    if (board == nullptr) return refuse(400, "missing field board");
    if (id == nullptr) return refuse(400, "missing field id");
    if (!isValidId(*board)) return refuse(400, "bad board");
    if (!isValidId(*id)) return refuse(400, "bad id");
    return Request{BoardRankQuery{*board, *id}};
}

Parsed parseBoardTop(const Fields& f) {
    const std::string* board = f.find("board");
    const std::string* count = f.find("count");
    if (board == nullptr) return refuse(400, "missing field board");
    if (count == nullptr) return refuse(400, "missing field count");
    if (!isValidId(*board)) return refuse(400, "bad board");
    const std::optional<int> n = plainNumber<int>(*count);
    if (!n || *n < 1 || *n > MAX_BOARD_COUNT) return refuse(400, "bad number in count");
    // `around` is optional: absent leaves it unset, but present and empty is refused, because an
    // empty id is not valid.
    BoardTopQuery top{*board, *n, std::nullopt};
    if (const std::string* around = f.find("around")) {
        if (!isValidId(*around)) return refuse(400, "bad id in around");
        top.around = *around;
    }
    return Request{std::move(top)};
}

} // namespace

// Only the end of the path is compared, so the server also answers below a prefix:
// "/game/db/register.php" is still Register. The size test keeps the subtraction from wrapping on
// short paths.
std::optional<Endpoint> endpointForPath(std::string_view path) {
    static constexpr std::pair<std::string_view, Endpoint> FILES[] = {
        {"/db/register.php", Endpoint::Register},
        {"/db/addscore.php", Endpoint::AddScore},
        {"/db/board_report.php", Endpoint::BoardReport},
        {"/db/board_rank.php", Endpoint::BoardRank},
        {"/db/board_top.php", Endpoint::BoardTop}};
    for (const auto& [file, endpoint] : FILES)
        if (path.size() >= file.size() && path.substr(path.size() - file.size()) == file) return endpoint;
    return std::nullopt;
}

// Splits first and unescapes afterwards, so an escaped "%26" or "%3D" stays inside its value.
// "a=1&&b" gives a with "1" and b with empty text, and "a=b=c" gives a with "b=c", as only the
// first equals sign divides. One broken escape refuses the whole query.
std::optional<std::vector<QueryField>> decodeQuery(std::string_view query) {
    std::vector<QueryField> fields;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) continue;
        const std::size_t eq = piece.find('=');
        std::optional<std::string> key = unescape(piece.substr(0, eq));
        std::optional<std::string> value =
            unescape(eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1));
        if (!key || !value) return std::nullopt;
        fields.push_back(QueryField{std::move(*key), std::move(*value)});
    }
    return fields;
}

std::string asciiOf(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t len = utf8Sequence(utf8, i, cp);
        // The game counts characters in UTF-16 units: one outside the basic plane is two.
        if (len == 1)
            out += static_cast<char>(cp);
        else
            out += len == 4 && cp > 0xFFFF ? "??" : "?";
        i += len == 0 ? 1 : len;
    }
    return out;
}

// Writes two lower-case digits per byte, high half first: 0xA7 becomes "a7", and the 32 bytes give
// 64 characters.
std::string sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // The empty text of a failed digest matches no request, since sameHash compares sizes and a
    // given hash has 64 characters.
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += HEX[digest[i] >> 4];
        out += HEX[digest[i] & 15];
    }
    return out;
}

// The limit counts bytes, not letters. Control characters are refused in both ranges, below 0x20
// and from 0x7F to 0x9F, and so is malformed UTF-8.
bool isValidName(std::string_view name) {
    if (name.empty() || name.size() > MAX_NAME_BYTES) return false;
    for (std::size_t i = 0; i < name.size();) {
        char32_t cp = 0;
        const std::size_t len = utf8Sequence(name, i, cp);
        if (len == 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
        i += len;
    }
    return true;
}

// The ranges are written out, so the locale has no say in what counts as a letter.
bool isValidId(std::string_view id) {
    if (id.empty() || id.size() > MAX_ID_BYTES) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

Parsed parseRequest(Endpoint endpoint, std::string_view query, std::string_view body,
                    std::string_view secret) {
    // Both sizes are checked before any decoding, so an oversized request costs no further work.
    if (query.size() > MAX_QUERY_BYTES) return refuse(413, "query too long");
    if (body.size() > MAX_BODY_BYTES) return refuse(413, "body too long");
    std::optional<std::vector<QueryField>> decoded = decodeQuery(query);
    if (!decoded) return refuse(400, "broken escape in query");
    const Fields fields(std::move(*decoded));
    // find answers the first match, so without this check a second value for a field would be
    // silently ignored. The parsers below rely on each key being there once at most.
    if (fields.hasDuplicate()) return refuse(400, "field given twice");
    switch (endpoint) {
    case Endpoint::Register:
        return parseRegister(fields, body, secret);
    case Endpoint::AddScore:
        return parseAddScore(fields, body, secret);
    case Endpoint::BoardReport:
        return parseBoardReport(fields, body, secret);
    case Endpoint::BoardRank:
        return parseBoardRank(fields);
    case Endpoint::BoardTop:
        return parseBoardTop(fields);
    }
    // Reached only by a value outside the cases above. The switch has no default, so compilers
    // that check enum switches can point out a new endpoint without a parser.
    return refuse(404, "unknown endpoint");
}

} // namespace score
