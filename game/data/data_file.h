// game/data/data_file.h — one content file read safely: its bytes (bounded, regular files only),
// its JSON (parser and memory failures caught here) and the error lines its readers write.
#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

/// The problem texts a reader's field checks use; each reader keeps the words its lines always had.
struct FieldWords {
    const char* missing = "is missing"; ///< nullptr: the missing member gets the wanted type's text
    const char* notObject = "must be an object";
    const char* notList = "must be a list";
    const char* notText = "must be a text";
    const char* notNumber = "must be a number";
    const char* notWhole = "must be a whole number";
    const char* notFlag = "must be true or false";
    const char* notTexts = "must be a list of texts";
};

/// How one reader's error lines look: `<prefix> <file>: <field path> <problem>`.
struct DataFileStyle {
    const char* prefix = "[data]";
    const char* topLevel = "(top level)"; ///< the field path of the file's own value
    const char* fileField = "";           ///< when set, names problems of the whole file after its name
    bool quoteFields = false;             ///< "\"cars[0].mass\"" rather than cars[0].mass
    bool rangeNamesType = false;          ///< "must be a number from 0 to 1" also for a value of wrong type
    bool spellCounts = false;             ///< "three numbers" rather than "3 numbers"
    bool vectorsNeedList = false;         ///< a vector that is not a list gets the list's text first
    FieldWords words;
};

/// Counts and writes the error lines of one file; the read goes on after each.
class DataFileErrors {
public:
    /// `file` names the file in every line; `source`, when given, is added to lines about reading it.
    DataFileErrors(const DataFileStyle& style, std::string file, std::string source = {})
        : style_(style), file_(std::move(file)), source_(std::move(source)) {}
    /// Logs `<prefix> <file>: <field> <problem>`.
    void report(std::string_view field, std::string_view problem);
    /// Logs `<prefix> <file>: <problem>` (after the style's file field) for problems of the whole file.
    void reportFile(std::string_view problem);
    /// Logs why the file could not be read, with its source path when that was given.
    void reportRead(std::string_view why);
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] const std::string& file() const { return file_; }
    [[nodiscard]] const DataFileStyle& style() const { return style_; }

private:
    const DataFileStyle& style_;
    std::string file_;
    std::string source_;
    int count_ = 0;
};

/// What reading a bounded regular file found; `error` is the errno of an open, check or read fault.
struct BoundedFile {
    enum class Fault { None, Missing, Open, Check, NotRegular, TooLarge, Read };
    Fault fault = Fault::None;
    int error = 0;
    std::uintmax_t size = 0; ///< the file's size, once it is known
    std::string bytes;
};
/// The bytes of the regular file at `path` of at most `maxBytes`. Opening never blocks (a pipe would
/// never end); a larger or irregular file is refused unread. A file cut short while it is read is read
/// as far as it goes.
[[nodiscard]] BoundedFile readBounded(const std::string& path, std::size_t maxBytes);
/// The file's bytes, or none with `why` set: a file larger than `maxBytes`, or one that is not a
/// regular file (a pipe would never end), is refused unread; opening never blocks.
[[nodiscard]] std::optional<std::string> readBoundedFile(const std::string& path, std::size_t maxBytes,
                                                         std::string& why);
/// The same, reporting the refusal through `errors`.
[[nodiscard]] std::optional<std::string> readDataFile(const std::string& path, DataFileErrors& errors,
                                                      std::size_t maxBytes);
/// The deepest nesting of arrays and objects a content file may have; the game's own files need
/// fewer than ten levels. Deeper text is refused before it is parsed, as every level costs the parser
/// far more memory than its two bytes of text.
inline constexpr int MAX_NESTING_DEPTH = 64;
/// The byte offset at which `text` nests deeper than `maxDepth` (brackets inside strings do not
/// count), or none.
[[nodiscard]] std::optional<std::size_t> nestingBeyond(std::string_view text, int maxDepth);
/// The JSON value of `text`, or none after an error line with the parser's position or the place
/// where it nests deeper than `MAX_NESTING_DEPTH`.
[[nodiscard]] std::optional<nlohmann::json> parseDataFile(std::string_view text, DataFileErrors& errors);

/// `read()`, or `failed()` after one error line when it throws (out of memory on a huge list, a JSON
/// value of a surprising type): nothing a reader throws leaves it.
template <class Read, class Failed> auto guardedRead(DataFileErrors& errors, Read read, Failed failed) {
    try {
        return read();
    } catch (const std::bad_alloc&) {
        errors.reportFile("does not fit in memory");
    } catch (const std::exception& e) {
        errors.reportFile(std::string("cannot be read: ") + e.what());
    }
    return failed();
}

/// "cars[2]" from "cars" and 2.
[[nodiscard]] inline std::string indexedPath(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}
