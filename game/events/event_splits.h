// game/events/event_splits.h — an event's splits: the race clock at every gate of its best run and
// the fastest time ever driven over each gate-to-gate segment, kept in the secure store beside the
// event's best time.
#pragma once
#include "game/events/select_event.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class EventSplits {
public:
    static constexpr const char* BEST_RUN_KEY = "splits";
    static constexpr const char* BEST_SEGMENTS_KEY = "bestsegments";
    /// More splits than any layout has gates and rounds; a longer stored list is damage.
    static constexpr std::size_t MAX_SPLITS = 1000;

    /// Race clock at each gate passed and at each finish-line crossing of the best run, s.
    /// Empty before the first stored finish.
    std::vector<float> bestRun;
    /// The fastest time over each segment (start to the first split, then split to split), s.
    std::vector<float> bestSegments;

    /// Sum of the best segments: the run made of the best of every segment; 0 without one.
    [[nodiscard]] float idealTime() const;

    /// What the store holds for `event`; an unreadable list reads as none, with an error line.
    [[nodiscard]] static EventSplits load(const selectEvent::Event& event);
    /// Writes the finished run's `splits` into the secure store; the caller holds the batch that
    /// the best time is written in, so both land together. `newBest`: the run beats the stored best
    /// time, so its splits become the best run's.
    static void record(const selectEvent::Event& event, const std::vector<float>& splits, bool newBest);

    /// Segment times of `splits`: the first split, then the differences of neighbours.
    [[nodiscard]] static std::vector<float> segmentsOf(const std::vector<float>& splits);
    /// The stored form: the times with three decimals and a "." mark, separated by ",".
    [[nodiscard]] static std::string toText(const std::vector<float>& times);
    /// None when the text is not such a list of finite, non-negative times.
    [[nodiscard]] static std::optional<std::vector<float>> fromText(std::string_view text);
};
