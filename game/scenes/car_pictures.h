// game/scenes/car_pictures.h — each car's picture for the menus' lists, drawn from its model in
// its stored paint and kept until the paint changes.
#pragma once
#include "engine/render/texture.h"

#include <string>

namespace engine {
class Scene;
}

class CarPictures {
public:
    CarPictures() = delete;
    static constexpr int WIDTH = 192;
    static constexpr int HEIGHT = 96;
    /// The lists' picture of a locked car.
    static constexpr const char* LOCKED = "ui/locked";
    /// A padlock on a clear background, `HEIGHT` high and `WIDTH` wide like the car pictures.
    [[nodiscard]] static engine::TexturePtr makeLockTexture();

    /// From now on pictures are drawn: call once a renderer that shows them exists. Without it
    /// (headless) the lists name the pictures and draw none.
    static void enable();
    [[nodiscard]] static bool enabled();
    /// Brings the first car whose picture does not show its paint up to date, from the cache of
    /// pictures already drawn (car and paint) or by drawing it; true when a picture changed.
    static bool refreshOne();
    /// The texture registered for a car's picture path; null before it is first drawn.
    [[nodiscard]] static engine::TexturePtr picture(const std::string& path);
    /// Pictures drawn so far in this run, not counting those taken from the cache.
    [[nodiscard]] static int drawn();
};

/// The object that keeps the cars' pictures up to date, one car per frame at most, so a frame in
/// which the player paints a car does not pay for all of them.
void addCarPictures(engine::Scene& scene);
