/*
 * Turns the splits that RunSplits collected into a page of text rows and a dotted gap curve.
 * build() lays out the fixed widgets and leaves the panel hidden, and Start_() ties the buttons to
 * open() and close(). At each opening, fillRows() and drawPlot() throw away their old children and
 * make new ones, with numbers from rowsOf() and gapAt(), which touch no widget. The page and the
 * finish panel swap places: open() hides the finish panel, and close() brings it back only when
 * the timer says the run is finished.
 */
#include "game/race/splits_page.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/events/eventresources.h"
#include "game/race/run_splits.h"
#include "game/race/timer.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::Vec2;

// The page's parts, in canvas units of the 880 × 600 panel.
constexpr Vec2 ROWS_AT{24, -104}, ROWS_SIZE{452, 380};
constexpr Vec2 PLOT_AT{500, -112}, PLOT_SIZE{356, 290};
// Left edges inside the rows area; the headers add ROWS_AT.x to line up with them. With
// COLUMN_WIDTH the last column ends at 340 + 110 = 450, just inside the 452 of ROWS_SIZE, so a
// wider column needs all three changed.
constexpr float COLUMN_X[] = {0, 112, 226, 340};
constexpr float COLUMN_WIDTH = 110;

const engine::Color MUTED{0.78f, 0.8f, 0.85f, 1};

// The callers here anchor at {0, 1}, the parent's top left corner, with y pointing up: places
// further down the page have a negative y.
engine::SceneObject& uiChild(engine::SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 at,
                             Vec2 size) {
    engine::SceneObject& o = engine::createUiObject(parent, name);
    engine::rectTransformOf(o).place(anchor, at, size);
    return o;
}

engine::Text& textAt(engine::SceneObject& parent, const std::string& name, Vec2 at, Vec2 size,
                     const std::string& text, int fontSize, engine::Color color,
                     engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
    auto& t = uiChild(parent, name, {0, 1}, at, size).addComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = align;
    // Labels take no pointer hits, so a text lying over a button or the panel does not catch its
    // clicks.
    t.raycastTarget = false;
    return t;
}

engine::Image& dot(engine::SceneObject& parent, const std::string& name, Vec2 at, Vec2 size,
                   engine::Color color) {
    auto& image = uiChild(parent, name, {0, 1}, at, size).addComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// Without a parent or a current scene manager nothing is removed, and the old children stay.
void clearChildren(engine::SceneObject* parent) {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!parent || !scenes) return;
    // Gone at the end of the frame; hidden now, so the page shows only what it draws anew.
    const std::vector<engine::SceneObject*> old = parent->children();
    // The loop walks a copy of the child list, so changes to the parent's list while children are
    // destroyed cannot disturb it.
    for (engine::SceneObject* c : old) {
        c->setActive(false);
        scenes->destroy(*c);
    }
}

engine::Color colorOf(int sign) {
    return sign < 0 ? RunSplits::AHEAD : sign > 0 ? RunSplits::BEHIND : RunSplits::NEUTRAL;
}

// A best run with another number of splits cannot be paired gate by gate. drawPlot() indexes
// bestRun without a bounds check of its own and relies on this test.
bool comparable(const RunSplits& splits) {
    return !splits.stored().bestRun.empty() && splits.stored().bestRun.size() == splits.splits().size();
}

} // namespace

// Compares gate by gate as far as the stored lists reach, even when their lengths differ from this
// run's. A gate without a stored value keeps "-" and sign 0, which colorOf() shows as neutral.
std::vector<SplitsPage::Row> SplitsPage::rowsOf(const RunSplits& splits) {
    const std::vector<float>& times = splits.splits();
    const EventSplits& stored = splits.stored();
    std::vector<Row> out;
    for (std::size_t i = 0; i < times.size(); ++i) {
        Row r;
        r.gate = i < splits.labels().size() ? splits.labels()[i] : std::to_string(i + 1);
        r.split = Eventresources::getPreciseTimeString(times[i]);
        // assign(count, char): gcc 12 reports a bogus overlap (-Wrestrict) for = "-" at -O3.
        r.toBestRun.assign(1, '-');
        r.toBestSegment.assign(1, '-');
        if (i < stored.bestRun.size()) {
            const float d = times[i] - stored.bestRun[i];
            r.toBestRun = RunSplits::signedTime(d);
            r.toBestRunSign = RunSplits::signOf(d);
        }
        if (i < stored.bestSegments.size()) {
            // The clock runs on from gate to gate, so a segment is the difference of two splits
            // and the first one is the split itself. Splits of 10.0 and 25.5 give a second segment
            // of 15.5; against a best of 16.0 that is -0.5, ahead.
            const float own = i == 0 ? times[0] : times[i] - times[i - 1];
            const float d = own - stored.bestSegments[i];
            r.toBestSegment = RunSplits::signedTime(d);
            r.toBestSegmentSign = RunSplits::signOf(d);
        }
        out.push_back(std::move(r));
    }
    return out;
}

