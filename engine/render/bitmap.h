// engine/render/bitmap.h — pixels on the CPU, and PNG files.
#pragma once
#include "engine/core/math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// 8-bit pixels, row 0 at the top (as in PNG files); `channels` is 1 (grey) or 4 (RGBA).
struct Bitmap {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<std::uint8_t> pixels;

    Bitmap() = default;
    Bitmap(int w, int h, int ch = 4, Color fill = Color::black());
    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    /// (x, y) from the top left; coordinates are clamped.
    [[nodiscard]] Color pixel(int x, int y) const;
    void setPixel(int x, int y, const Color& c);
    /// Mean colour over a rectangle of pixels from the top left, clipped to the image.
    [[nodiscard]] Color average(int x, int y, int w, int h) const;
};

/// Writes a PNG (also from 3-channel RGB pixels); false (and an error line) when it cannot be written.
bool writePng(const std::string& path, const Bitmap& image);
/// Reads a PNG as RGBA; empty (and an error line) when it is missing or damaged.
[[nodiscard]] std::optional<Bitmap> readPng(const std::string& path);

} // namespace engine
