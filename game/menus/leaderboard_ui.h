// game/menus/leaderboard_ui.h — the leaderboard panel: each board's rows around the player
// (rank, name, score; the player's row marked), or an "offline" line when the server is away.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <array>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

class LeaderboardUI : public engine::Component {
public:
    static constexpr int ROWS = 10;
    static constexpr const char* LOADING_TEXT = "Loading...";
    static constexpr const char* OFFLINE_TEXT = "Offline: the score server cannot be reached";
    static constexpr const char* EMPTY_TEXT = "No scores yet";

    /// Per board (experience first, then world): its status line and its row texts.
    struct Column {
        engine::Ref<engine::Text> status;
        std::vector<engine::Ref<engine::Text>> rows;
    };
    std::array<Column, 2> columns;
    engine::Ref<engine::Button> btnRefresh;
    engine::Color rowColor{0.95f, 0.96f, 0.98f, 1};
    engine::Color playerColor{0.93f, 0.55f, 0.16f, 1};

    /// Asks the service for both boards again.
    void refresh();
    /// Fills the widget fields from the panel's tree (see `WIDGETS` in leaderboard_ui.cpp).
    void bindWidgets();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    unsigned generation_ = 0; // answers to an older refresh are dropped
};
