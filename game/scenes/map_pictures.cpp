/*
 * Makes pictures of the maps' start points and offers them to the menu. `render` runs each usable
 * layout's race off screen, shrinks one frame and writes it as a PNG. `registerSprites` loads such
 * files as sprites, and `covers` lists their sprite paths by map. The two sides are tied together
 * by the file name, which `parseName` takes apart again, and by `spritePath`, which must give
 * `covers` and `registerSprites` the same key.
 */
#include "game/scenes/map_pictures.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/bitmap.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "game/cars/data_folder.h"
#include "game/events/build_numbers.h"
#include "game/scenes/map_file.h"
#include "game/scenes/race_dressing.h"

#include <cmath>
#include <memory>

namespace map_pictures {

namespace {

/// "<Map>_<layout>.png" split into its map and layout; false for any other name.
bool parseName(const std::filesystem::path& file, std::string& map, int& layout) {
    if (file.extension() != ".png") return false;
    const std::string stem = file.stem().string();
    // The last underscore is the cut, so a map name may contain others.
    const std::size_t cut = stem.rfind('_');
    if (cut == std::string::npos || cut + 1 >= stem.size()) return false;
    layout = 0;
    for (std::size_t i = cut + 1; i < stem.size(); ++i) {
        // The limit is tested before each further digit, so 999 still passes and 1000 is refused
        // at its fourth. That keeps the number from overflowing and bounds the list `covers` grows
        // to hold it.
        if (stem[i] < '0' || stem[i] > '9' || layout > 99) return false;
        layout = layout * 10 + (stem[i] - '0');
    }
    map = stem.substr(0, cut);
    return BuildNumbers::mapFromName(map).has_value();
}

// Drawn at twice the size, each picture pixel the mean of four: smooth edges without a
// multisampled target. Colour only, in 32 steps a channel: a tile's cover needs no more, and the
// files stay a third of the size.
engine::Bitmap halved(const engine::Bitmap& big) {
    engine::Bitmap out(big.width / 2, big.height / 2, 3);
    // 32 steps means levels 0 to 31: 0.5 × 31 = 15.5 rounds to 16, and 16 / 31 gives about 0.516.
    const auto step = [](float v) { return std::round(engine::clamp01(v) * 31.0f) / 31.0f; };
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const engine::Color c = big.average(x * 2, y * 2, 2, 2);
            out.setPixel(x, y, engine::Color(step(c.r), step(c.g), step(c.b), 1));
        }
    return out;
}

// Runs a whole race application for one picture, through 20 frames of 0.1 s, or 2 s of game time.
// The caller's OpenGL context must exist throughout. `renderer` points into `application`, so it
// is cleared before that goes out of scope.
std::optional<engine::Bitmap> drawStart(engine::Renderer*& renderer, const std::string& map, int layout) {
    engine::Application application;
    application.screen().width = WIDTH * 2;
    application.screen().height = HEIGHT * 2;
    auto gl = engine::createGlRenderer();
    if (!gl) return std::nullopt;
    renderer = &application.addSubsystem(std::move(gl));
    application.addSubsystem(std::make_unique<engine::PhysicsWorld>());
    if (!loadWindowRace(application, map, layout)) return std::nullopt;
    // The car settles on its wheels during the countdown.
    for (int i = 0; i < 20; ++i)
        application.frame(0.1f);
    // Hides the screen overlays, looking only at root objects that hold a canvas themselves.
    for (engine::SceneObject* o : application.scenes().activeScene().rootObjects())
        if (o->getComponent<engine::Canvas>()) o->setActive(false);
    // Draws once more without moving time on, so that the pixels read next no longer show the
    // canvases.
    application.frame(0);
    std::optional<engine::Bitmap> frame = renderer->readPixels();
    application.quit();
    renderer = nullptr;
    return frame;
}

} // namespace

std::string spritePath(const std::string& map, int layout) {
    return "maps/" + map + "_" + std::to_string(layout);
}

