/*
 * Measures the gap between player and ghost car, decides who leads and writes the result to the
 * HUD text. Init resets the values and then polls until both cars exist, which starts two timers:
 * a calculation that reschedules itself at a rate set by the gap, and a steady display tick that
 * eases the shown number towards the computed one. The calculation asks the checkpoint records
 * first and falls back on geometry when they give no answer. The timers share the member fields,
 * so a reset has to cancel them before it clears the values.
 */
#include "game/ghosts/distance_to_ghost.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/culture.h"
#include "engine/ui/text.h"
#include "game/events/select_event.h"
#include "game/framework/widget_binding.h"
#include "game/ghosts/ghosts.h"
#include "game/race/event_handler.h"

#include <cmath>
#include <cstdio>

// After `Ghosts` on the same object, so the cars are usually there at the first look.
DistanceToGhost::DistanceToGhost() {
    setExecutionOrder(20);
}

float DistanceToGhost::intervalFor(float gap) {
    if (gap < MIN_INTERVAL) return MIN_INTERVAL;
    if (gap > MAX_UNCHANGED_INTERVAL) return FAR_INTERVAL;
    return gap;
}

std::string DistanceToGhost::gapText(std::string_view sign, float seconds) {
    // Whole hundredths first: splitting before rounding would show 59.996 as 0:60.00.
    const long long hundredths = std::llround(static_cast<double>(seconds) * 100.0);
    // 75.5 s is 7550 hundredths: 1 minute with 1550 left, which splits into 15 and 50 and reads
    // 1:15 and 50 hundredths.
    const long long minutes = hundredths / 6000, rest = hundredths % 6000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld:%02lld%c%02lld", minutes, rest / 100,
                  engine::Culture::current().decimalMark, rest % 100);
    return std::string(sign) + buf;
}

float DistanceToGhost::AbsValueBetweenTwoPositions(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(a - b);
}

void DistanceToGhost::Init() {
    m_Ghosts = getComponent<Ghosts>();
    if (!Distance || !m_Ghosts) {
        engine::logError("Something is missing.");
        sceneObject().scene().manager().destroy(*this);
        return;
    }
    // The reset has to come first, because its cancelInvoke would otherwise drop the timers that
    // GetGhostAndPlayerCar starts.
    ResetValuesForRestart();
    GetGhostAndPlayerCar();
    const EventHandler::EventFunctions* rules = EventHandler::getRunningEvent();
    if (rules && rules->eventData.eventType == selectEvent::EventType::section) {
        // Section challenges show no gap.
        Distance->setEnabled(false);
        setEnabled(false);
    }
}

void DistanceToGhost::ResetValuesForRestart() {
    cancelInvoke();
    engine::Text& text = *Distance;
    text.color = m_TextColorNeutral;
    m_currentDisplayedDistance = 0;
    m_currentDistance = 0;
    m_Sign_to_display.clear();
    text.text.clear();
    invoke("initCheckpointCounter", 1.75f, [this] { initCheckpointCounter(); });
}

void DistanceToGhost::initCheckpointCounter() {
    checkpointcounter = std::make_unique<Checkpointcounter>(m_Ghosts.get());
}

// A new counter starts with no records for the run and reads the stored ones again; cancelling the
// timers afterwards also drops a counter creation still pending from the reset.
void DistanceToGhost::OnDisable() {
    initCheckpointCounter();
    cancelInvoke();
}

void DistanceToGhost::Update() {
    if (checkpointcounter) checkpointcounter->checkifnewcheckpointTriggered();
}

void DistanceToGhost::GetGhostAndPlayerCar() {
    const Ghosts* ghosts = m_Ghosts.get();
    // Tries again every 0.1 s until the ghost and the player car both exist, so the code below can
    // take both references at once.
    if (!ghosts || !ghosts->Ghost() || !ghosts->Car()) {
        invoke("GetGhostAndPlayerCar", 0.1f, [this] { GetGhostAndPlayerCar(); });
        return;
    }
    m_PlayerCar = ghosts->Car();
    m_GhostCar = ghosts->Ghost();
    // The isInvoking checks keep a second pass from starting a parallel chain. The 3.2 s wait is
    // longer than the 1.75 s after which the reset creates the counter, so the first calculation
    // can already use the records.
    if (!isInvoking("CalculateTimeDifferenceToGhost"))
        invoke("CalculateTimeDifferenceToGhost", 3.2f, [this] { CalculateTimeDifferenceToGhost(); });
    if (!isInvoking("DisplayCalculatedDistance"))
        invokeRepeating("DisplayCalculatedDistance", 0.1f, DISPLAY_PERIOD,
                        [this] { DisplayCalculatedDistance(); });
}

