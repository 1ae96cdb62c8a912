/*
 * Reads and writes an event's best points and best time, each stored under a key prefix joined
 * with the event's memory name. A setter returns true only when it has written the new value.
 */
#include "game/events/select_event.h"
#include "game/progression/storage.h"

#include <algorithm>
#include <cctype>

using Event = selectEvent::Event;

namespace {
Storage::StoredInt pointsCell(const std::string& memoryName) {
    return {Event::HIGHSCORE_KEY + memoryName, 0};
}
Storage::StoredFloat timeCell(const std::string& memoryName) {
    return {Event::BEST_TIME_KEY + memoryName, 0};
}
} // namespace

int Event::highscorePoints() const {
    return pointsCell(getMemoryName()).value();
}

bool Event::setHighscorePoints(int value) {
    const auto cell = pointsCell(getMemoryName());
    if (value <= cell.value()) return false;
    cell.setValue(value);
    return true;
}

float Event::highscoreTime() const {
    return timeCell(getMemoryName()).value();
}

bool Event::setHighscoreTime(float value) {
    const auto cell = timeCell(getMemoryName());
    const float stored = cell.value();
    // A stored time below 0.1 s counts as no record. With 0 stored, 95.5 is written; after that 97
    // is refused and 93 replaces it.
    if (value >= stored && stored >= 0.1f) return false;
    cell.setValue(value);
    return true;
}

bool Event::isOpenWorld() const {
    std::string lower = eventName;
    // Taking unsigned char matters, as tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("open world") != std::string::npos;
}
