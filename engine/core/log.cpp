/*
 * Passes each message from the free functions through the single Log to its sinks, in the order
 * they were added. Log holds its mutex during the whole fan-out, so a sink's write() must not log
 * or add or remove sinks: the mutex is not recursive and the thread would block on itself.
 * CaptureSink has a second mutex because its readers do not go through Log.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {

std::string_view logLevelName(LogLevel level) noexcept {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void StderrSink::write(LogLevel level, std::string_view message) {
    // Relies on LogLevel being declared from least to most severe.
    if (level < minimum_) return;
    // The precision argument bounds the message, as a string_view need not end in a null; level
    // names are literals, so theirs do.
    std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level).data(), static_cast<int>(message.size()),
                 message.data());
}

FileSink::FileSink(const std::string& path, bool truncate) : file_(std::fopen(path.c_str(), truncate ? "w" : "a")) {}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::write(LogLevel level, std::string_view message) {
    // If the file could not be opened, lines are dropped silently; isOpen() tells.
    if (!file_) return;
    std::fprintf(file_, "[%s] %.*s\n", logLevelName(level).data(), static_cast<int>(message.size()),
                 message.data());
    std::fflush(file_);
}

void CaptureSink::write(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(message)});
}

std::vector<CaptureSink::Line> CaptureSink::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// An empty text is found in every line, so count(level) gives all lines of that level.
int CaptureSink::count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& line : lines_)
        if (line.level == level && line.message.find(text) != std::string::npos) ++n;
    return n;
}

bool CaptureSink::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (line.message.find(text) != std::string::npos) return true;
    return false;
}

void CaptureSink::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

Log& Log::instance() {
    static Log log;
    return log;
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(mutex_);
    // Matches by pointer identity and drops every registration of the sink; an unknown sink
    // changes nothing.
    std::erase(sinks_, sink);
}

void Log::write(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    for (auto& sink : sinks_) sink->write(level, message);
}

void logInfo(std::string_view message) { Log::instance().write(LogLevel::Info, message); }
void logWarning(std::string_view message) { Log::instance().write(LogLevel::Warning, message); }
void logError(std::string_view message) { Log::instance().write(LogLevel::Error, message); }

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) { Log::instance().addSink(sink_); }
// Only the log's reference goes here, so a sink pointer copied elsewhere would keep the captured
// lines alive.
ScopedLogCapture::~ScopedLogCapture() { Log::instance().removeSink(sink_); }

} // namespace engine