float SplitsPage::idealTime(const RunSplits& splits) {
    const std::vector<float> own = EventSplits::segmentsOf(splits.splits());
    const std::vector<float>& best = splits.stored().bestSegments;
    // Own segments 10.0 and 15.5 against bests of 9.5 and 16.0 give 9.5 + 15.5 = 25.0. When the
    // two lists differ in length the segments cannot be paired, and the sum is that of this run's
    // own segments.
    float sum = 0;
    for (std::size_t i = 0; i < own.size(); ++i)
        sum += best.size() == own.size() ? std::min(own[i], best[i]) : own[i];
    return sum;
}

float SplitsPage::gapAt(const RunSplits& splits, float distance) {
    const std::vector<float>& times = splits.splits();
    const std::vector<float>& at = splits.distances();
    const std::vector<float>& best = splits.stored().bestRun;
    float lastDistance = 0, lastGap = 0;
    for (std::size_t i = 0; i < times.size() && i < at.size() && i < best.size(); ++i) {
        const float gap = times[i] - best[i];
        if (distance <= at[i]) {
            const float span = at[i] - lastDistance;
            // The span is 0 when the first split was taken at 0 m; its gap then counts in full
            // instead of dividing by zero.
            const float f = span > 0 ? (distance - lastDistance) / span : 1;
            return lastGap + (gap - lastGap) * std::clamp(f, 0.0f, 1.0f);
        }
        lastDistance = at[i];
        lastGap = gap;
    }
    // Beyond the last split its gap holds; with nothing to compare it is 0.
    return lastGap;
}

// Hides a page left open. If the timer's Init() has already cleared gameFinished, close() leaves
// the finish panel as it is.
void SplitsPage::Init() {
    close();
}

void SplitsPage::Start_() {
    // The listeners hold a Ref instead of `this` and test it at each click, so a click that comes
    // after this component is gone does nothing.
    const engine::Ref<SplitsPage> self(this);
    if (engine::Button* b = btnSplits.get())
        b->onClick.addListener([self] {
            if (self) self->open();
        });
    if (engine::Button* b = btnBack.get())
        b->onClick.addListener([self] {
            if (self) self->close();
        });
    if (engine::Button* b = btnShareGhost.get())
        b->onClick.addListener([self] {
            if (!self || !self->shareGhost) return;
            const std::string line = self->shareGhost();
            if (engine::Text* t = self->txtShareGhost.get()) t->text = line;
        });
}

bool SplitsPage::isOpen() const {
    const engine::SceneObject* page = panelSplits.get();
    return page && page->activeSelf();
}

void SplitsPage::open() {
    const RunSplits* splits = RunSplits::Instance();
    engine::SceneObject* page = panelSplits.get();
    // Leaves before anything is hidden, so the finish panel stays up when there is no page to
    // replace it.
    if (!splits || !page) return;
    fillRows(*splits);
    drawPlot(*splits);
    if (engine::Text* t = txtIdeal.get())
        t->text = "Ideal time  " + Eventresources::getPreciseTimeString(idealTime(*splits));
    if (engine::SceneObject* finish = panelFinish.get()) finish->setActive(false);
    // Drops the answer of a share made during an earlier opening.
    if (engine::Text* t = txtShareGhost.get()) t->text.clear();
    // Tested at each opening, so `shareGhost` may be set at any time after build(); without it the
    // button stays hidden.
    if (engine::Button* b = btnShareGhost.get()) b->sceneObject().setActive(static_cast<bool>(shareGhost));
    page->setActive(true);
}

