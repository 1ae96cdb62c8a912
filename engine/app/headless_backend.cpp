/*
 * Steps the application in a plain loop at a constant frame time and counts frames, checking for
 * quit before each.
 */
#include "engine/app/headless_backend.h"

#include "engine/app/application.h"

namespace engine {

std::uint64_t HeadlessBackend::run(const HeadlessRunSettings& settings) {
    std::uint64_t frames = 0;
    while (!app_->quitRequested() && (settings.maxFrames == 0 || frames < settings.maxFrames)) {
        app_->frame(settings.frameSeconds);
        ++frames;
    }
    return frames;
}

} // namespace engine
