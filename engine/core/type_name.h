// engine/core/type_name.h — readable C++ type names for log lines.
#pragma once
#include <string>
#include <typeinfo>

namespace engine {

/// "Eventresources" rather than "14Eventresources"; named namespaces are kept.
[[nodiscard]] std::string demangle(const char* mangled);

template <class T>
[[nodiscard]] std::string typeNameOf() {
    return demangle(typeid(T).name());
}

} // namespace engine
