/*
 * A click starts a routine that spreads one capture over two frames, so that the listed objects
 * are gone from the picture but back on screen right after it. The renderer's pixels are repacked
 * without alpha and written as a PNG to one fixed path in the cache folder. Only a successful
 * write reaches the share sheet, while the hidden objects return whether or not the capture
 * worked.
 */
#include "game/menus/make_screenshot.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/services/share.h"
#include "engine/storage/app_paths.h"
#include "engine/ui/button.h"

#include <system_error>

void MakeScreenshot::Start() {
    if (screenshotButton) screenshotButton->onClick.addListener([this] { TakeScreenshot(); });
}

void MakeScreenshot::TakeScreenshot() {
    startRoutine(screenshotRoutine());
}

std::filesystem::path MakeScreenshot::screenshotPath() {
    return engine::AppPaths::current().cache / FILE_NAME;
}

void MakeScreenshot::setHidden(bool hidden) {
    for (const auto& o : hideDuringScreenshot)
        if (o) o->setActive(!hidden);
}

engine::Routine MakeScreenshot::screenshotRoutine() {
    setHidden(true);
    // The pixels must come from a frame drawn after the hiding; reading them any sooner would
    // still catch the buttons.
    co_await engine::EndOfFrame{};
    const std::filesystem::path path = screenshotPath();
    // A picture that could not be taken is not offered: the sheet would show an old or no file.
    if (captureTo(path)) engine::ShareService::current().shareFile(path.string(), "");
    co_await engine::NextFrame{};
    setHidden(false);
}

bool MakeScreenshot::captureTo(const std::filesystem::path& path) {
    engine::Application* app = engine::Application::current();
    engine::Renderer* renderer = app ? app->subsystem<engine::Renderer>() : nullptr;
    if (!renderer) {
        engine::logError("[share] no renderer to take a screenshot with");
        return false;
    }
    const std::optional<engine::Bitmap> frame = renderer->readPixels();
    if (!frame) return false; // the renderer said why
    // 24-bit RGB, as a photo has no transparency.
    engine::Bitmap rgb;
    rgb.width = frame->width;
    rgb.height = frame->height;
    rgb.channels = 3;
    rgb.pixels.resize(static_cast<std::size_t>(rgb.width) * static_cast<std::size_t>(rgb.height) * 3);
    for (int y = 0; y < rgb.height; ++y)
        for (int x = 0; x < rgb.width; ++x) {
            const engine::Color c = frame->pixel(x, y);
            // Rows are packed without padding, three bytes per pixel: at width 4, pixel (2, 1)
            // starts at (1 * 4 + 2) * 3 = 18.
            std::uint8_t* p = &rgb.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb.width) +
                                           static_cast<std::size_t>(x)) *
                                          3];
            // Adding 0.5 before the cast rounds to nearest instead of down, so 0.5 becomes 128,
            // not 127. Components have to lie in 0 to 1 to fit a byte.
            p[0] = static_cast<std::uint8_t>(c.r * 255.0f + 0.5f);
            p[1] = static_cast<std::uint8_t>(c.g * 255.0f + 0.5f);
            p[2] = static_cast<std::uint8_t>(c.b * 255.0f + 0.5f);
        }
    std::error_code ec;
    // A folder that already exists leaves ec clear, so only a real failure stops the write.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        engine::logError("[share] cannot create the folder for " + path.string() + ": " + ec.message());
        return false;
    }
    return engine::writePng(path.string(), rgb); // replaces an earlier picture
}