void SplitsPage::close() {
    if (engine::SceneObject* page = panelSplits.get()) {
        // A close() on a hidden page must not bring up the finish panel, which may have been
        // hidden for another reason.
        if (!page->activeSelf()) return;
        page->setActive(false);
    }
    if (engine::SceneObject* finish = panelFinish.get(); finish && timer::isGameFinished())
        finish->setActive(true);
}

void SplitsPage::fillRows(const RunSplits& splits) {
    engine::SceneObject* list = rows.get();
    if (!list) return;
    clearChildren(list);
    std::vector<Row> all = rowsOf(splits);
    if (all.size() > MAX_ROWS) all.erase(all.begin(), all.end() - MAX_ROWS);
    // Rows shrink to fit the area: 10 rows get the full 28, 20 rows get 380 / 20 = 19. The inner
    // max() keeps an empty list from dividing by zero.
    const float height =
        std::min(28.0f, ROWS_SIZE.y / static_cast<float>(std::max<std::size_t>(all.size(), 1)));
    // A height of 19 gives 13.68, cut to 13. At 30 rows the result would be 9, so the lower limit
    // of 12 applies.
    const int fontSize = std::max(12, static_cast<int>(height * 0.72f));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row& r = all[i];
        const float y = -height * static_cast<float>(i);
        const std::string n = std::to_string(i + 1);
        const Vec2 size{COLUMN_WIDTH, height};
        if (i % 2 == 0) dot(*list, "band" + n, {0, y}, {ROWS_SIZE.x, height}, {1, 1, 1, 0.05f});
        textAt(*list, "gate" + n, {COLUMN_X[0], y}, size, r.gate, fontSize, MUTED);
        textAt(*list, "split" + n, {COLUMN_X[1], y}, size, r.split, fontSize, RunSplits::NEUTRAL,
               engine::TextAnchor::MiddleRight);
        textAt(*list, "toBestRun" + n, {COLUMN_X[2], y}, size, r.toBestRun, fontSize,
               colorOf(r.toBestRunSign), engine::TextAnchor::MiddleRight);
        textAt(*list, "toBestSegment" + n, {COLUMN_X[3], y}, size, r.toBestSegment, fontSize,
               colorOf(r.toBestSegmentSign), engine::TextAnchor::MiddleRight);
    }
}

void SplitsPage::drawPlot(const RunSplits& splits) {
    engine::SceneObject* area = plot.get();
    if (!area) return;
    clearChildren(area);
    dot(*area, "background", {0, 0}, PLOT_SIZE, {1, 1, 1, 0.06f});
    const std::vector<float>& at = splits.distances();
    // The last split's distance spans the full width. It divides the x positions below, so a total
    // of 0 has to leave with the message.
    const float total = at.empty() ? 0 : at.back();
    if (!comparable(splits) || total <= 0) {
        textAt(*area, "txtNoBestRun", {0, -PLOT_SIZE.y / 2 + 20}, {PLOT_SIZE.x, 40},
               "No best run to compare with yet", 20, MUTED, engine::TextAnchor::MiddleCenter);
        return;
    }
    // The largest gap sets the vertical scale. Starting at half a second keeps tiny gaps from
    // filling the plot and keeps the division by `largest` valid when both runs are equal.
    float largest = 0.5f;
    for (std::size_t i = 0; i < at.size(); ++i)
        largest = std::max(largest, std::abs(splits.splits()[i] - splits.stored().bestRun[i]));
    // Leaves 6 units free above and below, so the dots at the largest gap stay inside the plot.
    const float half = PLOT_SIZE.y / 2 - 6;
    const float middle = -PLOT_SIZE.y / 2;
    dot(*area, "zero", {0, middle + 1}, {PLOT_SIZE.x, 2}, {1, 1, 1, 0.35f});
    for (std::size_t i = 0; i < at.size(); ++i)
        dot(*area, "gate" + std::to_string(i + 1), {PLOT_SIZE.x * at[i] / total, 0}, {1, PLOT_SIZE.y},
            {1, 1, 1, 0.14f});
    // Ahead (a gap below 0) is drawn above the line.
    for (int k = 0; k <= PLOT_DOTS; ++k) {
        // The loop includes both ends, so PLOT_DOTS + 1 dots run from the start to the last split.
        const float f = static_cast<float>(k) / PLOT_DOTS;
        const float gap = gapAt(splits, f * total);
        // With `largest` 0.5 a gap of -0.25 lands at -145 + 0.5 * 139 = -75.5, above the middle at
        // -145.
        const float y = middle - gap / largest * half;
        // The width less the dot's own 4 units lets the last dot end exactly at the right edge.
        dot(*area, "dot" + std::to_string(k), {f * (PLOT_SIZE.x - 4), y + 2}, {4, 4},
            colorOf(RunSplits::signOf(gap)));
    }
    // The two labels give the ends of the scale, not the gap at a particular gate.
    textAt(*area, "txtAhead", {6, -4}, {200, 22}, RunSplits::signedTime(-largest), 16, RunSplits::AHEAD);
    textAt(*area, "txtBehind", {6, -PLOT_SIZE.y + 26}, {200, 22}, RunSplits::signedTime(largest), 16,
           RunSplits::BEHIND);
    // Beside the plot's title, clear of the curve.
    textAt(*area, "txtDistance", {PLOT_SIZE.x - 150, 36}, {150, 28},
           std::to_string(static_cast<int>(std::lround(total))) + " m", 16, MUTED,
           engine::TextAnchor::MiddleRight);
}

