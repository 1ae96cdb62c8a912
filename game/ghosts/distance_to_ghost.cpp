#include "game/ghosts/distance_to_ghost.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/culture.h"
#include "engine/storage/store_session.h"
#include "engine/ui/text.h"
#include "game/ghosts/ghosts.h"
#include "game/progression/persistent_keys.h"
#include "game/race/event_handler.h"
#include "game/race/select_event.h"
#include "game/race/timer.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

// --- JsonHelper

template <class T>
std::string DistanceToGhost::JsonHelper::ToJson(const std::vector<T>& array) {
    return nlohmann::json{{"Items", array}}.dump();
}

template <class T>
std::optional<std::vector<T>> DistanceToGhost::JsonHelper::FromJson(std::string_view json, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<T>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return fail("not JSON text");
    if (!doc.is_object()) return fail("not a JSON object");
    const auto items = doc.find("Items");
    // An object without its array (as an older build could leave it) holds no records.
    if (items == doc.end() || items->is_null()) return std::vector<T>{};
    if (!items->is_array()) return fail("\"Items\" is not an array");
    std::vector<T> out;
    out.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const nlohmann::json& item = (*items)[i];
        if constexpr (std::is_integral_v<T>) {
            const bool fits = (item.is_number_unsigned() && item.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<T>::max())) ||
                              (item.is_number_integer() && !item.is_number_unsigned() &&
                               item.get<std::int64_t>() >= std::int64_t(std::numeric_limits<T>::min()) &&
                               item.get<std::int64_t>() <= std::int64_t(std::numeric_limits<T>::max()));
            if (!fits) return fail("item " + std::to_string(i) + " is not a whole number in range");
        } else {
            if (!item.is_number()) return fail("item " + std::to_string(i) + " is not a number");
        }
        out.push_back(item.get<T>());
    }
    return out;
}

template std::string DistanceToGhost::JsonHelper::ToJson<int>(const std::vector<int>&);
template std::string DistanceToGhost::JsonHelper::ToJson<float>(const std::vector<float>&);
template std::optional<std::vector<int>> DistanceToGhost::JsonHelper::FromJson<int>(std::string_view, std::string*);
template std::optional<std::vector<float>> DistanceToGhost::JsonHelper::FromJson<float>(std::string_view, std::string*);

// --- Checkpointcounter

DistanceToGhost::Checkpointcounter::Checkpointcounter(Ghosts* ghosts) : ghostscript(ghosts) { restoreCheckpointrecords(); }

std::string DistanceToGhost::Checkpointcounter::SaveValue() {
    const auto& event = selectEvent::currentEvent;
    return PersistentKeys::checkpointValues(event ? event->getEventType() : std::string(),
                                            event ? event->eventName : std::string());
}

void DistanceToGhost::Checkpointcounter::restoreCheckpointrecords() {
    const std::string key = SaveValue();
    Checkpointsstored = engine::PlayerPrefs::hasKey(key);
    saved_.clear();
    if (!Checkpointsstored) return;
    std::string why;
    if (auto records = JsonHelper::FromJson<int>(engine::PlayerPrefs::getString(key), &why)) {
        saved_ = std::move(*records);
        return;
    }
    engine::logError("ghosts: checkpoint records under " + key + ": " + why);
    engine::logError("Serialisation failed");
}

void DistanceToGhost::Checkpointcounter::checkifnewcheckpointTriggered() {
    const Ghosts* ghosts = ghostscript.get();
    if (!ghosts) return;
    const int passed = timer::CURRENT_CHECKPOINT_TO_UNLOCK - 1;
    if (static_cast<int>(recordedPointsAtCheckpoint_recording.size()) < passed)
        recordedPointsAtCheckpoint_recording.push_back(ghosts->currentRecordedGhostPosition());
}

std::optional<bool> DistanceToGhost::Checkpointcounter::GhosthasmoreCheckpointsthanplayer() const {
    const Ghosts* ghosts = ghostscript.get();
    const int k = timer::CURRENT_CHECKPOINT_TO_UNLOCK - 1;
    if (!ghosts || saved_.empty() || k < 0 || k >= static_cast<int>(saved_.size())) return std::nullopt;
    const int g = ghosts->currentSavedGhostPosition() / Ghosts::SPLINE_INTERPOLATION_VALUE;
    const auto at = [&](int i) { return saved_[static_cast<std::size_t>(i)]; };
    if (g > at(k)) return true;
    if (k >= 1 && g < at(k - 1)) return false;
    return std::nullopt;
}

void DistanceToGhost::Checkpointcounter::storeCheckpointrecords() const {
    // The store logs its own failure; nothing else depends on it.
    (void)engine::PlayerPrefs::setString(SaveValue(), JsonHelper::ToJson(recordedPointsAtCheckpoint_recording));
}

