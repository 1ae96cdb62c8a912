/*
 * Maps shader property names to a material's fields: a known name stores the handle, an unknown
 * one logs a warning and leaves the material unchanged.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"

namespace engine {

bool Material::setTexture(std::string_view property, TexturePtr texture) {
    if (property == "_MainTex") {
        mainTexture = std::move(texture);
        return true;
    }
    logWarning("[render] material " + name + " has no texture property " + std::string(property));
    return false;
}

bool Material::setCubemap(std::string_view property, CubemapPtr cube) {
    if (property == "_Cube") {
        reflectionCube = std::move(cube);
        return true;
    }
    logWarning("[render] material " + name + " has no cube map property " + std::string(property));
    return false;
}

// Answers for the two colours as well, though the setters above take only the texture and the cube
// map.
bool Material::hasProperty(std::string_view property) const {
    return property == "_MainTex" || property == "_Cube" || property == "_Color" ||
           property == "_EmissionColor";
}

} // namespace engine
