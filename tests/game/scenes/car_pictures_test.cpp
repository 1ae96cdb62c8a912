// tests/game/scenes/car_pictures_test.cpp — the cars' list pictures: drawn from each car's model
// in its paint, told apart by shape and paint, made once per car and paint, and none headless.
#include "game/scenes/car_pictures.h"
#include "game/scenes/models/car_picture.h"

#include "engine/physics/physics_world.h"
#include "engine/storage/store_session.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_find.h"
#include "game/cars/cardata.h"
#include "game/progression/persistent_keys.h"
#include "game/scenes/build_list.h"
#include "tests/support/game/shipped_menu_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using engine::Bitmap;
using engine::Color;
using engine::findUiObject;

// Only pixels above 0.9 alpha count, so soft edges add nothing, and the share is taken of the
// whole picture. At 96 by 48 there are 4608 pixels, so the limit of 0.12 used below asks for at
// least 553 solid ones. The picture must not be empty, as its size is the divisor.
float coverage(const Bitmap& b) {
    int covered = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.pixel(x, y).a > 0.9f) ++covered;
    return static_cast<float>(covered) / static_cast<float>(b.width * b.height);
}

/// Share of the solid pixels whose colour leans to `channel` (0 red, 1 green, 2 blue).
float leaning(const Bitmap& b, int channel) {
    // The share is of solid pixels, not of the whole picture, so a small car and a large one in
    // the same paint score alike.
    int solid = 0, leaning = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const Color c = b.pixel(x, y);
            if (c.a < 0.9f) continue;
            ++solid;
            const float v[3] = {c.r, c.g, c.b};
            // A pixel leans to a channel when that channel is above 0.15 and at least 1.6 times
            // each of the others. For red, (0.6, 0.3, 0.2) counts because 0.3 * 1.6 is 0.48, but
            // (0.6, 0.4, 0.2) does not because 0.4 * 1.6 is 0.64. Greys and near-blacks never
            // count.
            bool most = v[channel] > 0.15f;
            for (int k = 0; k < 3; ++k)
                if (k != channel && v[k] * 1.6f > v[channel]) most = false;
            if (most) ++leaning;
        }
    // A picture without solid pixels scores 0, which fails the checks that a paint shows and
    // avoids dividing by zero.
    return solid ? static_cast<float>(leaning) / static_cast<float>(solid) : 0;
}

/// Mean difference of two pictures per pixel, colour and cover, 0..2.
float pictureDifference(const Bitmap& a, const Bitmap& b) {
    float sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            // Colour is weighted by alpha, so whatever colour a fully transparent pixel holds
            // makes no difference. Opaque white against a transparent pixel gives 1 for colour
            // plus 1 for cover, the maximum of 2. The loops run over the size of `a`, so `b` must
            // be at least as large.
            const Color p = a.pixel(x, y), q = b.pixel(x, y);
            sum += (std::abs(p.r * p.a - q.r * q.a) + std::abs(p.g * p.a - q.g * q.a) +
                    std::abs(p.b * p.a - q.b * q.a)) /
                       3 +
                   std::abs(p.a - q.a);
        }
    return sum / static_cast<float>(a.width * a.height);
}

/// Share of pixels covered in one silhouette and not the other.
float silhouetteDifference(const Bitmap& a, const Bitmap& b) {
    // Alpha is cut at 0.5 here, so each pixel is simply in or out and colour plays no part.
    int differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if ((a.pixel(x, y).a > 0.5f) != (b.pixel(x, y).a > 0.5f)) ++differ;
    return static_cast<float>(differ) / static_cast<float>(a.width * a.height);
}

TEST(CarPicture, EveryShapeFillsThePictureInItsPaintAndLooksItsOwn) {
    const CarShape shapes[] = {CarShape::Heavy4x4,   CarShape::Buggy,       CarShape::Pickup,
                               CarShape::RallyHatch, CarShape::TrophyTruck, CarShape::ClassicJeep,
                               CarShape::SportSuv,   CarShape::DesertRacer};
    std::vector<Bitmap> pictures;
    // Each shape starts from a fresh CarBodyDef, so nothing but shape and paint differs between
    // the pictures.
    for (CarShape shape : shapes) {
        CarBodyDef def;
        def.shape = shape;
        def.paint = Color::rgba8(200, 30, 30);
        const Bitmap red = renderCarPicture(def, 96, 48);
        ASSERT_EQ(red.width, 96);
        ASSERT_EQ(red.height, 48);
        const float covered = coverage(red);
        EXPECT_GT(covered, 0.12f) << static_cast<int>(shape) << ": the car is too small in its picture";
        EXPECT_LT(covered, 0.8f) << static_cast<int>(shape) << ": the car does not stand clear";
        // The corners must stay almost transparent, which catches a filled background that the
        // coverage limits alone could let through.
        for (const auto& [x, y] : {std::pair{0, 0}, {95, 0}, {0, 47}, {95, 47}})
            EXPECT_LT(red.pixel(x, y).a, 0.05f) << static_cast<int>(shape) << ": corner " << x << "," << y;
        EXPECT_GT(leaning(red, 0), 0.15f) << static_cast<int>(shape) << ": the red paint does not show";
        // The opposite channel is checked as well, so a picture with red and blue swapped fails in
        // both paints.
        EXPECT_LT(leaning(red, 2), 0.05f) << static_cast<int>(shape);
        def.paint = Color::rgba8(30, 60, 210);
        const Bitmap blue = renderCarPicture(def, 96, 48);
        EXPECT_GT(leaning(blue, 2), 0.15f) << static_cast<int>(shape) << ": the blue paint does not show";
        EXPECT_LT(leaning(blue, 0), 0.05f) << static_cast<int>(shape);
        // Of 4608 pixels 0.001 is 4.6, so at most four may change sides between the two paints.
        EXPECT_LT(silhouetteDifference(red, blue), 0.001f) << "the paint changes only the colour";
        pictures.push_back(red);
    }
    // Only the red pictures were kept, so the paint cannot help to tell two shapes apart. Starting
    // j at i + 1 compares each pair once: 28 pairs for eight shapes.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(pictureDifference(pictures[i], pictures[j]), 0.03f)
                << "shapes " << i << " and " << j << " look alike";
}

