/*
 * Lets the player pick which ghosts race in the current event, and in what order. Update opens the
 * panel while the camp screen is active and an event is current, and each opening runs refresh,
 * which rebuilds the offered and chosen lists; a tap runs toggle, which edits the chosen list.
 * Both hand the chosen list to GhostChoice and end in show, which redraws the rows from the two
 * lists. A toggle and an offered ghost belong together by having the same index.
 */
#include "game/menus/ghost_choice.h"

#include "engine/scene/scene_object.h"
#include "engine/storage/app_paths.h"
#include "engine/storage/store_session.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/events/select_event.h"
#include "game/framework/widget_binding.h"
#include "game/menus/camp_screen.h"

#include <algorithm>

namespace {

// The current store session's folder wins if it has a non-empty path; otherwise the app's own data
// folder is used.
std::filesystem::path dataFolder() {
    if (engine::StoreSession::hasCurrent() && !engine::StoreSession::current().dataDir().empty())
        return engine::StoreSession::current().dataDir();
    return engine::AppPaths::current().data;
}

} // namespace

void GhostChoiceUI::Start() {
    for (std::size_t row = 0; row < toggles.size(); ++row)
        if (engine::Button* b = toggles[row].get())
            b->onClick.addListener([self = engine::Ref<GhostChoiceUI>(this), row] {
                if (self) self->toggle(row);
            });
    // Until this is set OnEnable skips its refresh, so an enable that comes before Start does not
    // do the work twice.
    wired_ = true;
    refresh();
}

void GhostChoiceUI::OnEnable() {
    if (wired_) refresh();
}

void GhostChoiceUI::Update() {
    // The garage shows the same car screen, without an event to race.
    if (engine::SceneObject* p = panel.get()) {
        const bool shown = camp && camp->isActiveAndEnabled() && selectEvent::currentEvent.has_value();
        // Acts on a change only, so the list is rebuilt once per opening and not in each frame.
        if (p->activeSelf() != shown) {
            p->setActive(shown);
            if (shown) refresh();
        }
    }
}

void GhostChoiceUI::refresh() {
    offered_.clear();
    chosen_.clear();
    const auto& event = selectEvent::currentEvent;
    if (!event) {
        // Without an event both lists stay empty, so show hides each row, and GhostChoice keeps
        // what it has stored.
        show();
        return;
    }
    eventType_ = event->getEventType();
    eventName_ = event->eventName;
    offered_ = GhostChoice::offered(dataFolder(), eventType_, eventName_,
                                    GhostChoice::layoutOf(static_cast<int>(event->map), event->trackNumber));
    // Offers beyond the last toggle are cut, or a ghost could stay chosen with no row to switch it
    // off.
    if (offered_.size() > toggles.size()) offered_.resize(toggles.size());
    // A remembered choice wins even when it is empty, so a player who switched all ghosts off does
    // not get the best run back. Its order is kept, and ghosts no longer offered drop out.
    if (const std::vector<GhostChoice::Entry>* before = GhostChoice::chosenFor(eventType_, eventName_)) {
        for (const GhostChoice::Entry& e : *before)
            if (std::find(offered_.begin(), offered_.end(), e) != offered_.end()) chosen_.push_back(e);
    } else if (!offered_.empty() && offered_.front().kind == GhostChoice::Kind::Best) {
        chosen_.push_back(offered_.front());
    }
    GhostChoice::choose(eventType_, eventName_, chosen_);
    show();
}

void GhostChoiceUI::toggle(std::size_t row) {
    if (row >= offered_.size()) return;
    const GhostChoice::Entry& e = offered_[row];
    // Switching off closes the gap: with A, B, C chosen, a tap on A makes B first and C second.
    // Once MAX_CHOSEN are on, a tap on a further row adds nothing.
    if (const auto it = std::find(chosen_.begin(), chosen_.end(), e); it != chosen_.end())
        chosen_.erase(it);
    else if (chosen_.size() < GhostChoice::MAX_CHOSEN)
        chosen_.push_back(e);
    GhostChoice::choose(eventType_, eventName_, chosen_);
    show();
}

void GhostChoiceUI::show() {
    for (std::size_t row = 0; row < toggles.size(); ++row) {
        engine::Button* b = toggles[row].get();
        if (!b) continue;
        engine::SceneObject& o = b->sceneObject();
        o.setActive(row < offered_.size());
        if (row >= offered_.size()) continue;
        const auto it = std::find(chosen_.begin(), chosen_.end(), offered_[row]);
        const bool on = it != chosen_.end();
        // For a row that is not chosen this equals chosen_.size(), and the colour looked up with
        // it is not used.
        const auto order = static_cast<std::size_t>(it - chosen_.begin());
        // A chosen row wears its ghost's tint and its place in the order.
        if (auto* img = o.getComponent<engine::Image>()) {
            const engine::Color c = GhostChoice::colourOf(order);
            img->color = on ? engine::Color(c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, 0.95f)
                            : engine::Color(0.18f, 0.2f, 0.25f, 0.95f);
        }
        if (engine::SceneObject* t = o.find("Text"))
            if (auto* text = t->getComponent<engine::Text>())
                text->text = (on ? std::to_string(order + 1) + "  " : "-  ") + offered_[row].name;
    }
    if (engine::Text* t = txtEmpty.get()) t->sceneObject().setActive(offered_.empty());
}

namespace {
constexpr WidgetBinding<GhostChoiceUI> WIDGETS[] = {
    widget<&GhostChoiceUI::camp>(""),
    widget<&GhostChoiceUI::panel>("pnlGhosts"),
    widgetList<&GhostChoiceUI::toggles>("pnlGhosts"),
    widget<&GhostChoiceUI::txtEmpty>("pnlGhosts/txtNoGhosts/Text"),
};
} // namespace

void GhostChoiceUI::bindWidgets() {
    ::bindWidgets<GhostChoiceUI>(*this, WIDGETS);
}
