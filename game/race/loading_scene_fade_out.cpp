/*
 * Fades the loading overlay by lowering alphas frame by frame. fade_out and fade_in each build a
 * Fade that replaces a running one; Update steps it and, once a fade_in is done, destroys the
 * panel and this component. After fade_out the finished Fade stays in place with its alphas at 0.
 */
#include "game/race/loading_scene_fade_out.h"

#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/framework/widget_binding.h"

#include <algorithm>

namespace {

template <class T> float highestAlpha(const std::vector<engine::Ref<T>>& list) {
    float a = 0; // an empty group counts as already transparent
    bool any = false;
    for (const auto& r : list)
        if (const T* g = r.get()) {
            a = any ? std::max(a, g->color.a) : g->color.a;
            any = true;
        }
    return a;
}

// Only lowers: with alphas of 1 and 0.4, the second stays put until the cap falls below 0.4.
template <class T> void capAlpha(const std::vector<engine::Ref<T>>& list, float a) {
    for (const auto& r : list)
        if (T* g = r.get()) g->color.a = std::min(g->color.a, a);
}

} // namespace

void LoadingSceneFadeOut::Fade::update(float frameSeconds) {
    float a = highestAlpha(images_to_fade_out) - frameSeconds / fadeOutDuration;
    // Strictly below 0, so with a step of 0.25 an opaque picture reaches 0 in the fourth frame and
    // the group counts as done in the fifth. That same frame starts on images_to_fade_in, and the
    // flag then stands for that group.
    fadingFinished = a < 0;
    a = std::max(a, 0.0f);
    capAlpha(images_to_fade_out, a);
    capAlpha(texts, a);
    if (!fadingFinished) return;
    const float b = highestAlpha(images_to_fade_in) - frameSeconds / fadeOutDuration;
    fadingFinished = b < 0;
    capAlpha(images_to_fade_in, std::max(b, 0.0f));
}

void LoadingSceneFadeOut::fade_out() {
    Fade f;
    f.images_to_fade_out = ImagesToFadeOut;
    f.texts = {loadingScreenText};
    f.fadeOutDuration = fadeOutDuration;
    f.destroyAfterFading = false;
    fade = std::move(f);
}

void LoadingSceneFadeOut::fade_in() {
    Fade f;
    f.images_to_fade_in = {BlackImage};
    f.images_to_fade_out = ImagesToFadeOut;
    f.texts = {loadingScreenText};
    f.fadeOutDuration = fadeInDuration;
    f.destroyAfterFading = true;
    fade = std::move(f);
}

void LoadingSceneFadeOut::Update() {
    if (!fade || removing_) return;
    fade->update(engine::Time::deltaTime());
    if (!(fade->destroyAfterFading && fade->fadingFinished)) return;
    // Set before the destroy calls, so a further Update returns at once instead of destroying
    // again.
    removing_ = true;
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) return;
    if (engine::SceneObject* panel = pnlLoading.get()) scenes->destroy(*panel, 0.1f);
    scenes->destroy(*this);
}

namespace {
// The panel object carries the black image itself, hence one path for two fields.
constexpr WidgetBinding<LoadingSceneFadeOut> WIDGETS[] = {
    widget<&LoadingSceneFadeOut::pnlLoading>("pnlLoading"),
    widget<&LoadingSceneFadeOut::BlackImage>("pnlLoading"),
    // The pictures that fade with the text: the loading bar.
    {"pnlLoading/imgLoading",
     [](LoadingSceneFadeOut& overlay, engine::SceneObject& found) {
         auto* image = found.getComponent<engine::Image>();
         if (!image) return false;
         overlay.ImagesToFadeOut = {image};
         return true;
     }},
    widget<&LoadingSceneFadeOut::loadingScreenText>("pnlLoading/txtLoading/Text"),
};
} // namespace

void LoadingSceneFadeOut::bindWidgets() {
    ::bindWidgets<LoadingSceneFadeOut>(*this, WIDGETS);
}
