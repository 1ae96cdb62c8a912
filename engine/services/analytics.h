// engine/services/analytics.h — custom analytics events of the game.
#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// No analytics service is attached in this build: a custom event is written to the log as one
/// info line "[Analytics] <name> key=value ...", and nothing leaves the machine.
class Analytics {
public:
    Analytics() = delete;
    using Value = std::variant<int, float, std::string>;
    using Parameters = std::vector<std::pair<std::string, Value>>;

    static void customEvent(const std::string& name, const Parameters& parameters);
    /// The log line `customEvent` writes.
    [[nodiscard]] static std::string describe(const std::string& name, const Parameters& parameters);
};

} // namespace engine