SplitsPage& SplitsPage::build(engine::Scene& s, engine::SceneObject& host, engine::SceneObject& hud,
                              engine::SceneObject& panelFinish) {
    auto& page = host.addComponent<SplitsPage>();
    page.panelFinish = &panelFinish;
    // A finish panel without this button leaves btnSplits empty; Start_() then skips it.
    if (engine::SceneObject* b = panelFinish.find("btnSplits"))
        page.btnSplits = b->getComponent<engine::Button>();
    // The page takes the finish panel's place; its background keeps clicks off the race.
    engine::SceneObject& panel = s.createObject("panelSplits", &hud);
    engine::rectTransformOf(panel);
    panel.addComponent<engine::Image>();
    textAt(panel, "txtTitle", {0, -16}, {880, 44}, "Splits", 34, RunSplits::NEUTRAL,
           engine::TextAnchor::MiddleCenter);
    const char* headers[] = {"Gate", "Split", "Best run", "Segment"};
    for (int c = 0; c < 4; ++c)
        textAt(panel, std::string("txtHeader") + headers[c], {ROWS_AT.x + COLUMN_X[c], -70},
               {COLUMN_WIDTH, 28}, headers[c], 18, MUTED,
               c == 0 ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight);
    textAt(panel, "txtPlotTitle", {PLOT_AT.x, -70}, {PLOT_SIZE.x - 152, 28}, "Gap to the best run", 18,
           MUTED);
    page.rows = &uiChild(panel, "rows", {0, 1}, ROWS_AT, ROWS_SIZE);
    page.plot = &uiChild(panel, "plot", {0, 1}, PLOT_AT, PLOT_SIZE);
    page.txtIdeal = &textAt(panel, "txtIdeal", {PLOT_AT.x, PLOT_AT.y - PLOT_SIZE.y - 12}, {PLOT_SIZE.x, 36},
                            "", 24, RunSplits::NEUTRAL);
    // The buttons get neither a place nor a caption here, only an empty child called "Text".
    engine::SceneObject& back = s.createObject("btnBack", &panel);
    back.addComponent<engine::Image>();
    s.createObject("Text", &back).addComponent<engine::Text>();
    page.btnBack = &back.addComponent<engine::Button>();
    engine::SceneObject& share = s.createObject("btnShareGhost", &panel);
    share.addComponent<engine::Image>();
    s.createObject("Text", &share).addComponent<engine::Text>();
    page.btnShareGhost = &share.addComponent<engine::Button>();
    page.txtShareGhost = &s.createObject("txtShareGhost", &panel).addComponent<engine::Text>();
    page.panelSplits = &panel;
    panel.setActive(false);
    return page;
}
