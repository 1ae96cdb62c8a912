// tests/engine/render/image_test.cpp
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

using namespace engine;

// Writes images to PNG and reads them back, feeds the file functions bad paths and bad data, and
// checks averaging and the tiling of a generated ground texture. Failures come back as an empty or
// false result, and for bad paths the log is checked as well.
TEST(Image, PngRoundTripKeepsEveryPixel) {
    Image img(37, 21, 4, Color::black());
    // The channels vary differently with x and y, alpha included, so swapped channels or flipped
    // rows would not go unnoticed.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.setPixel(x, y, Color::rgba8(x * 6, y * 12, (x * y) % 256, 255 - x));
    const std::string path = testing::TempDir() + "round trip.png";
    ASSERT_TRUE(writePng(path, img));
    const std::optional<Image> back = readPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 21);
    EXPECT_EQ(back->pixels, img.pixels);
}

TEST(Image, FileErrorsAreReported) {
    ScopedLogCapture log;
    EXPECT_FALSE(readPng("/nonexistent/none.png"));
    EXPECT_TRUE(log->contains(LogLevel::Error, "failed to read PNG /nonexistent/none.png"));
    EXPECT_FALSE(writePng("/nonexistent/dir/out.png", Image(4, 4)));
    EXPECT_TRUE(log->contains(LogLevel::Error, "failed to write PNG"));
    // An image without pixels is refused, although the path itself is writable.
    EXPECT_FALSE(writePng(testing::TempDir() + "empty.png", Image()));
    const std::string damaged = testing::TempDir() + "damaged.png";
    {
        std::FILE* f = std::fopen(damaged.c_str(), "wb");
        // The PNG signature is correct, so reading has to fail on what follows it and not on the
        // first bytes.
        std::fputs("\x89PNG\r\n\x1a\nbroken", f);
        std::fclose(f);
    }
    EXPECT_FALSE(readPng(damaged));
}

TEST(Image, AverageAndProceduralTexturesTile) {
    Image img(4, 2, 4, Color::black());
    img.setPixel(0, 0, Color::white());
    EXPECT_NEAR(img.average(0, 0, 4, 2).r, 1.0f / 8, 1e-3f);
    EXPECT_NEAR(img.average(-5, -5, 6, 6).r, 1.0f, 1e-3f); // clipped to the one white pixel
    const TexturePtr t = makeGroundTexture(GroundKind::Grass);
    const Image& g = t->image;
    // Opposite edges continue each other, so repeats show no seams.
    double seam = 0, inner = 0;
    for (int y = 0; y < g.height; ++y) {
        // Compares the first and last columns, which meet when the texture repeats, with two
        // neighbouring columns in the middle. The seam may be at most about twice as rough as the
        // inside.
        seam += std::abs(g.pixel(0, y).g - g.pixel(g.width - 1, y).g);
        inner += std::abs(g.pixel(g.width / 2, y).g - g.pixel(g.width / 2 - 1, y).g);
    }
    EXPECT_LT(seam, inner * 2 + 1e-3);
    EXPECT_GT(g.average(0, 0, g.width, g.height).g, g.average(0, 0, g.width, g.height).b);
}
