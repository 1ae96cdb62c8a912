/*
 * Keeps a texture for each car's preview path in step with the car's paint. The component that
 * addCarPictures puts in the scene calls refreshOne from LateUpdate; that walks the catalogue,
 * stops at the first car whose texture is new or shows another paint, and fills it from a bitmap
 * cache or a fresh drawing. The flag, the textures and the cache live in one State shared by the
 * static methods, and refreshOne does nothing until enable() has set the flag. The padlock texture
 * stands apart from that state and is painted sample by sample.
 */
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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

using namespace engine;

namespace {

// Packs the colour as 0xRRGGBB, clamped and rounded, with alpha left out. Paint (1, 0.5, 0) gives
// 255, 128 and 0, so 0xFF8000; paints that round to the same bytes share a picture.
std::uint32_t paintKey(const Color& c) {
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

struct Shown {
    TexturePtr texture;
    // Zero is also the key of black, so refreshOne tells a new entry by `added` and not by this
    // value.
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

// The reset also clears the enabled flag, so enable() has to be called again afterwards.
StaticReset resetPictures{[] { state() = State{}; }};

class CarPictureKeeper final : public Component {
protected:
    void LateUpdate() override { CarPictures::refreshOne(); }
};

} // namespace

TexturePtr CarPictures::makeLockTexture() {
    constexpr int S = 2; // samples per pixel side
    // With HEIGHT 96, `body` is 19.2 pixels: the lock's body reaches 24 pixels to either side of
    // the centre and the shackle lies between radii of about 11.9 and 18.2.
    const float cx = WIDTH * 0.5f, body = HEIGHT * 0.2f;
    Bitmap image(WIDTH, HEIGHT, 4, Color::clear());
    const Color metal = Color::rgba8(214, 218, 226), shade = Color::rgba8(150, 156, 168);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            Color sum = Color::clear();
            for (int j = 0; j < S; ++j)
                for (int i = 0; i < S; ++i) {
                    const float px = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / S;
                    const float py = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / S;
                    const float dx = px - cx;
                    Color c = Color::clear();
                    // The shackle: a half ring over the body.
                    const float ring = std::sqrt(dx * dx + (py - HEIGHT * 0.45f) * (py - HEIGHT * 0.45f));
                    if (py < HEIGHT * 0.45f && ring > body * 0.62f && ring < body * 0.95f) c = shade;
                    // The shackle's straight legs carry the half ring on downwards; they run past
                    // the body's top edge, and the body, painted later, covers the overlap.
                    if (std::abs(dx) > body * 0.62f && std::abs(dx) < body * 0.95f && py >= HEIGHT * 0.45f &&
                        py < HEIGHT * 0.55f)
                        c = shade;
                    // The body, lit from above, with a keyhole.
                    if (std::abs(dx) < body * 1.25f && py > HEIGHT * 0.5f && py < HEIGHT * 0.86f) {
                        const float t = (py - HEIGHT * 0.5f) / (HEIGHT * 0.36f);
                        c = lerp(metal, shade, t * 0.8f);
                        const float hole = std::sqrt(dx * dx + (py - HEIGHT * 0.64f) * (py - HEIGHT * 0.64f));
                        if (hole < body * 0.22f ||
                            (std::abs(dx) < body * 0.09f && py > HEIGHT * 0.64f && py < HEIGHT * 0.76f))
                            c = Color::rgba8(40, 42, 48);
                    }
                    // Colours are weighted by alpha so that clear samples do not darken the edge:
                    // a pixel with one shackle sample of four keeps the full shade colour at alpha
                    // 0.25.
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            // A pixel with no covered sample stays clear, and the division by sum.a below never
            // sees zero.
            if (sum.a <= 0) continue;
            image.setPixel(x, y, Color(sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (S * S)));
        }
    auto texture = std::make_shared<Texture>(std::move(image), LOCKED);
    texture->wrap = TextureWrap::Clamp;
    return texture;
}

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
        // Keyed by model rather than by sprite path, so going back to an earlier paint costs no
        // new drawing.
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
            // The Texture object stays the same and just its image changes, so whoever holds the
            // pointer from picture() sees the new paint.
            picture.texture->image = cached->second;
        }
        ++picture.texture->version;
        picture.paint = paint;
        // Stopping after one change bounds the work of a call; the next call finds this car up to
        // date and moves on to the next stale one.
        return true;
    }
    return false;
}

void addCarPictures(Scene& scene) {
    scene.createObject("CarPictures").addComponent<CarPictureKeeper>();
}
