/*
 * Shows two score boards side by side. Each enable and each press of the refresh button runs
 * refresh, which puts both columns into the loading state and sends one request per board; the
 * callback later writes the status line and the rows, while Update polls the service. A generation
 * counter ties replies to the refresh that asked for them. bindWidgets has to fill the columns
 * first, as refresh writes only to rows it finds there.
 */
#include "game/menus/leaderboard_ui.h"

#include "engine/services/leaderboard.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/framework/widget_binding.h"
#include "game/online/leaderboards.h"

void LeaderboardUI::Awake() {
    if (engine::Button* b = btnRefresh.get())
        b->onClick.addListener([self = engine::Ref<LeaderboardUI>(this)] {
            if (self) self->refresh();
        });
}

void LeaderboardUI::OnEnable() {
    refresh();
}

void LeaderboardUI::Update() {
    // The panel may show without the menu's online object (a test, a scene of its own).
    engine::LeaderboardService::current().poll();
}

void LeaderboardUI::refresh() {
    // Example: two quick refreshes take the numbers 1 and 2. A late reply carrying 1 finds
    // generation_ at 2 and is dropped, so it cannot overwrite newer rows.
    const unsigned generation = ++generation_;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        Column& column = columns[i];
        if (engine::Text* t = column.status.get()) t->text = LOADING_TEXT;
        for (auto& row : column.rows)
            if (engine::Text* t = row.get()) t->text.clear();
        // Column i shows board i, so the order of leaderBoards and of `columns` must match.
        engine::LeaderboardService::current().loadRows(
            Leaderboards::leaderBoards[i]->getID(), ROWS, true,
            [self = engine::Ref<LeaderboardUI>(this), i,
             generation](bool success, std::vector<engine::LeaderboardEntry> rows) {
                if (!self || self->generation_ != generation) return;
                Column& c = self->columns[i];
                if (engine::Text* t = c.status.get())
                    t->text = !success ? OFFLINE_TEXT : rows.empty() ? EMPTY_TEXT : "";
                // Walks the row texts, not the reply: four entries fill the first four rows and
                // blank the other six.
                for (std::size_t k = 0; k < c.rows.size(); ++k) {
                    engine::Text* t = c.rows[k].get();
                    if (!t) continue;
                    if (k >= rows.size()) {
                        t->text.clear();
                        continue;
                    }
                    const engine::LeaderboardEntry& e = rows[k];
                    // Gives for example "#12   Ann   3400   (you)". The rank comes from the entry,
                    // as the first row need not be rank 1.
                    std::string line = "#";
                    line.append(std::to_string(e.rank)).append("   ").append(e.name).append("   ");
                    line.append(std::to_string(e.value));
                    if (e.localUser) line.append("   (you)");
                    t->text = std::move(line);
                    // Set for either case, because a row that was the player's may hold someone
                    // else after a refresh.
                    t->color = e.localUser ? self->playerColor : self->rowColor;
                }
            });
    }
}

namespace {

using Column = LeaderboardUI::Column;

// Appends, so the order of the binding table decides which index a row gets.
bool addRow(Column& column, engine::SceneObject& o) {
    auto* text = o.getComponent<engine::Text>();
    if (text) column.rows.emplace_back(text);
    return text != nullptr;
}

constexpr WidgetBinding<LeaderboardUI> WIDGETS[] = {
    widget<&LeaderboardUI::btnRefresh>("Frame/btnRefresh"),
};
// In board order, as `columns`.
constexpr const char* COLUMNS[] = {"Frame/colExperience", "Frame/colWorld"};
constexpr WidgetBinding<Column> COLUMN_WIDGETS[] = {
    widget<&Column::status>("Status/txtStatus"),
    {"Row1/txtRow", addRow}, {"Row2/txtRow", addRow}, {"Row3/txtRow", addRow}, {"Row4/txtRow", addRow},
    {"Row5/txtRow", addRow}, {"Row6/txtRow", addRow}, {"Row7/txtRow", addRow}, {"Row8/txtRow", addRow},
    {"Row9/txtRow", addRow}, {"Row10/txtRow", addRow},
};
static_assert(std::size(COLUMNS) == std::tuple_size_v<decltype(LeaderboardUI::columns)>);
// One status text plus ten rows makes eleven entries; changing ROWS alone stops the build here.
static_assert(std::size(COLUMN_WIDGETS) == 1 + LeaderboardUI::ROWS);

} // namespace

void LeaderboardUI::bindWidgets() {
    ::bindWidgets<LeaderboardUI>(*this, WIDGETS);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Without this a second binding would append ten more rows to the old ones.
        columns[i].rows.clear();
        ::bindWidgets<Column>(columns[i], sceneObject(), COLUMNS[i], COLUMN_WIDGETS);
    }
}
