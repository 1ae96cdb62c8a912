// engine/core/log.h — the engine's log: three levels, any number of sinks.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

[[nodiscard]] std::string_view logLevelName(LogLevel level) noexcept;

/// Receives every line written to the log. Called under the log's lock, from any thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view message) = 0;
};

/// Writes "[info] message" lines to stderr.
class StderrSink final : public LogSink {
public:
    /// Lines below `minimum` are dropped.
    explicit StderrSink(LogLevel minimum = LogLevel::Info) : minimum_(minimum) {}
    void write(LogLevel level, std::string_view message) override;
private:
    LogLevel minimum_;
};

/// Appends lines to a file, flushed per line so a crash keeps everything written so far.
class FileSink final : public LogSink {
public:
    /// Appends to `path`, or starts it afresh when `truncate`.
    explicit FileSink(const std::string& path, bool truncate = false);
    ~FileSink() override;
    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }
    void write(LogLevel level, std::string_view message) override;
private:
    std::FILE* file_ = nullptr;
};

/// Keeps every line in memory, for tests.
class CaptureSink final : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string message;
    };
    void write(LogLevel level, std::string_view message) override;
    /// A copy, so it stays valid while the log goes on.
    [[nodiscard]] std::vector<Line> lines() const;
    /// Number of lines at `level` that contain `text`.
    [[nodiscard]] int count(LogLevel level, std::string_view text = {}) const;
    [[nodiscard]] bool contains(std::string_view text) const;
    [[nodiscard]] bool contains(LogLevel level, std::string_view text) const { return count(level, text) > 0; }
    void clear();
private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

/// The process-wide log. Sinks are shared so a test can keep reading its capture after removal.
class Log {
public:
    static Log& instance();
    void addSink(std::shared_ptr<LogSink> sink);
    void removeSink(const std::shared_ptr<LogSink>& sink);
    void write(LogLevel level, std::string_view message);
private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

void logInfo(std::string_view message);
void logWarning(std::string_view message);
void logError(std::string_view message);

/// Adds a capture sink for its lifetime.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    [[nodiscard]] CaptureSink& sink() { return *sink_; }
    [[nodiscard]] const CaptureSink* operator->() const { return sink_.get(); }
private:
    std::shared_ptr<CaptureSink> sink_;
};

} // namespace engine
