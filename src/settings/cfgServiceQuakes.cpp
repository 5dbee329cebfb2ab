/*
 * Maps a quake magnitude to a colour or an icon file by searching a table of bands. Each search
 * takes the first band whose upper limit lies above the magnitude, so the rows must stay in
 * ascending order. A magnitude past the last band, or NaN, gets a fixed fallback.
 */
#include "settings/cfgService.h"

// The colours and icons of quake magnitudes.

namespace {

struct ColorBand {
    double below;
    int red, green, blue;
};

constexpr ColorBand kEQColorsNew[] = { { 3.5, 238, 238, 238 }, { 4.2, 191, 204, 255 }, { 4.5, 153, 153, 255 },
    { 4.8, 136, 255, 255 }, { 5.4, 125, 248, 148 }, { 6.1, 255, 255, 0 }, { 6.5, 255, 221, 0 }, { 6.9, 255, 145, 0 },
    { 7.3, 221, 0, 0 }, { 8.2, 176, 0, 0 }, { 100.0, 255, 0, 0 } };

constexpr ColorBand kEQColorsOld[] = { { 2.0, 128, 128, 128 }, { 3.0, 160, 160, 160 }, { 3.5, 176, 176, 255 },
    { 4.0, 0, 0, 255 }, { 4.5, 0, 255, 255 }, { 5.0, 0, 255, 0 }, { 5.5, 255, 255, 0 }, { 6.0, 175, 175, 0 },
    { 6.5, 0, 128, 255 }, { 7.0, 0, 0, 255 }, { 8.0, 0, 0, 175 } };

// Limits are exclusive: 4.5 passes over the new colours' row for 4.5 and takes the next one, 136,
// 255, 255. N is deduced from the array, so rows can be added without updating a count.
template<size_t N> zx::Color bandColor(const ColorBand (&bands)[N], double magnitude, zx::Color beyond)
{
    for (const ColorBand& band : bands) {
        if (magnitude < band.below)
            return zx::Color::fromRGB8(band.red, band.green, band.blue);
    }
    return beyond;
}

struct IconBand {
    double below;
    const char* name;
};

constexpr IconBand kEQIcons[]
    = { { 1.0, "mMagnitude1" }, { 2.0, "mMagnitude2" }, { 3.0, "mMagnitude3" }, { 3.5, "mMagnitude3_5" },
          { 4.0, "mMagnitude4" }, { 4.5, "mMagnitude4_5" }, { 5.0, "mMagnitude5" }, { 5.5, "mMagnitude5_5" },
          { 6.0, "mMagnitude6" }, { 6.5, "mMagnitude6_5" }, { 7.0, "mMagnitude7" }, { 8.0, "mMagnitude8" } };

} // namespace

zx::Color cfgService::getEQColorNew(double magnitude)
{
    return bandColor(kEQColorsNew, magnitude, zx::Color::fromRGB8(255, 255, 255));
}

zx::Color cfgService::getEQColor(double magnitude)
{
    return bandColor(kEQColorsOld, magnitude, zx::Color::fromRGB8(0, 0, 128));
}

std::string cfgService::getEQIcon(double magnitude)
{
    // Stays for magnitudes of 8.0 and more. The other names carry the upper limit of their band,
    // so 3.2 gives mMagnitude3_5.
    std::string name = "mMagnitude8_5";
    for (const IconBand& band : kEQIcons) {
        if (magnitude < band.below) {
            name = band.name;
            break;
        }
    }
    return name + (isIPad() ? "@2x.png" : ".png");
}
