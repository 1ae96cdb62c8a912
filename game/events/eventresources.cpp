/*
 * Looks up pictures and colours on the one shared object and formats times and numbers for
 * display. A layout's picture falls back to the map's cover, and that to no picture. The text
 * functions do not use the shared object, so they work without it.
 */
#include "game/events/eventresources.h"

#include "engine/storage/culture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

Picture Eventresources::getMapImage(BuildNumbers::Map map) {
    const Eventresources* self = Instance();
    if (!self) return {};
    for (const MapImage& image : self->eventImages)
        if (image.map == map) return image.texCover;
    return {};
}

Picture Eventresources::getMapImage(BuildNumbers::Map map, int layout) {
    // An entry of the right map that lacks this layout's picture does not end the search, so a
    // later entry for the same map can still supply it. Negative layouts are ruled out before the
    // cast to an index.
    if (const Eventresources* self = Instance())
        for (const MapImage& image : self->eventImages)
            if (image.map == map && layout >= 0 && layout < static_cast<int>(image.layoutCovers.size()) &&
                !image.layoutCovers[static_cast<std::size_t>(layout)].empty())
                return image.layoutCovers[static_cast<std::size_t>(layout)];
    return getMapImage(map);
}

Picture Eventresources::picture(Picture Eventresources::*field) {
    const Eventresources* self = Instance();
    return self ? self->*field : Picture();
}

std::vector<Picture> Eventresources::getUpgradeLevelImages() {
    const Eventresources* self = Instance();
    return self ? self->imgUpgradeLevels : std::vector<Picture>();
}

engine::Color Eventresources::color(engine::Color Eventresources::*field) {
    const Eventresources* self = Instance();
    return self ? self->*field : engine::Color::clear();
}

std::string Eventresources::getPreciseTimeString(double time) {
    // Whole hundredths first: rounding the seconds after the split would give "0:60.00".
    const bool negative = time < 0;
    // The cap keeps the hundredths at 9.0e17 or less, which fits a 64-bit integer.
    const double magnitude = std::min(std::fabs(time), 9.0e15);
    const auto hundredths = static_cast<std::int64_t>(std::llround(magnitude * 100.0));
    // 65.25 s is 6525 hundredths: 1 minute with 525 left over, which is 5 seconds and 25
    // hundredths.
    const std::int64_t minutes = hundredths / 6000;
    const int secondHundredths = static_cast<int>(hundredths % 6000);
    const int seconds = secondHundredths / 100;
    char buffer[48];
    // The minus sign depends on the rounded value, so -0.004 reads as plain zero instead of a
    // negative zero.
    std::snprintf(buffer, sizeof buffer, "%s%lld:%s%d%c%02d", negative && hundredths > 0 ? "-" : "",
                  static_cast<long long>(minutes), seconds < 10 ? "0" : "", seconds,
                  engine::Culture::current().decimalMark, secondHundredths % 100);
    return buffer;
}

// A total that is not finite counts as 0. The bound is the largest float below 2 to the power of
// 31; 2147483647 would round up to a float outside int.
std::string Eventresources::getLongTimeString(float time) {
    // Held inside int so the divisions below stay defined for any stored total.
    const float clamped = std::isfinite(time) ? std::clamp(time, -2147483520.0f, 2147483520.0f) : 0.0f;
    const int t = static_cast<int>(clamped);
    const int hours = t / 3600;
    const int days = t / 86400;
    const int minutes = static_cast<int>(clamped / 60.0f) % 60;
    if (t < 360000) return std::to_string(hours) + "h " + std::to_string(minutes) + "min";
    // The hours are a total, so full days are taken off: 370800 s is 103 hours and 4 days, and 103
    // - 96 leaves 7, giving "4d 7h".
    return std::to_string(days) + "d " + std::to_string(hours - 24 * days) + "h";
}

std::string Eventresources::formatSigned(int value) {
    // Negative values get no prefix because to_string already writes their minus sign.
    std::string text = value >= 0 ? "+" : "";
    return text.append(std::to_string(value));
}
