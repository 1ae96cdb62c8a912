// game/race/race_telemetry.h — writes the running race as JSON lines for showcases, benchmarks and
// checks from outside the process: clock, phase, speed, pose, engine and gate progress.
#pragma once
#include "engine/scene/component.h"

#include <cstdio>
#include <string>

class RaceTelemetry final : public engine::Component {
public:
    /// Unscaled seconds between two lines; a change of phase writes at once.
    static constexpr double LINE_INTERVAL = 0.05;

    RaceTelemetry() = default;
    ~RaceTelemetry() override;
    RaceTelemetry(const RaceTelemetry&) = delete;
    RaceTelemetry& operator=(const RaceTelemetry&) = delete;

    /// Opens (truncates) `file`; false with an error line when it cannot be written. Every line is
    /// flushed as it is written, so a reader sees it while the race runs.
    bool open(const std::string& file);
    [[nodiscard]] bool isOpen() const { return out_ != nullptr; }

    /// "countdown", "racing", "paused" or "finished".
    [[nodiscard]] static const char* raceState();
    /// One line for the current frame, without the newline.
    [[nodiscard]] static std::string line();

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void close();
    std::FILE* out_ = nullptr;
    std::string file_;
    double sinceLine_ = 0;
    std::string lastState_;
};