void DistanceToGhost::CalculateTimeDifferenceToGhost() {
    const Ghosts* ghosts = m_Ghosts.get();
    // Cancelling stops the display tick too, which would otherwise write the text again after it
    // is cleared; returning before the invoke below ends the calculation chain.
    if (!ghosts || ghosts->noRecordedGhostfound() || !m_GhostCar) {
        // No ghost to race against for the rest of this attempt.
        cancelInvoke();
        if (engine::Text* text = Distance.get()) text->text.clear();
        return;
    }
    if (m_PlayerCar) {
        const engine::Vec3 player = m_PlayerCar->transform().position();
        const float d = AbsValueBetweenTwoPositions(player, m_GhostCar->transform().position());
        if (const auto& next = ghosts->nextPosition()) {
            const std::optional<bool> ghostAhead =
                checkpointcounter ? checkpointcounter->GhosthasmoreCheckpointsthanplayer() : std::nullopt;
            // A verdict from the checkpoints is taken as it is, without the geometric check.
            if (ghostAhead) {
                m_Player_Ahead_of_Ghost = !*ghostAhead;
            } else {
                // When the ghost's next position is nearer to the player than the ghost is now (c
                // < d), the ghost is closing in from behind, so the player leads. One such look
                // can mislead in a bend, so a result that contradicts the current standing has to
                // be verified before it changes.
                const float c = AbsValueBetweenTwoPositions(player, next->position);
                if ((c < d) != m_Player_Ahead_of_Ghost)
                    m_Player_Ahead_of_Ghost = Verify_If_Player_really_Ahead_Of_Ghost(d, player);
            }
            if (engine::Text* text = Distance.get())
                text->color = m_Player_Ahead_of_Ghost ? m_TextColorPlayerAhead : m_TextColorGhostAhead;
            // One rule wherever a gap shows: ahead is green and "-" (time in hand), behind red and "+".
            m_Sign_to_display.assign(1, m_Player_Ahead_of_Ghost ? AHEAD_SIGN : BEHIND_SIGN);
        }
        // 100 m between the cars counts as 2 s.
        m_currentDistance = d / METERS_PER_SECOND;
    }
    m_time_until_new_calculation = intervalFor(m_currentDistance);
    invoke("CalculateTimeDifferenceToGhost", m_time_until_new_calculation,
           [this] { CalculateTimeDifferenceToGhost(); });
}

// Answers the new standing once a single look has contradicted the old one. A leading player keeps
// the lead if one of the ghost's positions at steps 2 to 19 comes nearer than it is now; a
// trailing player stays behind if one at steps -1 to -19 does. Without such a position the
// standing flips.
bool DistanceToGhost::Verify_If_Player_really_Ahead_Of_Ghost(float currentDistance,
                                                             const engine::Vec3& player) const {
    const Ghosts& ghosts = *m_Ghosts;
    if (m_Player_Ahead_of_Ghost) {
        for (int o = 2; o <= LOOK_STEPS; ++o)
            if (AbsValueBetweenTwoPositions(player, ghosts.GetFutureGhostPosition(o)) < currentDistance)
                return true;
        return false;
    }
    for (int o = -1; o >= -LOOK_STEPS; --o)
        if (AbsValueBetweenTwoPositions(player, ghosts.GetFutureGhostPosition(o)) < currentDistance)
            return false;
    return true;
}

void DistanceToGhost::DisplayCalculatedDistance() {
    // Short intervals show the computed gap directly. Longer ones spread the change: four ticks a
    // second make interval * 4 ticks until the next calculation, and each covers that fraction of
    // what remains. With an interval of 2 s, going from 1 towards 3 first adds 2 / 8 and shows
    // 1.25.
    if (m_time_until_new_calculation < SMOOTHING_FROM_INTERVAL)
        m_currentDisplayedDistance = m_currentDistance;
    else
        m_currentDisplayedDistance +=
            (m_currentDistance - m_currentDisplayedDistance) / (m_time_until_new_calculation * 4.0f);
    if (engine::Text* text = Distance.get())
        text->text = gapText(m_Sign_to_display, m_currentDisplayedDistance);
}

namespace {
constexpr WidgetBinding<DistanceToGhost> WIDGETS[] = {
    widget<&DistanceToGhost::Distance>("/HUD/panelGame/txtDistanceToGhost")};
} // namespace

void DistanceToGhost::bindWidgets() {
    ::bindWidgets<DistanceToGhost>(*this, WIDGETS);
}
