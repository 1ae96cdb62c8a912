/*
 * Formats an event and its parameters as one line of text and logs it.
 */
#include "engine/services/analytics.h"

#include "engine/core/log.h"

#include <sstream>

namespace engine {

std::string Analytics::describe(const std::string& name, const Parameters& parameters) {
    std::ostringstream out;
    out << "[Analytics] " << name;
    for (const auto& [key, value] : parameters) {
        out << ' ' << key << '=';
        // The generic lambda prints whichever type the variant holds; parameters keep their order,
        // and repeated keys are printed again.
        std::visit([&out](const auto& v) { out << v; }, value);
    }
    return out.str();
}

void Analytics::customEvent(const std::string& name, const Parameters& parameters) {
    logInfo(describe(name, parameters));
}

} // namespace engine
