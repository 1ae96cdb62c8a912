/*
 * Turns a data file into checked values in three steps: `readDataFile` fetches the bytes,
 * `parseDataFile` builds the JSON, and a `FieldReader` per object takes out typed members. The
 * readers of one file share a `DataFileErrors`, whose count is the only record of failure: a
 * getter always hands back a usable value, so callers must ask `ok()` before trusting the result.
 * Because the count is shared, a problem found by a nested reader also makes the outer reader's
 * `ok()` false.
 */
#include "game/cars/json_fields.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

void DataFileErrors::report(std::string_view field, std::string_view problem) {
    ++count_;
    std::string line = "[cars] ";
    line.append(file_).append(": \"").append(field).append("\" ").append(problem);
    engine::logError(line);
}

void DataFileErrors::reportFile(std::string_view problem) {
    ++count_;
    std::string line = "[cars] ";
    line.append(file_).append(": ").append(problem);
    engine::logError(line);
}

// The reader keeps references to the JSON and the error collector, so both must outlive it. The
// count is taken before the check in the body, so a non-object makes `ok()` false from the start.
FieldReader::FieldReader(const nlohmann::json& object, std::string path, DataFileErrors& errors)
    : object_(object), path_(std::move(path)), errors_(errors), errorsAtStart_(errors.count()) {
    if (!object_.is_object()) errors_.report(path_.empty() ? "(top level)" : path_, "must be an object");
}

std::string FieldReader::pathOf(std::string_view name) const {
    std::string p = path_;
    if (!p.empty()) p += '.';
    return p.append(name);
}

const nlohmann::json* FieldReader::find(const char* name, bool required) {
    // The constructor has already reported a non-object; staying quiet here avoids one more "is
    // missing" line per member.
    if (!object_.is_object()) return nullptr;
    const auto it = object_.find(name);
    if (it == object_.end()) {
        if (required) fail(name, "is missing");
        return nullptr;
    }
    // Points into the caller's JSON and is valid only as long as that value is neither changed nor
    // destroyed.
    return &*it;
}

std::string FieldReader::text(const char* name) {
    const nlohmann::json* value = find(name, true);
    if (!value) return {};
    if (!value->is_string()) {
        fail(name, "must be a text");
        return {};
    }
    return value->get<std::string>();
}

std::string FieldReader::text(const char* name, std::string fallback) {
    const nlohmann::json* value = find(name, false);
    if (!value) return fallback;
    if (!value->is_string()) {
        fail(name, "must be a text");
        return fallback;
    }
    return value->get<std::string>();
}

int FieldReader::integer(const char* name, int min, int max) {
    // The fallback is the allowed value nearest to 0: for 1..5 it is 1, for -5..5 it is 0.
    const int fallback = std::clamp(0, min, max);
    // This `find` only reports a missing member; the other overload then looks it up again and
    // checks type and range.
    return find(name, true) ? integer(name, fallback, min, max) : fallback;
}

int FieldReader::integer(const char* name, int fallback, int min, int max) {
    const nlohmann::json* value = find(name, false);
    if (!value) return fallback;
    if (!value->is_number_integer()) {
        fail(name, "must be a whole number");
        return fallback;
    }
    // Unsigned values past the signed range would turn negative on a plain read.
    const bool tooBig = value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t{INT64_MAX};
    // `INT64_MAX` lies above every possible `max`, so an oversized value fails the range check
    // below and is reported like any other.
    const std::int64_t n = tooBig ? INT64_MAX : value->get<std::int64_t>();
    if (n < min || n > max) {
        fail(name, "must be from " + std::to_string(min) + " to " + std::to_string(max));
        return fallback;
    }
    return static_cast<int>(n);
}

double FieldReader::number(const char* name, double min, bool exclusiveMin) {
    // After a problem the answer is `min` itself, even when `exclusiveMin` forbids that value;
    // only `ok()` tells the two apart.
    return find(name, true) ? number(name, min, min, exclusiveMin) : min;
}

double FieldReader::number(const char* name, double fallback, double min, bool exclusiveMin) {
    const nlohmann::json* value = find(name, false);
    if (!value) return fallback;
    if (!value->is_number()) {
        fail(name, "must be a number");
        return fallback;
    }
    const double n = value->get<double>();
    // With `min` 0, a 0 passes normally but fails when `exclusiveMin` is set.
    if (!std::isfinite(n) || n < min || (exclusiveMin && n == min)) {
        char bound[32];
        std::snprintf(bound, sizeof bound, "%g", min);
        fail(name, std::string(exclusiveMin ? "must be above " : "must be at least ") + bound);
        return fallback;
    }
    return n;
}

bool FieldReader::flag(const char* name, bool fallback) {
    const nlohmann::json* value = find(name, false);
    if (!value) return fallback;
    if (!value->is_boolean()) {
        fail(name, "must be true or false");
        return fallback;
    }
    return value->get<bool>();
}

const nlohmann::json* FieldReader::array(const char* name, bool required) {
    const nlohmann::json* value = find(name, required);
    if (value && !value->is_array()) {
        fail(name, "must be a list");
        return nullptr;
    }
    return value;
}

const nlohmann::json* FieldReader::object(const char* name, bool required) {
    const nlohmann::json* value = find(name, required);
    if (value && !value->is_object()) {
        fail(name, "must be an object");
        return nullptr;
    }
    return value;
}

std::optional<nlohmann::json> parseDataFile(std::string_view text, DataFileErrors& errors) {
    // The parser's exceptions stay inside this function; callers get a value or none.
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The specific handlers must stand before the `std::exception` one, which would otherwise
        // catch these too.
        errors.reportFile(std::string("is not valid JSON: ") + e.what());
    } catch (const std::bad_alloc&) {
        errors.reportFile("does not fit in memory");
    } catch (const std::exception& e) {
        errors.reportFile(std::string("cannot be read: ") + e.what());
    }
    return std::nullopt;
}

std::optional<std::string> readBoundedFile(const std::string& path, std::size_t maxBytes, std::string& why) {
    // Without `O_NONBLOCK`, opening a pipe that has no writer would hang here, before its type can
    // be checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    // Closes the descriptor on each of the returns below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        why = "is larger than " + std::to_string(maxBytes) + " bytes (" + std::to_string(st.st_size) +
              "); refused unread";
        return std::nullopt;
    }
    // The flag was needed for the open only; the reads below expect blocking behaviour.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The size is fixed here, after the limit check, so a file that grows during the read cannot
    // push the text past `maxBytes`.
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    // A read may deliver fewer bytes than asked, so the loop goes on from `done`; an interrupted
    // call is simply repeated.
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            return std::nullopt;
        }
        // The file became shorter since its size was taken; the resize below then cuts off the
        // unused zero bytes.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    return text;
}

std::optional<std::string> readDataFile(const std::string& path, DataFileErrors& errors,
                                        std::size_t maxBytes) {
    std::string why;
    auto text = readBoundedFile(path, maxBytes, why);
    if (!text) errors.reportFile(why);
    return text;
}
