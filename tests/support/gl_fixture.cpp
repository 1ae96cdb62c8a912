/*
 * Measures frames as numbers a test can check: how far two images differ, what share of a
 * rectangle passes a test, how well a text stands out. textContrast finds the letters by comparing
 * two frames, then samples luminance round them in the frame without the text; ratio turns both
 * figures into one. No state is kept between calls.
 */
#include "tests/support/gl_fixture.h"

#include "engine/core/contrast.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace render_test {

float imageDifference(const engine::Bitmap& a, const engine::Bitmap& b) {
    // Empty images count as wholly different, so a frame that could not be read never passes as a
    // match.
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return static_cast<float>(sum / (255.0 * static_cast<double>(a.pixels.size())));
}

// The rectangle is clipped first and the share is of what remains: x -10 with w 30 visits columns
// 0 to 19. Nothing left gives 0.
float shareOf(const engine::Bitmap& img, int x, int y, int w, int h, bool (*test)(const engine::Color&)) {
    int hits = 0, total = 0;
    for (int yy = std::max(y, 0); yy < std::min(y + h, img.height); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, img.width); ++xx) {
            ++total;
            hits += test(img.pixel(xx, yy));
        }
    return total ? static_cast<float>(hits) / static_cast<float>(total) : 0;
}

float TextContrast::ratio() const {
    // White on black gives 1.05 / 0.05 = 21, equal luminances give 1.
    return (std::max(text, behind) + 0.05f) / (std::min(text, behind) + 0.05f);
}

TextContrast textContrast(const engine::Bitmap& with, const engine::Bitmap& without, const engine::Color& color,
                          int x0, int y0, int x1, int y1) {
    constexpr int MARGIN = 4; // px round the letters
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, with.width), y1 = std::min(y1, with.height);
    TextContrast r;
    // The box starts inside out, so the first letter pixel sets all four sides.
    int lx0 = x1, ly0 = y1, lx1 = -1, ly1 = -1;
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const engine::Color a = with.pixel(x, y), b = without.pixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.08f) continue;
            if (std::max({std::abs(a.r - color.r), std::abs(a.g - color.g), std::abs(a.b - color.b)}) > 0.1f)
                continue;
            ++r.letters;
            sum += engine::relativeLuminance(a);
            lx0 = std::min(lx0, x), ly0 = std::min(ly0, y), lx1 = std::max(lx1, x), ly1 = std::max(ly1, y);
        }
    // Both luminances are still 0 here, so ratio gives 1; check letters first.
    if (r.letters == 0) return r;
    r.text = static_cast<float>(sum / r.letters);
    std::vector<float> behind;
    for (int y = std::max(0, ly0 - MARGIN); y <= std::min(with.height - 1, ly1 + MARGIN); ++y)
        for (int x = std::max(0, lx0 - MARGIN); x <= std::min(with.width - 1, lx1 + MARGIN); ++x)
            behind.push_back(engine::relativeLuminance(without.pixel(x, y)));
    std::sort(behind.begin(), behind.end());
    // With 200 samples twentieth is 10: light text takes index 189, dark text index 10, which
    // leaves out a few stray extremes.
    const std::size_t median = behind.size() / 2, twentieth = behind.size() / 20;
    // Light words lose to the brightest of what lies behind them, dark ones to the darkest.
    r.behind = r.text > behind[median] ? behind[behind.size() - 1 - twentieth] : behind[twentieth];
    return r;
}

} // namespace render_test
