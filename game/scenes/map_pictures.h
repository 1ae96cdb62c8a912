// game/scenes/map_pictures.h — a small picture of every raced layout's start, drawn by the game's own
// renderer and kept in the content folder, that the event tiles show as their map's cover.
#pragma once
#include "game/events/eventresources.h"

#include <filesystem>
#include <string>
#include <vector>

namespace map_pictures {

/// Under the content folder.
inline constexpr const char* FOLDER = "pictures/maps";
inline constexpr int WIDTH = 256, HEIGHT = 144;

/// "maps/<Map>_<layout>", the sprite a layout's picture is drawn as.
[[nodiscard]] std::string spritePath(const std::string& map, int layout);
/// One entry per map with pictures in `<content>/pictures/maps`: layout 0's (or the first one's)
/// as the cover, and each layout's.
[[nodiscard]] std::vector<Eventresources::MapImage> covers(const std::filesystem::path& content);
/// Loads those pictures as sprites for drawing; a file that cannot be read gives an error line.
void registerSprites(const std::filesystem::path& content);
/// Draws the start of each usable layout of each map in the content folder (HUD left out) and
/// writes `<folder>/<Map>_<layout>.png`; needs OpenGL. Answers the number of pictures written, -1
/// when nothing could be drawn (an error line says why).
int render(const std::filesystem::path& folder);

} // namespace map_pictures
