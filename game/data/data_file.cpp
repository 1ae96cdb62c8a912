/*
 * Loads a content file in two steps, first its bytes and then its JSON, and turns each failure
 * into an error line plus an empty result. readBounded does the system calls and records a fault;
 * readBoundedFile puts that fault into words, and readDataFile logs them. parseDataFile takes the
 * text afterwards and measures its nesting before the parser sees it. The DataFileErrors object
 * passed along shapes the lines by its style and counts them, so a reader can tell from the count
 * whether anything went wrong.
 */
#include "game/data/data_file.h"

#include "engine/core/log.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// In the default style a line reads: [data] cars.json: cars[0].mass must be a number. With
// quoteFields the field path stands in double quotes.
void DataFileErrors::report(std::string_view field, std::string_view problem) {
    ++count_;
    std::string line = style_.prefix;
    line.append(" ").append(file_).append(": ");
    if (style_.quoteFields)
        line.append("\"").append(field).append("\"");
    else
        line.append(field);
    line.append(" ").append(problem);
    engine::logError(line);
}

void DataFileErrors::reportFile(std::string_view problem) {
    ++count_;
    std::string line = style_.prefix;
    line.append(" ").append(file_).append(": ");
    // An empty fileField adds nothing; the pointer is dereferenced here, so a style must not set
    // it to null.
    if (*style_.fileField) line.append(style_.fileField).append(" ");
    line.append(problem);
    engine::logError(line);
}

void DataFileErrors::reportRead(std::string_view why) {
    ++count_;
    std::string line = style_.prefix;
    line.append(" ").append(file_).append(": ").append(why);
    // The source is added only when it differs from the file name, so a path is not printed twice.
    if (!source_.empty() && source_ != file_) line.append(" (").append(source_).append(")");
    engine::logError(line);
}

BoundedFile readBounded(const std::string& path, std::size_t maxBytes) {
    using Fault = BoundedFile::Fault;
    BoundedFile out;
    // Copies errno at once, before closing the descriptor can change it. For NotRegular and
    // TooLarge no call has failed, so error carries no meaning there.
    auto fail = [&](Fault fault) {
        out.fault = fault;
        out.error = errno;
        return out;
    };
    // Non-blocking so that opening a pipe does not wait for a writer; reads go back to blocking.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errno == ENOENT ? Fault::Missing : Fault::Open);
    // Closes the descriptor on every return below, the failing ones included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(Fault::Check);
    if (!S_ISREG(st.st_mode)) return fail(Fault::NotRegular);
    // Stored before the limit check because the refusal text quotes it. A file of exactly maxBytes
    // is still accepted.
    out.size = static_cast<std::uintmax_t>(st.st_size);
    if (out.size > maxBytes) return fail(Fault::TooLarge);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    out.bytes.assign(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    // One read may deliver fewer bytes than asked for, so the loop continues from done. Bytes
    // added to the file after its size was taken are not read.
    while (done < out.bytes.size()) {
        const ssize_t n = ::read(fd, out.bytes.data() + done, out.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(Fault::Read);
        if (n == 0) break; // the file shrank while it was read
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the zero bytes that were never filled: with a size of 100 and only 60 bytes read,
    // 60 remain.
    out.bytes.resize(done);
    return out;
}

std::optional<std::string> readBoundedFile(const std::string& path, std::size_t maxBytes, std::string& why) {
    using Fault = BoundedFile::Fault;
    BoundedFile file = readBounded(path, maxBytes);
    switch (file.fault) {
    case Fault::None:
        // An empty file gives an empty string, which is a result and not none.
        return std::move(file.bytes);
    case Fault::Missing:
    case Fault::Open:
    case Fault::Read:
        why = std::string("cannot be read: ") + std::strerror(file.error);
        break;
    case Fault::Check:
    case Fault::NotRegular:
        why = "is not a regular file";
        break;
    case Fault::TooLarge:
        why = "is larger than " + std::to_string(maxBytes) + " bytes (" + std::to_string(file.size) +
              "); refused unread";
        break;
    }
    return std::nullopt;
}

std::optional<std::string> readDataFile(const std::string& path, DataFileErrors& errors,
                                        std::size_t maxBytes) {
    std::string why;
    auto text = readBoundedFile(path, maxBytes, why);
    if (!text) errors.reportRead(why);
    return text;
}

// Scans once, tracking strings and escapes so that brackets inside texts are not counted. With
// maxDepth 2, "[[[" answers offset 2 and "[[]]" answers none. Whether brackets match is left to
// the parser.
std::optional<std::size_t> nestingBeyond(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

std::optional<nlohmann::json> parseDataFile(std::string_view text, DataFileErrors& errors) {
    if (const std::optional<std::size_t> at = nestingBeyond(text, MAX_NESTING_DEPTH)) {
        errors.reportFile("nests arrays and objects deeper than " + std::to_string(MAX_NESTING_DEPTH) +
                          " levels (at byte " + std::to_string(*at) + "); refused unparsed");
        return std::nullopt;
    }
    return guardedRead(
        errors,
        [&]() -> std::optional<nlohmann::json> {
            // Parse errors are caught here to get their own wording; guardedRead would report them
            // as "cannot be read". Other exceptions, such as running out of memory, pass on to it.
            // Either way one line is written.
            try {
                return nlohmann::json::parse(text);
            } catch (const nlohmann::json::parse_error& e) {
                errors.reportFile(std::string("is not valid JSON: ") + e.what());
            }
            return std::nullopt;
        },
        [] { return std::optional<nlohmann::json>(); });
}
