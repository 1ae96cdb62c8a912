/*
 * Converts between floating-point colours and 8-bit pixel bytes, and moves those bytes to and from
 * PNG files through stb. Pixel reads and writes use the same row-major index, (y * width + x) *
 * channels, so width, height, channels and the byte vector must agree. Reads outside the image
 * clamp to its edge, while writes there are dropped.
 */
#include "engine/render/bitmap.h"

#include "engine/core/log.h"

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {

namespace {
std::uint8_t toByte(float v) {
    // The clamp keeps the cast in byte range and adding 0.5 rounds to nearest: 0.5 gives 127.5 +
    // 0.5 = 128.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

Bitmap::Bitmap(int w, int h, int ch, Color fill) : width(w), height(h), channels(ch) {
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(ch));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            setPixel(x, y, fill);
}

Color Bitmap::pixel(int x, int y) const {
    // Must come before the clamps, whose upper bound would fall below 0 for an empty image.
    if (empty()) return Color::clear();
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
    if (channels == 1) return Color(p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, 1);
    return Color::rgba8(p[0], p[1], p[2], p[3]);
}

void Bitmap::setPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
    if (channels == 1) {
        // Grey images keep the red component alone, so pure green is stored as 0.
        p[0] = toByte(c.r);
        return;
    }
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

Color Bitmap::average(int x, int y, int w, int h) const {
    // Clipping: x = -2 with w = 5 leaves columns 0 to 2, and n counts just the pixels that remain.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    double r = 0, g = 0, b = 0, a = 0;
    int n = 0;
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
            const Color c = pixel(xx, yy);
            r += c.r, g += c.g, b += c.b, a += c.a;
            ++n;
        }
    if (n == 0) return Color::clear();
    return Color(static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n),
                 static_cast<float>(a / n));
}

bool writePng(const std::string& path, const Bitmap& image) {
    if (image.empty() || image.channels < 1 || image.channels > 4 || image.channels == 2) {
        logError("[render] cannot write an empty image to " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.pixels.data(),
                        image.width * image.channels)) {
        logError("[render] failed to write PNG " + path);
        return false;
    }
    return true;
}

std::optional<Bitmap> readPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb expand grey or RGB files to RGBA; n receives the file's own
    // channel count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        logError("[render] failed to read PNG " + path + ": " + stbi_failure_reason());
        return std::nullopt;
    }
    Bitmap image;
    image.width = w;
    image.height = h;
    image.channels = 4;
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}

} // namespace engine
