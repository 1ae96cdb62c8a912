// game/events/eventresources.h — shared display resources of the race screens (medal pictures and
// colours, type icons, map covers) and their time and number texts. Lives on the app-wide object.
#pragma once
#include "engine/core/math.h"
#include "game/events/build_numbers.h"
#include "game/framework/singleton.h"

#include <string>
#include <vector>

/// A picture by its resource path; empty means no picture.
using Picture = std::string;

class Eventresources : public Singleton<Eventresources> {
public:
    struct MapImage {
        BuildNumbers::Map map = BuildNumbers::Map::NONE;
        Picture texCover;
        /// By layout number; empty where a layout has no picture of its own.
        std::vector<Picture> layoutCovers;
    };

    std::vector<MapImage> eventImages;
    engine::Color goldFontColor, silverFontColor, bronzeFontColor, noMedalFontColor;
    Picture imgMedal1, imgMedal2, imgMedal3, imgMedal4; ///< gold, silver, bronze, placed without medal
    Picture imgTypeTime, imgTypeSection, imgTypeCompetition;
    Picture imgLocked;
    std::vector<Picture> imgUpgradeLevels; ///< one per upgrade level, indexed by level

    // The accessors answer no picture, an empty list or a clear colour when the object is missing
    // (after `Instance` has logged that), so callers never reach through none.

    /// The cover of the first entry for `map`; no picture when none matches.
    [[nodiscard]] static Picture getMapImage(BuildNumbers::Map map);
    /// The picture of that layout of the map; the map's cover when the layout has none.
    [[nodiscard]] static Picture getMapImage(BuildNumbers::Map map, int layout);
    /// One of the picture fields: `Eventresources::picture(&Eventresources::imgLocked)`.
    [[nodiscard]] static Picture picture(Picture Eventresources::*field);
    [[nodiscard]] static std::vector<Picture> getUpgradeLevelImages();
    [[nodiscard]] static engine::Color color(engine::Color Eventresources::*field);

    /// Minutes, then seconds with two decimals in the device's number format ("1:05.25"),
    /// rounded to hundredths before splitting, so 59.996 reads "1:00.00".
    [[nodiscard]] static std::string getPreciseTimeString(double time);
    /// "2h 5min" below 100 hours, else days and hours ("4d 7h").
    [[nodiscard]] static std::string getLongTimeString(float time);
    /// "+" before 0 and positive values ("+250", "+0", "-30").
    [[nodiscard]] static std::string formatSigned(int value);
};
