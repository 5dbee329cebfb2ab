/*
 * Tables of inputs and expected answers pin down the icon catalogue: file names per icon set,
 * animated classes, extended codes, the row table itself, and the pictures for alerts, wind and
 * providers. Some answers depend on state outside iconService, namely the device facts cached by
 * cfgService and the widget type. The tests that change that state clear the caches or select
 * ewtApplication again before they end, because later tests read the same state.
 */
#include "feeds/iconService.h"

#include "platform/base/DeviceProfile.h"
#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(IconService, FileNamesAcrossIconSets)
{
    // An empty name stands for a set that has no pictures. An unknown code in a valid set still
    // expects a name, built from the stem "na".
    struct Case {
        int code;
        int iconset;
        std::optional<std::string> name;
    };
    // In set 6 the code is the picture number in two digits, so 5 gives moon_05. Set 7 counts back
    // from 28: 3 gives moon_25 and 28 gives moon_00. Two codes break the pattern: 0 in set 7 gives
    // moon_00 rather than moon_28, and 30 gives moon_14 in both sets.
    const Case cases[] = {
        { 32, 1, "classic_sun_32_1" },
        { 32, 2, "symbols_sun_32_1" },
        { 32, 3, "sun50" },
        { 32, 4, "sun.png" },
        { 32, 5, "sun" },
        { 1107, 1, "classic_moon-cloud-slight-rain_32_1" },
        { 1107, 3, "moon-cloud-slight-rain50" },
        { -10000, 1, "classic_na_32_1" },
        { -10000, 2, "symbols_na_32_1" },
        { 2000, 3, "na50" },
        { 60, 2, "symbols_cloud-slight-rain_32_1" }, // a position below 123 without a feed code of its own
        { 122, 5, "moon-storm" },
        { 3340, 5, "moon-storm" },
        { 22600, 1, "classic_fog_32_1" },
        { 56, 1, "classic_haze_moon_32_1" },
        { 30, 6, "moon_14.png" },
        { 28, 6, "moon_28.png" },
        { 5, 6, "moon_05.png" },
        { 3, 7, "moon_25.png" },
        { 0, 7, "moon_00.png" },
        { 28, 7, "moon_00.png" },
        { 30, 7, "moon_14.png" },
        { 9, 8, "mp4.png" },
        { 7, 8, "mp7.png" },
        { 32, 0, std::nullopt },
        { 32, 9, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(iconService::iconNameByCode(c.code, c.iconset), c.name) << c.code << " in set " << c.iconset;

    {
        zx::ScopedDeviceProfile pad(*zx::DeviceProfile::named("pad-9.7"));
        // The profile changes first and the caches are cleared second, so that set 4 is answered
        // for the pad, with the @2x name, and not from facts kept for the earlier device.
        cfgService::resetDeviceCaches();
        EXPECT_EQ(iconService::iconNameByCode(32, 4), std::string("sun@2x.png"));
    }
    // Stands outside the block, after the pad profile's scope has ended, so that nothing cached
    // for the pad reaches a later test.
    cfgService::resetDeviceCaches();
}

TEST(IconService, AnimatedClassesAndExtendedCodes)
{
    struct Case {
        int code;
        const char* animatedClass;
        bool extended;
    };
    // WXStatic is the answer for row 44 as well as for codes that no row carries, so the class
    // alone does not reveal an unknown code. Code 123 is the first one past the positions: it is
    // looked up among the carried codes, and no row has it.
    const Case cases[] = {
        { 0, "WXBolt", false },
        { 32, "WXSun", false },
        { 14, "WXSnow", false },
        { 31, "WXMoon", false },
        { 44, "WXStatic", false },
        { 60, "WXCloudSlightRain", false },
        { 122, "WXMoonBolt", false },
        { 1107, "WXMoonCloudSlightRain", true },
        { 1082, "WXCloudSlightRain", true },
        { 22440, "WXBolt", true },
        { 2432, "WXSnow", true },
        { 3100, "WXMoonCloud", true },
        { 2000, "WXStatic", false },
        { 123, "WXStatic", false },
        { -10000, "WXStatic", false },
        { -1, "WXStatic", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iconService::animatedClassByCode(c.code), c.animatedClass) << c.code;
        EXPECT_EQ(iconService::supportsExtendedIcon(c.code), c.extended) << c.code;
    }
    for (int code = -5; code < 123; ++code)
        EXPECT_FALSE(iconService::supportsExtendedIcon(code) && code >= 0) << code;
    EXPECT_EQ(iconService::stemByCode(1107), "moon-cloud-slight-rain");
    EXPECT_EQ(iconService::stemByCode(-10000), "na");
    EXPECT_EQ(iconService::stemByCode(2000), "na");
}

TEST(IconService, EveryRowIsFoundByItsCode)
{
    const auto* rows = iconService::iconRows();
    std::set<uint32_t> codes;
    for (int position = 0; position < iconService::kIconRowCount; ++position) {
        const auto& row = rows[position];
        // Rows 0 to 56 carry their own position as code, and the other 66 rows carry extended
        // codes. Inserting a row among the first 57 would shift the later ones and break this
        // match.
        if (position <= 56)
            EXPECT_EQ(row.code, static_cast<uint32_t>(position));
        else
            EXPECT_TRUE(iconService::supportsExtendedIcon(static_cast<int>(row.code))) << row.code;
        // Row 1107 occurs twice but a code lookup gives one answer, so both rows must have the
        // same stem for this to hold.
        EXPECT_EQ(iconService::stemByCode(static_cast<int>(row.code)), row.stem) << position;
        EXPECT_EQ(iconService::stemByCode(position), row.stem) << position;
        codes.insert(row.code);
    }
    EXPECT_EQ(codes.size(), 122u); // 1107 is carried twice
}

TEST(IconService, AlertPicturesByEventName)
{
    struct Case {
        std::optional<std::string> name;
        const char* stem;
    };
    // Letter case must not matter, and the two Russian rows, which differ in nothing else, extend
    // that beyond ASCII. Different events may share a picture, as tornado and hurricane do. Stems
    // are compared exactly as spelt here.
    const Case cases[] = {
        { "tornado warning", "alert-hurrican" },
        { "Extreme Cold Warning", "alert-cold" },
        { "BLIZZARD WARNING", "alert-blizzard" },
        { "Tropical Cyclone: Major Hurricane", "alert-hurrican" },
        { "Hail", "alert-hail" },
        { "Lunar eclipse", "alertmecl" },
        { "Предупреждение о гололеде", "alert-snow" },
        { "ПРЕДУПРЕЖДЕНИЕ О ГОЛОЛЕДЕ", "alert-snow" },
        { "glatteis-alarm", "alert-snow" },
        { "Meteor Shower", "alert50" },
        { "", "alert50" },
        { std::nullopt, "alert50" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(iconService::alertIconByName(c.name), c.stem) << c.name.value_or("(nil)");
}

TEST(IconService, WidgetsHaveNoAlertNameTable)
{
    cfgService::setWidgetType(ewtDayWidget);
    EXPECT_EQ(iconService::alertIconByName(std::string("Heat Advisory (widget)")), "alert50");
    // Besides preparing the second check, this leaves the application type in force for later
    // tests, which need the alert name table.
    cfgService::setWidgetType(ewtApplication);
    EXPECT_EQ(iconService::alertIconByName(std::string("Heat Advisory")), "alert-heat");
}

TEST(IconService, WindAndProviderPictures)
{
    const char* compass[]
        = { "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW" };
    for (const char* direction : compass)
        EXPECT_EQ(
            iconService::windIconByWindDirection(std::string(direction)), std::string("wdicon_") + direction + "_ios7");
    // Compass texts match in upper case only, unlike alert names, so "n" gets the general picture.
    EXPECT_EQ(iconService::windIconByWindDirection(std::string("n")), "wdicon_ios7");
    EXPECT_EQ(iconService::windIconByWindDirection(std::string("CALM")), "wdicon_ios7");
    EXPECT_EQ(iconService::windIconByWindDirection(std::nullopt), "wdicon_ios7");

    EXPECT_EQ(iconService::providerIcon(1), std::string("wsiicon20-ios7"));
    EXPECT_EQ(iconService::providerIcon(2), std::string("forecaicon20-ios7"));
    EXPECT_EQ(iconService::providerIcon(0), std::nullopt);
    // Here the provider follows from the location text alone: 10001 gives the picture of provider
    // 1 and 2643743 that of provider 2. The two current-location texts lead to separate "follow"
    // pictures.
    EXPECT_EQ(iconService::providerIconByLocation(std::string("10001")), std::string("wsiicon20-ios7"));
    EXPECT_EQ(iconService::providerIconByLocation(std::string("2643743")), std::string("forecaicon20-ios7"));
    EXPECT_EQ(iconService::providerIconByLocation(std::string("Current location Foreca")),
        std::string("forecaicon20-follow-ios7"));
    EXPECT_EQ(iconService::providerIconByLocation(std::string("Current location Intellicast")),
        std::string("wsiicon20-follow-ios7"));
    EXPECT_EQ(iconService::providerIconByLocation(std::nullopt), std::nullopt);
    EXPECT_EQ(iconService::providerImageNameForButton(1), "intelbuttonb");
    EXPECT_EQ(iconService::providerImageNameForButton(2), "forecabutton");
    // An unknown provider still gets a button picture, the one of provider 2, whereas providerIcon
    // answers nil for provider 0.
    EXPECT_EQ(iconService::providerImageNameForButton(7), "forecabutton");
}

} // namespace
