// game/race/loading_scene_fade_out.h — the overlay that hides a race track while its controls
// load, faded away once they are ready.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <optional>
#include <vector>

namespace engine {
class Image;
class SceneObject;
class Text;
} // namespace engine

class LoadingSceneFadeOut : public engine::Component {
public:
    /// Both groups fade toward transparent; alpha never rises during a fade.
    class Fade {
    public:
        std::vector<engine::Ref<engine::Image>> images_to_fade_in;
        std::vector<engine::Ref<engine::Image>> images_to_fade_out;
        std::vector<engine::Ref<engine::Text>> texts;
        float fadeOutDuration = 1.0f;
        bool destroyAfterFading = false;
        bool fadingFinished = false;
        /// One step of `frameSeconds`.
        void update(float frameSeconds);
    };

    engine::Ref<engine::Text> loadingScreenText;
    engine::Ref<engine::SceneObject> pnlLoading;
    std::vector<engine::Ref<engine::Image>> ImagesToFadeOut;
    float fadeOutDuration = 0.25f;
    engine::Ref<engine::Image> BlackImage;
    float fadeInDuration = 0.75f;
    std::optional<Fade> fade;

    /// Fills the panel, its black image, the loading picture and text from the overlay under the
    /// component's object (see `WIDGETS` in loading_scene_fade_out.cpp).
    void bindWidgets();

    /// Fades the loading pictures and text; keeps the black image and the overlay.
    void fade_out();
    /// Fades the pictures and text, then the black image, then removes the overlay.
    void fade_in();

protected:
    void Update() override;

private:
    bool removing_ = false;
};