class CarPicturesInTheMenu : public ShippedMenuTest {
protected:
    CarPicturesInTheMenu() : ShippedMenuTest(false) {}
    // Opening the menu is left to the test, so that CarPictures::enable() can be called before the
    // list is first shown.
    void openGarage() {
        openMenu();
        click("btnGarage");
    }
    /// The picture the list's button for car `i` names.
    static std::string listPicture(int i) {
        // The picture is looked for on the button's first child. If the button, child or image is
        // missing, the returned text matches no picture path and shows up in the failure message.
        const engine::SceneObject* b = findUiObject(("btnCar" + std::to_string(i)).c_str());
        const engine::SceneObject* first = b ? b->child(0) : nullptr;
        const auto* image = first ? first->getComponent<engine::Image>() : nullptr;
        return image ? image->sprite.path : "(no picture of car " + std::to_string(i) + ")";
    }
};

TEST_F(CarPicturesInTheMenu, HeadlessTheListNamesEachPictureAndNoneIsDrawn) {
    openGarage();
    const Car& first = cardata::getCars()[0];
    ASSERT_FALSE(first.locked());
    EXPECT_EQ(listPicture(0), first.previewImage);
    // Twenty frames give a drawing that was merely put off the time to happen before the count is
    // checked.
    harness->step(20);
    EXPECT_EQ(CarPictures::drawn(), 0);
    EXPECT_EQ(CarPictures::picture(first.previewImage), nullptr);
}

TEST_F(CarPicturesInTheMenu, EachCarIsDrawnOnceInItsPaintAndAgainOnlyForANewPaint) {
    CarPictures::enable();
    openGarage();
    const auto cars = cardata::getCars();
    harness->step(static_cast<int>(cars.size()) + 2); // one car per frame at most
    ASSERT_EQ(CarPictures::drawn(), static_cast<int>(cars.size()));
    for (const Car& car : cars) {
        const engine::TexturePtr t = CarPictures::picture(car.previewImage);
        ASSERT_TRUE(t) << car.getFullName();
        EXPECT_EQ(t->width(), CarPictures::WIDTH);
        EXPECT_GT(coverage(t->image), 0.12f) << car.getFullName();
    }
    // The list still names the same path once the pictures exist; the texture is found through
    // that path.
    EXPECT_EQ(listPicture(0), cars[0].previewImage);
    harness->step(30);
    EXPECT_EQ(CarPictures::drawn(), static_cast<int>(cars.size())) << "a picture was drawn again unchanged";

    // Painting the first car draws its picture in the new paint, once.
    click("btnCar0");
    // This texture is held across both repaints, so the checks below need the new paint to arrive
    // in the same texture object. The bitmap is copied because the pixels behind the pointer
    // change.
    const engine::TexturePtr picture = CarPictures::picture(cars[0].previewImage);
    const Bitmap before = picture->image;
    const unsigned version = picture->version;
    const int oldColor = cars[0].currentColor();
    // The new colour is 3, or 4 when the car already has 3, so the click is a real change whatever
    // the starting paint.
    const int newColor = oldColor == 3 ? 4 : 3;
    click(("btnColor" + std::to_string(newColor)).c_str());
    harness->step(3);
    EXPECT_EQ(cars[0].currentColor(), newColor);
    EXPECT_EQ(CarPictures::drawn(), static_cast<int>(cars.size()) + 1);
    EXPECT_GT(picture->version, version) << "the list would keep the old picture";
    EXPECT_NE(before.pixels, picture->image.pixels);

    // Back to the old paint: the picture comes from the cache.
    click(("btnColor" + std::to_string(oldColor)).c_str());
    harness->step(3);
    EXPECT_EQ(CarPictures::drawn(), static_cast<int>(cars.size()) + 1);
    EXPECT_EQ(before.pixels, picture->image.pixels);
}

} // namespace
