// engine/services/share.h — handing a file or a text to the system's share sheet.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// The share sheet of the platform. Calls return at once; the sheet (if any) runs on its own.
class ShareService {
public:
    virtual ~ShareService() = default;
    /// Offers the file at `path`; `mimeType` may be empty. False when nothing could take it.
    virtual bool shareFile(const std::string& path, const std::string& mimeType) = 0;
    /// Offers a subject and a text.
    virtual bool shareText(const std::string& subject, const std::string& text) = 0;

    /// The service of this run: the desktop one unless a test or platform set another.
    [[nodiscard]] static ShareService& current();
    /// Replaces the service (null restores the desktop one).
    static void set(std::unique_ptr<ShareService> service);
};

/// The desktop's counterpart of a share sheet: a file is opened with the desktop's viewer
/// (xdg-open) when there is one, a text goes to the clipboard; both are logged.
class DesktopShareService final : public ShareService {
public:
    /// Puts text on the clipboard; the window backend provides it. Answers success.
    using ClipboardWriter = std::function<bool(const std::string&)>;
    bool shareFile(const std::string& path, const std::string& mimeType) override;
    bool shareText(const std::string& subject, const std::string& text) override;
    static void setClipboardWriter(ClipboardWriter writer);
    /// The program that opens files; empty disables opening (tests, headless runs).
    static void setOpener(std::string program);
};

/// Records what was shared, for tests.
class RecordingShareService final : public ShareService {
public:
    struct Shared {
        std::string path, mimeType, subject, text;
    };
    bool shareFile(const std::string& path, const std::string& mimeType) override;
    bool shareText(const std::string& subject, const std::string& text) override;
    [[nodiscard]] const std::vector<Shared>& shared() const { return shared_; }
private:
    std::vector<Shared> shared_;
};

} // namespace engine
