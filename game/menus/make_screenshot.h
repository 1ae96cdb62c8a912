// game/menus/make_screenshot.h — takes a picture of the screen without the buttons and shares it.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <filesystem>
#include <vector>

namespace engine {
class Button;
class SceneObject;
} // namespace engine

/// Keep it off the objects it hides: hiding its own object would end the routine.
class MakeScreenshot : public engine::Component {
public:
    static constexpr const char* FILE_NAME = "shared img.png";

    engine::Ref<engine::Button> screenshotButton;
    std::vector<engine::Ref<engine::SceneObject>> hideDuringScreenshot;

    /// Hide, wait for the frame to be drawn, capture, write, share; show again in the next frame.
    void TakeScreenshot();
    /// The shared file in the app's cache folder.
    [[nodiscard]] static std::filesystem::path screenshotPath();

protected:
    void Start() override;

private:
    engine::Routine screenshotRoutine();
    void setHidden(bool hidden);
    static bool captureTo(const std::filesystem::path& path);
};
