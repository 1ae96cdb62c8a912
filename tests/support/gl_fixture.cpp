/*
 * Measures for comparing rendered images: one averages the difference between two bitmaps as a
 * fraction of 255, the other gives the share of a rectangle's pixels that pass a test.
 */
#include "tests/support/gl_fixture.h"

#include <algorithm>
#include <cstdlib>

namespace render_test {

float imageDifference(const engine::Bitmap& a, const engine::Bitmap& b) {
    // Bitmaps of unequal or zero size count as wholly different.
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return static_cast<float>(sum / (255.0 * static_cast<double>(a.pixels.size())));
}

float shareOf(const engine::Bitmap& img, int x, int y, int w, int h, bool (*test)(const engine::Color&)) {
    int hits = 0, total = 0;
    // Clamping leaves pixels outside the image out of the total.
    for (int yy = std::max(y, 0); yy < std::min(y + h, img.height); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, img.width); ++xx) {
            ++total;
            hits += test(img.pixel(xx, yy));
        }
    return total ? static_cast<float>(hits) / static_cast<float>(total) : 0;
}

} // namespace render_test
