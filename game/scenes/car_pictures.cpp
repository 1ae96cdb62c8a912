#include "game/scenes/car_pictures.h"

#include "engine/core/static_state.h"
#include "engine/render/texture.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/cars/cardata.h"
#include "game/scenes/car_models.h"
#include "game/scenes/models/car_picture.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

using namespace engine;

namespace {

std::uint32_t paintKey(const Color& c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

struct Shown {
    TexturePtr texture;
    std::uint32_t paint = 0;
};

struct State {
    bool enabled = false;
    int drawn = 0;
    /// By sprite path: the texture the lists draw and the paint it shows.
    std::map<std::string, Shown> shown;
    /// Every picture drawn, by car model and paint.
    std::map<std::pair<std::string, std::uint32_t>, Bitmap> cache;
};

State& state() {
    static State s;
    return s;
}

StaticReset resetPictures{[] { state() = State{}; }};

class CarPictureKeeper final : public Component {
protected:
    void LateUpdate() override { CarPictures::refreshOne(); }
};

} // namespace

void CarPictures::enable() {
    state().enabled = true;
}

bool CarPictures::enabled() {
    return state().enabled;
}

int CarPictures::drawn() {
    return state().drawn;
}

TexturePtr CarPictures::picture(const std::string& path) {
    const auto it = state().shown.find(path);
    return it == state().shown.end() ? nullptr : it->second.texture;
}

bool CarPictures::refreshOne() {
    State& s = state();
    if (!s.enabled) return false;
    for (const Car& car : cardata::getCars()) {
        if (car.previewImage.empty()) continue;
        const CarBodyDef looks = CarModels::looks(car);
        const std::uint32_t paint = paintKey(looks.paint);
        auto [at, added] = s.shown.try_emplace(car.previewImage);
        Shown& picture = at->second;
        if (!added && picture.paint == paint) continue;
        const auto key = std::make_pair(car.carModel, paint);
        auto cached = s.cache.find(key);
        if (cached == s.cache.end()) {
            cached = s.cache.emplace(key, renderCarPicture(looks, WIDTH, HEIGHT)).first;
            ++s.drawn;
        }
        if (!picture.texture) {
            picture.texture = std::make_shared<Texture>(cached->second, car.previewImage);
            picture.texture->wrap = TextureWrap::Clamp;
            UiRenderer::registerSprite(car.previewImage, picture.texture);
        } else {
            picture.texture->image = cached->second;
        }
        ++picture.texture->version;
        picture.paint = paint;
        return true;
    }
    return false;
}

void addCarPictures(Scene& scene) {
    scene.createObject("CarPictures").addComponent<CarPictureKeeper>();
}