// --- DistanceToGhost

// After `Ghosts` on the same object, so the cars are usually there at the first look.
DistanceToGhost::DistanceToGhost() { setExecutionOrder(20); }

float DistanceToGhost::intervalFor(float gap) {
    if (gap < MIN_INTERVAL) return MIN_INTERVAL;
    if (gap > MAX_UNCHANGED_INTERVAL) return FAR_INTERVAL;
    return gap;
}

std::string DistanceToGhost::gapText(std::string_view sign, float seconds) {
    // Whole hundredths first: splitting before rounding would show 59.996 as 0:60.00.
    const long long hundredths = std::llround(static_cast<double>(seconds) * 100.0);
    const long long minutes = hundredths / 6000, rest = hundredths % 6000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld:%02lld%c%02lld", minutes, rest / 100, engine::Culture::current().decimalMark,
                  rest % 100);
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

void DistanceToGhost::initCheckpointCounter() { checkpointcounter = std::make_unique<Checkpointcounter>(m_Ghosts.get()); }

void DistanceToGhost::OnDisable() {
    initCheckpointCounter();
    cancelInvoke();
}

void DistanceToGhost::Update() {
    if (checkpointcounter) checkpointcounter->checkifnewcheckpointTriggered();
}

void DistanceToGhost::GetGhostAndPlayerCar() {
    const Ghosts* ghosts = m_Ghosts.get();
    if (!ghosts || !ghosts->Ghost() || !ghosts->Car()) {
        invoke("GetGhostAndPlayerCar", 0.1f, [this] { GetGhostAndPlayerCar(); });
        return;
    }
    m_PlayerCar = ghosts->Car();
    m_GhostCar = ghosts->Ghost();
    if (!isInvoking("CalculateTimeDifferenceToGhost"))
        invoke("CalculateTimeDifferenceToGhost", 3.2f, [this] { CalculateTimeDifferenceToGhost(); });
    if (!isInvoking("DisplayCalculatedDistance"))
        invokeRepeating("DisplayCalculatedDistance", 0.1f, DISPLAY_PERIOD, [this] { DisplayCalculatedDistance(); });
}

void DistanceToGhost::CalculateTimeDifferenceToGhost() {
    const Ghosts* ghosts = m_Ghosts.get();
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
            const std::optional<bool> ghostAhead = checkpointcounter ? checkpointcounter->GhosthasmoreCheckpointsthanplayer()
                                                                     : std::nullopt;
            if (ghostAhead) {
                m_Player_Ahead_of_Ghost = !*ghostAhead;
            } else {
                const float c = AbsValueBetweenTwoPositions(player, next->position);
                if ((c < d) != m_Player_Ahead_of_Ghost)
                    m_Player_Ahead_of_Ghost = Verify_If_Player_really_Ahead_Of_Ghost(d, player);
            }
            if (engine::Text* text = Distance.get())
                text->color = m_Player_Ahead_of_Ghost ? m_TextColorPlayerAhead : m_TextColorGhostAhead;
            m_Sign_to_display = m_Player_Ahead_of_Ghost ? "" : "-";
        }
        m_currentDistance = d / METERS_PER_SECOND;
    }
    m_time_until_new_calculation = intervalFor(m_currentDistance);
    invoke("CalculateTimeDifferenceToGhost", m_time_until_new_calculation, [this] { CalculateTimeDifferenceToGhost(); });
}

bool DistanceToGhost::Verify_If_Player_really_Ahead_Of_Ghost(float currentDistance, const engine::Vec3& player) const {
    const Ghosts& ghosts = *m_Ghosts;
    if (m_Player_Ahead_of_Ghost) {
        for (int o = 2; o <= LOOK_STEPS; ++o)
            if (AbsValueBetweenTwoPositions(player, ghosts.GetFutureGhostPosition(o)) < currentDistance) return true;
        return false;
    }
    for (int o = -1; o >= -LOOK_STEPS; --o)
        if (AbsValueBetweenTwoPositions(player, ghosts.GetFutureGhostPosition(o)) < currentDistance) return false;
    return true;
}

void DistanceToGhost::DisplayCalculatedDistance() {
    if (m_time_until_new_calculation < SMOOTHING_FROM_INTERVAL)
        m_currentDisplayedDistance = m_currentDistance;
    else
        m_currentDisplayedDistance +=
            (m_currentDistance - m_currentDisplayedDistance) / (m_time_until_new_calculation * 4.0f);
    if (engine::Text* text = Distance.get()) text->text = gapText(m_Sign_to_display, m_currentDisplayedDistance);
}
