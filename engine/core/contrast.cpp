/*
 * Linearises sRGB channels, weighs them into one luminance and compares two luminances as a ratio
 * to choose black or white text.
 */
#include "engine/core/contrast.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float linear(float channel) {
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
} // namespace

float relativeLuminance(const Color& c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrastRatio(const Color& a, const Color& b) {
    const float la = relativeLuminance(a), lb = relativeLuminance(b);
    // Max and min make the argument order irrelevant, and 0.05 keeps the divisor above zero for
    // black.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color readableTextColor(const Color& background) {
    // A tie goes to black.
    return contrastRatio(background, Color::black()) >= contrastRatio(background, Color::white())
               ? Color::black()
               : Color::white();
}

} // namespace engine