std::vector<Eventresources::MapImage> covers(const std::filesystem::path& content) {
    std::vector<Eventresources::MapImage> out;
    std::error_code ec;
    // With `ec` given, a folder that cannot be opened yields no entries instead of an exception,
    // and the answer is an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(content / FOLDER, ec)) {
        std::string map;
        int layout = 0;
        if (!parseName(entry.path(), map, layout)) continue;
        // Can be unpacked without a test, as `parseName` only accepts names that `mapFromName`
        // knows.
        const BuildNumbers::Map id = *BuildNumbers::mapFromName(map);
        // Searched afresh for each file, because `emplace_back` may move the elements and leave an
        // older pointer dangling.
        Eventresources::MapImage* image = nullptr;
        for (auto& i : out)
            if (i.map == id) image = &i;
        if (!image) image = &out.emplace_back(Eventresources::MapImage{id, {}, {}});
        // Files come in no set order and numbers may be missing. Pictures for layouts 0 and 2 give
        // three places, with an empty text at 1.
        if (static_cast<int>(image->layoutCovers.size()) <= layout)
            image->layoutCovers.resize(static_cast<std::size_t>(layout) + 1);
        image->layoutCovers[static_cast<std::size_t>(layout)] = spritePath(map, layout);
    }
    // Done once all files are in, so the map's cover is its lowest layout with a picture, whatever
    // order the folder was listed in.
    for (auto& image : out)
        for (const std::string& p : image.layoutCovers)
            if (!p.empty() && image.texCover.empty()) image.texCover = p;
    return out;
}

void registerSprites(const std::filesystem::path& content) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(content / FOLDER, ec)) {
        std::string map;
        int layout = 0;
        if (!parseName(entry.path(), map, layout)) continue;
        std::optional<engine::Bitmap> picture = engine::readPng(entry.path().string());
        if (!picture) {
            engine::logError("[menu] The map picture " + entry.path().string() + " cannot be read");
            continue;
        }
        engine::UiRenderer::registerSprite(spritePath(map, layout),
                                           std::make_shared<engine::Texture>(std::move(*picture), map));
    }
}

// Answers how many pictures were written, or -1 when there is no data folder or no OpenGL. A
// single failed picture is logged and the rest go on.
int render(const std::filesystem::path& folder) {
    const std::optional<std::filesystem::path> content = DataFolder::find();
    if (!content) return -1;
    std::string error;
    const std::unique_ptr<engine::GlContext> context = engine::GlContext::createOffscreen(error);
    if (!context) {
        engine::logError("[maps] No OpenGL to draw the map pictures with: " + error);
        return -1;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    int written = 0;
    // Relies on `NONE` coming after the real maps and on their values running from 0 without gaps.
    for (int i = 0; i < static_cast<int>(BuildNumbers::Map::NONE); ++i) {
        const std::string map(BuildNumbers::mapName(static_cast<BuildNumbers::Map>(i)));
        const MapFile::Result file = MapFile::read(MapFile::pathFor(*content, map));
        if (!file.map) continue;
        for (std::size_t l = 0; l < file.map->layouts.size(); ++l) {
            // Unusable layouts keep their place in the list, so `l` is the same index that events
            // use and the file name stays right.
            if (!file.map->layouts[l].usable) continue;
            engine::Renderer* renderer = nullptr;
            const std::optional<engine::Bitmap> frame = drawStart(renderer, map, static_cast<int>(l));
            const std::filesystem::path out = folder / (map + "_" + std::to_string(l) + ".png");
            // The tests run in order: the frame must exist before its width is read, and be wide
            // enough before it is halved.
            if (!frame || frame->width < WIDTH * 2 || !engine::writePng(out.string(), halved(*frame))) {
                engine::logError("[maps] The picture of " + map + " layout " + std::to_string(l) +
                                 " could not be made");
                continue;
            }
            ++written;
        }
    }
    return written;
}

} // namespace map_pictures
