// game/menus/online_screens.h — the menu's store and leaderboard panels, laid out for any window
// shape under the header, and the object that runs the online services in the menu.
#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine
class HeaderUI;

namespace online_screens {

/// `pnlStore` under `root`, below its top `topHeight` canvas units, with the five buy buttons and its
/// `StoreUI`; hidden.
engine::SceneObject& buildStorePanel(engine::SceneObject& root, HeaderUI& header, float topHeight);
/// `pnlLeaderboard` under `root` with one column per board and its `LeaderboardUI`; hidden.
engine::SceneObject& buildLeaderboardPanel(engine::SceneObject& root, HeaderUI& header, float topHeight);
/// The "Online" object: the leaderboard sign-in and the purchase layer.
void buildOnlineObject(engine::Scene& scene);

} // namespace online_screens
