/*
 * Samples the running race late in the frame and writes it to a file as one JSON object per line.
 * open picks the file and arms the first write, LateUpdate decides when a line is due, and line
 * gathers the values from the clock, the car and the event rules. The file pointer is the on
 * switch: while it is null, LateUpdate does nothing.
 */
#include "game/race/race_telemetry.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/race/carloader.h"
#include "game/race/countdown.h"
#include "game/race/event_handler.h"
#include "game/race/run_splits.h"
#include "game/race/timer.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <set>

namespace {

// JSON has no infinity or NaN; a broken physics value still gives a line a reader can parse.
std::string number(double v, int decimals) {
    if (!std::isfinite(v)) return "null";
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

} // namespace

RaceTelemetry::~RaceTelemetry() {
    close();
}

bool RaceTelemetry::open(const std::string& file) {
    close();
    // One file for the whole run: the first race of the run starts it afresh, later ones add to it.
    static std::set<std::string> started;
    // The set outlives the component, so a second race in the same process appends to the path and
    // keeps the first race's lines. A path is entered only once it has opened.
    out_ = std::fopen(file.c_str(), started.count(file) ? "a" : "w");
    if (out_) started.insert(file);
    if (!out_) {
        engine::logError("[telemetry] cannot write " + file + ": " + std::strerror(errno));
        return false;
    }
    file_ = file;
    sinceLine_ = LINE_INTERVAL; // the first frame writes
    lastState_.clear();
    return true;
}

void RaceTelemetry::close() {
    // Clearing the pointer keeps the file from being closed twice, as OnDestroy and the destructor
    // both come here.
    if (out_) std::fclose(out_);
    out_ = nullptr;
}

// The first match wins: a finished race reports "finished" even at time scale 0, and a paused
// countdown reports "paused".
const char* RaceTelemetry::raceState() {
    if (timer::isGameFinished()) return "finished";
    if (engine::Time::timeScale() == 0) return "paused";
    if (countdown::isCountDownActive()) return "countdown";
    return "racing";
}

std::string RaceTelemetry::line() {
    const timer* clock = timer::Instance();
    engine::Vec3 pos(0), velocity(0);
    if (const engine::SceneObject* car = carloader::getSpawnedCar()) pos = car->transform().position();
    if (const engine::Rigidbody* body = carloader::getSpawnedCarBody()) velocity = body->velocity();
    const engine::VehicleController* vehicle = carloader::getSpawnedCarController();
    const EventHandler::EventFunctions* rules = EventHandler::getRunningEvent();
    std::string s = "{\"t\": " + number(clock ? clock->pasttime : 0.0, 3);
    s += ", \"frame\": " + std::to_string(engine::Time::frameCount());
    s += std::string(", \"state\": \"") + raceState() + "\"";
    // Metres per second to km/h: 10 becomes 36.00.
    s += ", \"speed_kmh\": " + number(glm::length(velocity) * 3.6, 2);
    s += ", \"pos\": [" + number(pos.x, 3) + ", " + number(pos.y, 3) + ", " + number(pos.z, 3) + "]";
    s += ", \"gear\": " + std::to_string(vehicle ? vehicle->gear() : 0);
    s += ", \"rpm\": " + number(vehicle ? vehicle->engineRpm() : 0.0f, 0);
    s += ", \"gate\": " + std::to_string(timer::getCurrentCheckpointToUnlock());
    s += ", \"points\": " + std::to_string(rules ? rules->currentPoints : 0);
    // The race clock at the gate just passed, while its live split shows.
    const RunSplits* splits = RunSplits::Instance();
    const std::optional<float> split = splits ? splits->liveSplit() : std::nullopt;
    s += ", \"split\": " + (split ? number(*split, 3) : std::string("null")) + "}";
    return s;
}

void RaceTelemetry::LateUpdate() {
    if (!out_) return;
    sinceLine_ += engine::Time::unscaledDeltaTime();
    const char* state = raceState();
    // The tolerance absorbs rounding: three frames of 1/60 s may add up to just under 0.05 and
    // still write. Any excess is dropped at the reset, so frames of 0.02 s write every third time,
    // after 0.06 s.
    if (sinceLine_ + 1e-6 < LINE_INTERVAL && lastState_ == state) return;
    sinceLine_ = 0;
    lastState_ = state;
    const std::string text = line() + "\n";
    if (std::fputs(text.c_str(), out_) < 0 || std::fflush(out_) != 0) {
        engine::logError("[telemetry] cannot write " + file_ + " any more: " + std::strerror(errno));
        // Closing ends further attempts, so a lasting write failure logs one error and not one per
        // frame.
        close();
    }
}

void RaceTelemetry::OnDestroy() {
    close();
}
