// engine/core/contrast.h — how well one colour reads on another (sRGB relative luminance and
// the contrast ratio between two luminances, 1:1 to 21:1).
#pragma once
#include "engine/core/math.h"

namespace engine {

/// Relative luminance of an sRGB colour, 0 (black) .. 1 (white); alpha is ignored.
[[nodiscard]] float relativeLuminance(const Color& c);
/// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
[[nodiscard]] float contrastRatio(const Color& a, const Color& b);
/// Black or white, whichever reads better on `background`.
[[nodiscard]] Color readableTextColor(const Color& background);

} // namespace engine
