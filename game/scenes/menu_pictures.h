// game/scenes/menu_pictures.h — the pictures the menus name (medals, page dots, upgrade levels,
// cup covers), drawn in code for the window.
#pragma once

/// Registers every menu picture with the user-interface renderer; call once the window's renderer
/// exists.
void registerMenuPictures();
