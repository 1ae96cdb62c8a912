/*
 * Turns a mangled type name into readable text through the C++ ABI demangler, falling back to the
 * input when that fails.
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace engine {

std::string demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free deleter.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && out ? std::string(out.get()) : std::string(mangled);
    // Types local to a file read as their plain name.
    static constexpr std::string_view anonymous = "(anonymous namespace)::";
    // Nested or templated names can hold several markers, so the search repeats until none is
    // left.
    for (auto at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous))
        name.erase(at, anonymous.size());
    return name;
}

} // namespace engine
