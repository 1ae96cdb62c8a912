/*
 * Fills the renderer's sprite table with textures made in code, each under the path by which menu
 * widgets ask for it, then adds the map pictures from the content folder. Widgets hold only the
 * path, so a path changed here must change wherever it is used.
 */
#include "game/scenes/menu_pictures.h"

#include "engine/render/texture.h"
#include "engine/render/ui_renderer.h"
#include "game/cars/data_folder.h"
#include "game/scenes/map_pictures.h"
#include "game/scenes/car_pictures.h"
#include "game/scenes/race_scene.h"

#include <string>

void registerMenuPictures() {
    using engine::Color;
    using engine::UiRenderer;
    UiRenderer::registerSprite(RaceScene::MEDAL_GOLD,
                               engine::makeMedalTexture(128, Color::rgba8(245, 194, 51)));
    UiRenderer::registerSprite(RaceScene::MEDAL_SILVER,
                               engine::makeMedalTexture(128, Color::rgba8(196, 202, 210)));
    UiRenderer::registerSprite(RaceScene::MEDAL_BRONZE,
                               engine::makeMedalTexture(128, Color::rgba8(205, 127, 66)));
    UiRenderer::registerSprite(RaceScene::MEDAL_NONE,
                               engine::makeRingTexture(128, Color::rgba8(220, 224, 230)));
    UiRenderer::registerSprite("ui/dot_filled", engine::makeMedalTexture(32, Color::rgba8(238, 140, 40)));
    UiRenderer::registerSprite("ui/dot_base", engine::makeRingTexture(32, Color::rgba8(200, 200, 210)));
    // Both ends count, giving eleven sprites, "ui/upgrade_level_0" to "ui/upgrade_level_10". Only
    // the first colour's opacity follows the level: 0.4 at level 0, 0.7 at level 5, 1.0 at level
    // 10.
    for (int level = 0; level <= 10; ++level) {
        const float share = static_cast<float>(level) / 10.0f;
        UiRenderer::registerSprite("ui/upgrade_level_" + std::to_string(level),
                                   engine::makeCheckerTexture(40, 10,
                                                              Color(0.93f, 0.55f, 0.16f, 0.4f + 0.6f * share),
                                                              Color(0.2f, 0.21f, 0.25f, 1)));
    }
    UiRenderer::registerSprite("covers/Desert", engine::makeGroundTexture(engine::GroundKind::Sand, 3));
    UiRenderer::registerSprite("covers/Canyon", engine::makeGroundTexture(engine::GroundKind::Rock, 5));
    // Without a content folder the map pictures are skipped and the rest still registers.
    if (const auto content = DataFolder::find()) map_pictures::registerSprites(*content);
    // The menu's padlocks on locked cups, events and direct event cards draw this same sprite.
    UiRenderer::registerSprite(CarPictures::LOCKED, CarPictures::makeLockTexture());
    CarPictures::enable();
}
