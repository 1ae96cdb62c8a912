// game/race/splits_page.h — the finish screen's page of splits: one row per gate with the split,
// its difference to the best run and to the best segment, the ideal time, and a plot of the gap to
// the best run over the distance driven.
#pragma once
#include "engine/scene/object.h"
#include "game/framework/in_game_script.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Scene;
class SceneObject;
class Text;
} // namespace engine

class RunSplits;

class SplitsPage : public InGameScript<SplitsPage> {
public:
    /// Dots that draw the gap curve across the plot.
    static constexpr int PLOT_DOTS = 96;
    /// The most rows the page lays out; a longer run shows its last rows.
    static constexpr int MAX_ROWS = 30;

    /// One row as the page shows it.
    struct Row {
        std::string gate, split, toBestRun, toBestSegment;
        int toBestRunSign = 0, toBestSegmentSign = 0; ///< −1 ahead, +1 behind, 0 equal or none
    };

    engine::Ref<engine::SceneObject> panelFinish, panelSplits;
    /// The finish screen's button that opens the page, and the page's own back button.
    engine::Ref<engine::Button> btnSplits, btnBack;
    engine::Ref<engine::Text> txtIdeal;
    /// Rows and plot are made here when the page opens.
    engine::Ref<engine::SceneObject> rows, plot;

    /// The rows of `splits`' attempt against what was stored when it began; the last row is
    /// "Finish" once the run is finished.
    [[nodiscard]] static std::vector<Row> rowsOf(const RunSplits& splits);
    /// Best segments of the stored runs and of this one, summed; 0 without a split.
    [[nodiscard]] static float idealTime(const RunSplits& splits);
    /// Gap to the best run at `distance` metres, s: linear between the splits, 0 at the start.
    [[nodiscard]] static float gapAt(const RunSplits& splits, float distance);

    void open();
    void close();
    [[nodiscard]] bool isOpen() const;

    /// The page beside `panelFinish` under `hud`, its button on the finish panel.
    static SplitsPage& build(engine::Scene& s, engine::SceneObject& host, engine::SceneObject& hud,
                             engine::SceneObject& panelFinish);

protected:
    void Init() override;
    void Start_() override;

private:
    void fillRows(const RunSplits& splits);
    void drawPlot(const RunSplits& splits);
};
