// tests/engine/render/image_test.cpp
#include "engine/core/log.h"
#include "engine/render/bitmap.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Bitmap, PngRoundTripKeepsEveryPixel) {
    // Width and height differ, so swapping them or the row order would break the comparison.
    Bitmap img(37, 21, 4, Color::black());
    // The largest red is 36 × 6 = 216 and the largest green 20 × 12 = 240, so the channels fit in
    // a byte without clamping. Alpha varies too, from 255 down to 219, which shows that it is
    // stored and does not alter the colours.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.setPixel(x, y, Color::rgba8(x * 6, y * 12, (x * y) % 256, 255 - x));
    // The file name contains a space, so the path must be passed on whole.
    const std::string path = testing::TempDir() + "round trip.png";
    ASSERT_TRUE(writePng(path, img));
    const std::optional<Bitmap> back = readPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 21);
    EXPECT_EQ(back->pixels, img.pixels);
}

TEST(Bitmap, FileErrorsAreReported) {
    // The capture has to exist before the failing calls, or their messages would not be in it.
    ScopedLogCapture log;
    EXPECT_FALSE(readPng("/nonexistent/none.png"));
    EXPECT_TRUE(log->contains(LogLevel::Error, "failed to read PNG /nonexistent/none.png"));
    EXPECT_FALSE(writePng("/nonexistent/dir/out.png", Bitmap(4, 4)));
    EXPECT_TRUE(log->contains(LogLevel::Error, "failed to write PNG"));
    // The folder can be written to here, so it is the empty bitmap itself that must be refused.
    EXPECT_FALSE(writePng(testing::TempDir() + "empty.png", Bitmap()));
    const std::string damaged = testing::TempDir() + "damaged.png";
    {
        // Binary mode keeps the newline bytes in the header as they are. The inner block closes
        // the file before readPng opens it, so the bytes have reached the file by then.
        std::FILE* f = std::fopen(damaged.c_str(), "wb");
        std::fputs("\x89PNG\r\n\x1a\nbroken", f);
        std::fclose(f);
    }
    EXPECT_FALSE(readPng(damaged));
}

TEST(Bitmap, AverageAndProceduralTexturesTile) {
    Bitmap img(4, 2, 4, Color::black());
    img.setPixel(0, 0, Color::white());
    // One white pixel among 4 × 2 gives 1/8.
    EXPECT_NEAR(img.average(0, 0, 4, 2).r, 1.0f / 8, 1e-3f);
    // The rectangle spans -5 to 0 on both axes and so overlaps the image in pixel (0, 0) alone.
    // The result is 1 because the sum is divided by the pixels inside the image, not by all 36.
    EXPECT_NEAR(img.average(-5, -5, 6, 6).r, 1.0f, 1e-3f); // clipped to the one white pixel
    const TexturePtr t = makeGroundTexture(GroundKind::Grass);
    const Bitmap& g = t->image;
    // Opposite edges continue each other, so repeats show no seams.
    double seam = 0, inner = 0;
    // Sums the green step across the wrapped edge and, for comparison, between two neighbouring
    // columns in the middle.
    for (int y = 0; y < g.height; ++y) {
        seam += std::abs(g.pixel(0, y).g - g.pixel(g.width - 1, y).g);
        inner += std::abs(g.pixel(g.width / 2, y).g - g.pixel(g.width / 2 - 1, y).g);
    }
    // The edge may be up to twice as rough as the middle, since the texture is uneven anyway. The
    // small constant keeps the check meaningful if the middle has no variation.
    EXPECT_LT(seam, inner * 2 + 1e-3);
    EXPECT_GT(g.average(0, 0, g.width, g.height).g, g.average(0, 0, g.width, g.height).b);
}

// Badge pictures: clear outside their circle, the medal filled in its metal, the ring open inside.
TEST(Bitmap, MedalAndRingPictures) {
    const Color gold = Color::rgba8(245, 194, 51);
    // The pointer is kept in a variable because medal is a reference into the texture, which has
    // to outlive it.
    const TexturePtr medalTexture = makeMedalTexture(64, gold);
    const Bitmap& medal = medalTexture->image;
    ASSERT_EQ(medal.width, 64);
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
        EXPECT_EQ(medal.pixel(x, y).a, 0.0f) << x << "," << y;
    // Covers columns 24 to 39 and rows 40 to 47. Rows count downwards, so this lies below the
    // centre at 32.
    const Color face = medal.average(24, 40, 16, 8); // below the star, inside the rim
    EXPECT_NEAR(face.a, 1.0f, 1e-3f);
    EXPECT_GT(face.r, face.b + 0.3f) << "the face is not in its metal";
    const Color star = medal.pixel(32, 32);
    // Compares red plus green, the two strong channels of this gold; equal brightness also passes.
    EXPECT_GE(star.r + star.g, face.r + face.g) << "the star is not lighter than the face";

    const TexturePtr ringTexture = makeRingTexture(64, Color::white());
    const Bitmap& ring = ringTexture->image;
    EXPECT_EQ(ring.pixel(32, 32).a, 0.0f) << "the ring is not open inside";
    EXPECT_EQ(ring.pixel(0, 0).a, 0.0f);
    // Two pixels from the top edge, on the centre column, the ring must be nearly opaque.
    EXPECT_NEAR(ring.pixel(32, 2).a, 1.0f, 0.05f) << "no ring at its edge";
}
