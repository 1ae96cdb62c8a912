/*
 * Keeps an event's split times as two text lists, one for the best run and one for the fastest
 * segments. Recording turns the run's running clock values into segment times, merges them with
 * the stored minima and writes the result back. A list that fails to parse is dropped whole, never
 * used in part.
 */
#include "game/events/event_splits.h"

#include "engine/core/log.h"
#include "game/progression/xplayer_prefs.h"

#include <charconv>
#include <cmath>
#include <numeric>

namespace {
std::vector<float> readList(const std::string& key) {
    // A key that was never written gives an empty list without an error line.
    if (!XPlayerPrefs::HasKey(key)) return {};
    const std::string text = XPlayerPrefs::GetString(key, "");
    if (auto times = EventSplits::fromText(text)) return *times;
    engine::logError("[splits] the stored list " + key + " is unreadable; it counts as none");
    return {};
}
} // namespace

float EventSplits::idealTime() const {
    return std::accumulate(bestSegments.begin(), bestSegments.end(), 0.0f);
}

EventSplits EventSplits::load(const selectEvent::Event& event) {
    EventSplits s;
    s.bestRun = readList(BEST_RUN_KEY + event.getEventName());
    s.bestSegments = readList(BEST_SEGMENTS_KEY + event.getEventName());
    return s;
}

void EventSplits::record(const selectEvent::Event& event, const std::vector<float>& splits, bool newBest) {
    // A list longer than MAX_SPLITS is not stored, since fromText would refuse to read it back.
    if (splits.empty() || splits.size() > MAX_SPLITS) return;
    const EventSplits stored = load(event);
    // Segments of another layout (a map file that changed its gates) start again from this run.
    const std::vector<float> segments = segmentsOf(splits);
    // Splits 11, 21 give segments 11, 10; with 10, 12 stored, the best become 10, 10.
    std::vector<float> best = segments;
    if (stored.bestSegments.size() == segments.size())
        for (std::size_t i = 0; i < best.size(); ++i) best[i] = std::min(best[i], stored.bestSegments[i]);
    // Only a run that beats the best time is the best run: splits stored by nobody are better
    // than splits of a slower run shown as the best.
    if (newBest) XPlayerPrefs::SetString(BEST_RUN_KEY + event.getEventName(), toText(splits));
    // Written for slower runs too, as such a run can still hold the fastest time over one segment.
    XPlayerPrefs::SetString(BEST_SEGMENTS_KEY + event.getEventName(), toText(best));
}

std::vector<float> EventSplits::segmentsOf(const std::vector<float>& splits) {
    std::vector<float> segments(splits.size());
    // The first element is copied unchanged, so splits 12.5, 30, 41 become 12.5, 17.5, 11.
    std::adjacent_difference(splits.begin(), splits.end(), segments.begin());
    return segments;
}

std::string EventSplits::toText(const std::vector<float>& times) {
    std::string text;
    for (const float t : times) {
        char buffer[32];
        // to_chars ignores the locale, so a decimal comma can never be mistaken for the separator.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, t, std::chars_format::fixed, 3);
        if (!text.empty()) text += ',';
        text.append(buffer, ec == std::errc{} ? end : buffer);
    }
    return text;
}

std::optional<std::vector<float>> EventSplits::fromText(std::string_view text) {
    std::vector<float> times;
    if (text.empty()) return times;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (true) {
        float t = 0;
        const auto [next, ec] = std::from_chars(p, end, t, std::chars_format::fixed);
        // The finite test is needed because from_chars also accepts "inf" and "nan". The size is
        // checked before the push, so entry 1001 rejects the list.
        if (ec != std::errc{} || !std::isfinite(t) || t < 0 || times.size() >= MAX_SPLITS) return std::nullopt;
        times.push_back(t);
        if (next == end) return times;
        if (*next != ',') return std::nullopt;
        // After a trailing comma nothing is left to parse, so the next from_chars fails and the
        // list is refused.
        p = next + 1;
    }
}
