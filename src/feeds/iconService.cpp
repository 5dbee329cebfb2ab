/*
 * Turns weather codes, alert names, wind directions and providers into the names of the images or
 * animation classes that stand for them. Weather codes go through one lookup, rowForCode, which
 * reads kIconRows by position for small codes and through a hash map for larger ones; the still
 * and the animated names both come from the row it finds. Alert names are matched without regard
 * to letter case, and the answers are remembered in a cache behind a mutex. The lookup maps are
 * built on first use, and unknown codes or alert names get a neutral default instead of an error.
 */
#include "feeds/iconService.h"

#include "settings/cfgService.h"

#include "settings/cfgService.h"
#include "settings/ewpProvider.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Format.h"
#include "platform/base/NoDestructor.h"

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

// Rows 0 to 56 carry their own position as code; rows 57 to 122 carry the
// extended codes: the feed's second icon code plus 1000, the 365-day archive's
// codes (20000 plus a provider-2 day code) and the provider-2 day and night
// codes (2000 or 3000 plus the provider's number).
constexpr std::array<iconService::IconRow, iconService::kIconRowCount> kIconRows { {
    { "storm", "WXBolt", 0 }, // 0
    { "storm", "WXBolt", 1 }, // 1
    { "storm", "WXBolt", 2 }, // 2
    { "storm", "WXBolt", 3 }, // 3
    { "storm", "WXBolt", 4 }, // 4
    { "rain-snow", "WXRainSnow", 5 }, // 5
    { "rain-snow", "WXRainSnow", 6 }, // 6
    { "rain-snow", "WXRainSnow", 7 }, // 7
    { "rain", "WXCloudRain", 8 }, // 8
    { "rain", "WXCloudRain", 9 }, // 9
    { "rain", "WXCloudRain", 10 }, // 10
    { "rain", "WXCloudRain", 11 }, // 11
    { "rain", "WXCloudRain", 12 }, // 12
    { "snow", "WXSnow", 13 }, // 13
    { "snow", "WXSnow", 14 }, // 14
    { "snow", "WXSnow", 15 }, // 15
    { "snow", "WXSnow", 16 }, // 16
    { "storm", "WXBolt", 17 }, // 17
    { "rain", "WXCloudRain", 18 }, // 18
    { "dust", "WXStatic", 19 }, // 19
    { "fog", "WXStatic", 20 }, // 20
    { "haze", "WXStatic", 21 }, // 21
    { "smoke", "WXStatic", 22 }, // 22
    { "windy", "WXStatic", 23 }, // 23
    { "windy", "WXStatic", 24 }, // 24
    { "frigid", "WXStatic", 25 }, // 25
    { "cloud", "WXCloud", 26 }, // 26
    { "cloud", "WXCloud", 27 }, // 27
    { "sun-cloud", "WXSunCloud", 28 }, // 28
    { "cloud", "WXCloud", 29 }, // 29
    { "sun-cloud", "WXSunCloud", 30 }, // 30
    { "moon", "WXMoon", 31 }, // 31
    { "sun", "WXSun", 32 }, // 32
    { "moon", "WXMoon", 33 }, // 33
    { "sun-cloud", "WXSunCloud", 34 }, // 34
    { "storm", "WXBolt", 35 }, // 35
    { "sun", "WXSun", 36 }, // 36
    { "storm", "WXBolt", 37 }, // 37
    { "storm", "WXBolt", 38 }, // 38
    { "rain", "WXCloudRain", 39 }, // 39
    { "rain", "WXCloudRain", 40 }, // 40
    { "snow", "WXSnow", 41 }, // 41
    { "snow", "WXSnow", 42 }, // 42
    { "snow", "WXSnow", 43 }, // 43
    { "na", "WXStatic", 44 }, // 44
    { "rain", "WXCloudRain", 45 }, // 45
    { "snow", "WXSnow", 46 }, // 46
    { "storm", "WXBolt", 47 }, // 47
    { "na", "WXStatic", 48 }, // 48
    { "alert", "WXStatic", 49 }, // 49
    { "alerticon", "WXStatic", 50 }, // 50
    { "uvalert", "WXStatic", 51 }, // 51
    { "umbrella", "WXStatic", 52 }, // 52
    { "uvsun", "WXStatic", 53 }, // 53
    { "icealert", "WXStatic", 54 }, // 54
    { "maps", "WXStatic", 55 }, // 55
    { "haze_moon", "WXStatic", 56 }, // 56
    { "moon-storm", "WXMoonBolt", 1100 }, // 57
    { "moon-storm", "WXMoonBolt", 1101 }, // 58
    { "moon-storm", "WXMoonBolt", 1116 }, // 59
    { "cloud-slight-rain", "WXCloudSlightRain", 1082 }, // 60
    { "sun-storm", "WXSunBolt", 1093 }, // 61
    { "sun-storm", "WXSunBolt", 1094 }, // 62
    { "sun-storm", "WXSunBolt", 1095 }, // 63
    { "sun-storm", "WXSunBolt", 1096 }, // 64
    { "sun-rain", "WXSunRain", 1091 }, // 65
    { "sun-rain", "WXSunRain", 1092 }, // 66
    { "moon-cloud-slight-rain", "WXMoonCloudSlightRain", 1107 }, // 67
    { "moon-rain", "WXMoonRain", 1105 }, // 68
    { "moon-rain", "WXMoonRain", 1106 }, // 69
    { "moon-cloud-slight-rain", "WXMoonCloudSlightRain", 1107 }, // 70
    { "moon-rain", "WXMoonRain", 1111 }, // 71
    { "moon-rain", "WXMoonRain", 1112 }, // 72
    { "sun", "WXSun", 22000 }, // 73
    { "sun-cloud", "WXSunCloud", 22100 }, // 74
    { "sun-cloud", "WXSunCloud", 22200 }, // 75
    { "sun-cloud", "WXSunCloud", 22300 }, // 76
    { "cloud", "WXCloud", 22400 }, // 77
    { "sun-cloud", "WXSunCloud", 22500 }, // 78
    { "fog", "WXStatic", 22600 }, // 79
    { "sun-cloud-slight-rain", "WXSunCloudSlightRain", 22210 }, // 80
    { "sun-cloud-slight-rain", "WXSunCloudSlightRain", 22310 }, // 81
    { "cloud-slight-rain", "WXCloudSlightRain", 22410 }, // 82
    { "sun-rain", "WXSunRain", 22220 }, // 83
    { "sun-rain", "WXSunRain", 22320 }, // 84
    { "rain", "WXCloudRain", 22420 }, // 85
    { "rain", "WXCloudRain", 22430 }, // 86
    { "sun-storm", "WXSunBolt", 22240 }, // 87
    { "sun-storm", "WXSunBolt", 22340 }, // 88
    { "storm", "WXBolt", 22440 }, // 89
    { "rain-snow", "WXRainSnow", 22211 }, // 90
    { "rain-snow", "WXRainSnow", 22311 }, // 91
    { "rain-snow", "WXRainSnow", 22411 }, // 92
    { "rain-snow", "WXRainSnow", 22221 }, // 93
    { "rain-snow", "WXRainSnow", 22321 }, // 94
    { "rain-snow", "WXRainSnow", 22421 }, // 95
    { "rain-snow", "WXRainSnow", 22431 }, // 96
    { "snow", "WXSnow", 22432 }, // 97
    { "snow", "WXSnow", 22212 }, // 98
    { "snow", "WXSnow", 22312 }, // 99
    { "snow", "WXSnow", 22412 }, // 100
    { "snow", "WXSnow", 22222 }, // 101
    { "snow", "WXSnow", 22322 }, // 102
    { "snow", "WXSnow", 22422 }, // 103
    { "snow", "WXSnow", 2432 }, // 104
    { "cloud-slight-rain", "WXCloudSlightRain", 2410 }, // 105
    { "cloud-slight-rain", "WXCloudSlightRain", 2420 }, // 106
    { "sun-cloud-slight-rain", "WXSunCloudSlightRain", 2210 }, // 107
    { "sun-cloud-slight-rain", "WXSunCloudSlightRain", 2310 }, // 108
    { "sun-rain", "WXSunRain", 2010 }, // 109
    { "sun-rain", "WXSunRain", 2220 }, // 110
    { "sun-rain", "WXSunRain", 2320 }, // 111
    { "sun-storm", "WXSunBolt", 2240 }, // 112
    { "sun-storm", "WXSunBolt", 2340 }, // 113
    { "moon-cloud", "WXMoonCloud", 3100 }, // 114
    { "moon-cloud", "WXMoonCloud", 3200 }, // 115
    { "moon-cloud", "WXMoonCloud", 3300 }, // 116
    { "moon-rain", "WXMoonRain", 3220 }, // 117
    { "moon-rain", "WXMoonRain", 3320 }, // 118
    { "moon-cloud-slight-rain", "WXMoonCloudSlightRain", 3210 }, // 119
    { "moon-cloud-slight-rain", "WXMoonCloudSlightRain", 3310 }, // 120
    { "moon-storm", "WXMoonBolt", 3240 }, // 121
    { "moon-storm", "WXMoonBolt", 3340 }, // 122
} };

// Pairs an event name with the picture stem that alertIconByName returns as it stands, with no
// extension or size added. Many names may share one stem.
struct AlertPicture {
    const char* name;
    const char* stem;
};

// Names may be written in any letter case here, since they are folded when the lookup map is
// built. Matching is on the whole name, so each wording of an event needs its own row: "Flood
// Watch" does not cover "Coastal Flood Watch". Of two rows whose names fold to the same text, the
// first would win.
constexpr AlertPicture kAlertPictures[] = {
    { "Blizzard Warning", "alert-blizzard" },
    { "Blizzard Watch", "alert-blizzard" },
    { "Blowing Snow Advisory", "alert-blizzard" },
    { "Heavy Snow Warning", "alert-blizzard" },
    { "Lake Effect Snow Advisory", "alert-blizzard" },
    { "Lake Effect Snow Warning", "alert-blizzard" },
    { "Lake Effect Snow Watch", "alert-blizzard" },
    { "Lake Effect Snow and Blowing Snow Advisory", "alert-blizzard" },
    { "Avalanche Warning", "alert-blizzard" },
    { "Avalanche Watch", "alert-blizzard" },
    { "Blowing Dust Advisory", "alert-dust" },
    { "Dust Storm Warning", "alert-dust" },
    { "Brisk Wind Advisory", "alert-wind" },
    { "Extreme Wind Warning", "alert-wind" },
    { "High Surf Advisory", "alert-wind" },
    { "High Surf Warning", "alert-wind" },
    { "High Wind Warning", "alert-wind" },
    { "High Wind Watch", "alert-wind" },
    { "Hurricane Force Wind Warning", "alert-wind" },
    { "Hurricane Force Wind Watch", "alert-wind" },
    { "Lake Wind Advisory", "alert-wind" },
    { "Storm Warning", "alert-wind" },
    { "Storm Watch", "alert-wind" },
    { "Wind Advisory", "alert-wind" },
    { "Wind Chill Advisory", "alert-wind" },
    { "Wind Chill Warning", "alert-wind" },
    { "Wind Chill Watch", "alert-wind" },
    { "Gale Warning", "alert-wind" },
    { "Gale Watch", "alert-wind" },
    { "Coastal Flood Advisory", "alert-flood" },
    { "Coastal Flood Statement", "alert-flood" },
    { "Coastal Flood Warning", "alert-flood" },
    { "Coastal Flood Watch", "alert-flood" },
    { "Flash Flood Statement", "alert-flood" },
    { "Flash Flood Warning", "alert-flood" },
    { "Flash Flood Watch", "alert-flood" },
    { "Flood Advisory", "alert-flood" },
    { "Flood Statement", "alert-flood" },
    { "Flood Warning", "alert-flood" },
    { "Flood Watch", "alert-flood" },
    { "Lakeshore Flood Advisory", "alert-flood" },
    { "Lakeshore Flood Statement", "alert-flood" },
    { "Lakeshore Flood Warning", "alert-flood" },
    { "Lakeshore Flood Watch", "alert-flood" },
    { "Dense Fog Advisory", "alert-fog" },
    { "Freezing Fog Advisory", "alert-fog" },
    { "Dense Smoke Advisory", "alert-smoke" },
    { "Earthquake Warning", "alert-earthquake" },
    { "Evacuation Immediate", "alert50" },
    { "Excessive Heat Warning", "alert-heat" },
    { "Excessive Heat Watch", "alert-heat" },
    { "Heat Advisory", "alert-heat" },
    { "Extreme Cold Warning", "alert-cold" },
    { "Extreme Cold Watch", "alert-cold" },
    { "Freeze Warning", "alert-cold" },
    { "Freeze Watch", "alert-cold" },
    { "Freezing Drizzle Advisory", "alert-cold" },
    { "Freezing Rain Advisory", "alert-cold" },
    { "Freezing Spray Advisory", "alert-cold" },
    { "Frost Advisory", "alert-cold" },
    { "Hard Freeze Warning", "alert-cold" },
    { "Hard Freeze Watch", "alert-cold" },
    { "Heavy Freezing Spray Warning", "alert-cold" },
    { "Heavy Freezing Spray Watch", "alert-cold" },
    { "Ice Storm Warning", "alert-cold" },
    { "Winter Weather Advisory", "alert-cold" },
    { "Extreme Fire Danger", "alert-fire" },
    { "Fire Warning", "alert-fire" },
    { "Fire Weather Watch", "alert-fire" },
    { "Fire Weather Warning", "alert-fire" },
    { "Red Flag Warning", "alert-fire" },
    { "Hurricane Statement", "alert-hurrican" },
    { "Hurricane Warning", "alert-hurrican" },
    { "Hurricane Watch", "alert-hurrican" },
    { "Hurricane Wind Warning", "alert-hurrican" },
    { "Hurricane Wind Watch", "alert-hurrican" },
    { "Tornado Warning", "alert-hurrican" },
    { "Tornado Watch", "alert-hurrican" },
    { "Tropical Storm Warning", "alert-hurrican" },
    { "Tropical Storm Watch", "alert-hurrican" },
    { "Tropical Storm Wind Warning", "alert-hurrican" },
    { "Tropical Storm Wind Watch", "alert-hurrican" },
    { "Tropical Cyclone: Storm", "alert-hurrican" },
    { "Tropical Cyclone: Depression", "alert-hurrican" },
    { "Tropical Cyclone: Hurricane", "alert-hurrican" },
    { "Post-Tropical Cyclone", "alert-hurrican" },
    { "Tropical Cyclone: Remnants", "alert-hurrican" },
    { "Tropical Cyclone: Major Hurricane", "alert-hurrican" },
    { "Small Craft Advisory For Hazardous Seas", "alert-hurrican" },
    { "Severe Thunderstorm Warning", "alert-thunderstorm" },
    { "Severe Thunderstorm Watch", "alert-thunderstorm" },
    { "Sleet Advisory", "alert-snow-rain" },
    { "Sleet Warning", "alert-snow-rain" },
    { "Snow and Blowing Snow Advisory", "alert-snow" },
    { "Winter Storm Warning", "alert-snow" },
    { "Winter Storm Watch", "alert-snow" },
    { "Black ice advisory", "alert-snow" },
    { "Glatteis-Alarm", "alert-snow" },
    { "Предупреждение о гололеде", "alert-snow" },
    { "Tsunami Advisory", "alert-tsunami" },
    { "Tsunami Warning", "alert-tsunami" },
    { "Tsunami Watch", "alert-tsunami" },
    { "Typhoon Statement", "alert-typhoon" },
    { "Typhoon Warning", "alert-typhoon" },
    { "Typhoon Watch", "alert-typhoon" },
    { "Rain Advisory", "alert-rain" },
    { "Heavy Rain Warning", "alert-rain" },
    { "Extreme Rainfall Warning", "alert-rain" },
    { "Solstice", "alertsol" },
    { "Equinox", "alerteq" },
    { "Polar night", "alertpoln" },
    { "Polar day", "alertpold" },
    { "Solar eclipse", "alertecl" },
    { "Lunar eclipse", "alertmecl" },
    { "Hail", "alert-hail" },
};

// The sixteen points clockwise from north, 22.5 degrees apart. Each text is both what a direction
// is compared with and a part of the image name, so a changed spelling here also asks for a
// different image.
constexpr const char* kCompassTexts[]
    = { "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW" };

// Code to row for the extended codes. A code two rows carry (1107) keeps the
// later row, whose values are the same.
const std::unordered_map<uint32_t, const iconService::IconRow*>& codeMap()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // the map is only read afterwards, so lookups need no lock.
    static const auto map = [] {
        std::unordered_map<uint32_t, const iconService::IconRow*> built;
        built.reserve(iconService::kIconRowCount);
        // The map holds pointers into kIconRows, which lives as long as the program. Rows 0 to 56
        // get in as well, but rowForCode never reaches the map for those codes.
        for (const auto& row : kIconRows)
            built[row.code] = &row;
        return built;
    }();
    return map;
}

// Finds the row for a code, or nullptr when there is none. A code below kIconRowCount is taken as
// a position in the table, any other as a row's own code. Row 57 is therefore reached in two ways:
// by code 57 through its position, and by code 1100 through the map.
const iconService::IconRow* rowForCode(int code)
{
    // The cast sends a negative code far above the table: -1 becomes 4294967295, which fails the
    // range check and matches no row's code. One comparison thus guards both ends of the array
    // index.
    uint32_t key = static_cast<uint32_t>(code);
    if (key < static_cast<uint32_t>(iconService::kIconRowCount))
        return &kIconRows[key];
    const auto& map = codeMap();
    auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

// Letter case folded for the comparison of event names: ASCII and the Cyrillic
// capitals (the table holds one Russian name).
std::string foldCase(std::string_view text)
{
    // Each replacement below is as long as what it replaces, one byte for one or two for two, so
    // the reserved size is exact.
    std::string folded;
    folded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            folded += static_cast<char>(c - 'A' + 'a');
            continue;
        }
        // In UTF-8 the Russian capitals are two bytes, the first of them 0xD0. The length check
        // keeps a text cut off after that byte from being read past its end; the lone byte is then
        // copied unchanged.
        if ((c == 0xD0) && i + 1 < text.size()) {
            auto n = static_cast<unsigned char>(text[i + 1]);
            // Here the small letter keeps the lead byte: П is D0 9F and п is D0 BF, 0x20 higher.
            if (n >= 0x90 && n <= 0x9F) { // А..П → а..п
                folded += static_cast<char>(0xD0);
                folded += static_cast<char>(n + 0x20);
                // Steps over the second byte, which has been written already; the loop's own
                // increment steps over the first.
                ++i;
                continue;
            }
            // From Р on the small letters have the lead byte 0xD1 and their second byte starts
            // again at 0x80: Р is D0 A0 and р is D1 80, so 0x20 is taken off instead of added.
            if (n >= 0xA0 && n <= 0xAF) { // Р..Я → р..я
                folded += static_cast<char>(0xD1);
                folded += static_cast<char>(n - 0x20);
                ++i;
                continue;
            }
            // Ё stands outside the alphabet's two runs, so it needs its own pair: D0 81 becomes D1
            // 91.
            if (n == 0x81) { // Ё → ё
                folded += static_cast<char>(0xD1);
                folded += static_cast<char>(0x91);
                ++i;
                continue;
            }
        }
        // Everything else is copied byte by byte, small letters and other scripts included. A
        // capital outside the handled ranges, such as Ä, therefore matches only itself and not its
        // small form.
        folded += static_cast<char>(c);
    }
    return folded;
}

// The alert table keyed by folded name. A lookup must pass its text through foldCase too, or a
// name with capitals would never be found.
const std::map<std::string, std::string, std::less<>>& foldedAlertPictures()
{
    static const auto map = [] {
        std::map<std::string, std::string, std::less<>> built;
        for (const auto& entry : kAlertPictures)
            built.emplace(foldCase(entry.name), entry.stem);
        return built;
    }();
    return map;
}

// Guards alertCache, which has no locking of its own. Hold it for as long as a reference or
// iterator into the cache is in use.
std::mutex& alertCacheLock()
{
    static std::mutex lock;
    return lock;
}

// Maps an alert name, exactly as it was asked for, to its stem. The NoDestructor wrapper keeps the
// map from being torn down at program exit, when another thread could still be asking for an icon.
std::unordered_map<std::string, std::string>& alertCache()
{
    static zx::NoDestructor<std::unordered_map<std::string, std::string>> cache;
    return *cache;
}

std::string moonName(int phase)
{
    // The precision of 2 pads the number to two digits: phase 5 gives moon_05.png and phase 14
    // gives moon_14.png.
    return zx::format("moon_%0.2d.png", phase);
}

} // namespace

// Points at the first of kIconRowCount rows. The table is static and read-only, so the caller must
// not free it and has to keep within the count itself.
const iconService::IconRow* iconService::iconRows()
{
    return kIconRows.data();
}

void iconService::checkIconMap()
{
    // The call is made for its side effect: it builds the map now, so that the first lookup of an
    // extended code does not have to.
    codeMap();
}

// Tells whether a code beyond the table's positions has a row of its own. Codes from 0 up to the
// row count answer false although rowForCode finds a row for them, because there they are
// positions and not extended codes: 57 gives false, 1100 gives true.
bool iconService::supportsExtendedIcon(int code)
{
    if (code >= 0 && code < kIconRowCount)
        return false;
    return codeMap().count(static_cast<uint32_t>(code)) != 0;
}

std::string iconService::stemByCode(int code)
{
    const IconRow* row = rowForCode(code);
    // An unknown code gets the same stem that rows 44 and 48 carry, so callers need no separate
    // case for it.
    return row ? row->stem : "na";
}

// Builds the image name for a code in one of eight icon sets. Sets 1 to 5 read the code as a
// weather code and decorate its stem, while 6 to 8 use the number directly and never look at the
// table. An unknown set gives nullopt, but an unknown weather code still gives a name, with "na"
// in it.
std::optional<std::string> iconService::iconNameByCode(int code, int iconset)
{
    switch (iconset) {
    case 1:
        // The 32 is fixed text in the name and not the code: code 32 gives classic_sun_32_1 and
        // code 26 gives classic_cloud_32_1.
        return zx::format("classic_%@_32_1", stemByCode(code));
    case 2:
        return zx::format("symbols_%@_32_1", stemByCode(code));
    case 3:
        return zx::format("%@50", stemByCode(code));
    case 4:
        return zx::format(cfgService::isIPad() ? "%@@2x.png" : "%@.png", stemByCode(code));
    case 5:
        return stemByCode(code);
    case 6:
        // Numbers past 28 have no picture of their own here and fall back to number 14.
        return moonName(code > 28 ? 14 : code);
    case 7: {
        int age = code > 28 ? 14 : code;
        // Runs the same pictures in the opposite order: 5 becomes 23 and 14 stays 14. 28 becomes
        // 0, and 0 or a negative number gives 0 as well. The fallback to 14 comes first, so 30
        // ends at 14 too.
        return moonName(age >= 1 && age <= 28 ? 28 - age : 0);
    }
    case 8:
        // Numbers up to 7 are used as they are; a larger one falls back to mp4.png.
        return zx::format("mp%d.png", code > 7 ? 4 : code);
    default:
        return std::nullopt;
    }
}

// Uses the same row as stemByCode, so the moving and the still picture of a code agree: 1100 gives
// WXMoonBolt beside moon-storm. An unknown code gets WXStatic, the class that the "na" rows carry.
std::string iconService::animatedClassByCode(int code)
{
    const IconRow* row = rowForCode(code);
    return row ? row->animatedClass : "WXStatic";
}

// Finds the picture stem for an alert's event name, with alert50 for a missing or unknown name.
// The first request for a name does the folding and the table lookup; later ones are answered from
// the cache.
std::string iconService::alertIconByName(const std::optional<std::string>& name)
{
    if (!name)
        return "alert50";
    // Held until the return, so finding and adding are one step for other threads and the returned
    // string is copied before the cache can change.
    std::lock_guard guard(alertCacheLock());
    auto& cache = alertCache();
    // The key is the name as given, not folded, so a repeated name is answered without folding it
    // again. "Flood Watch" and "FLOOD WATCH" take an entry each, with the same stem.
    if (auto cached = cache.find(*name); cached != cache.end())
        return cached->second;
    std::string stem = "alert50";
    // The widget programs carry no alert-name table.
    if (cfgService::getWidgetType() == ewtApplication) {
        const auto& pictures = foldedAlertPictures();
        if (auto found = pictures.find(foldCase(*name)); found != pictures.end())
            stem = found->second;
    }
    // Misses are stored as well, so an unknown name is searched for only once. Nothing here
    // removes an entry, so the cache grows with the number of different names.
    cache.emplace(*name, stem);
    return stem;
}

std::string iconService::windIconByWindDirection(const std::optional<std::string>& direction)
{
    if (direction) {
        // The comparison is exact: "NNE" gives wdicon_NNE_ios7, while "nne" or a direction in
        // degrees falls through to the plain icon below, as does a missing one.
        for (const char* compass : kCompassTexts) {
            if (*direction == compass)
                return zx::format("wdicon_%@_ios7", compass);
        }
    }
    return "wdicon_ios7";
}

// Only two providers have an icon; for any other the caller gets nullopt and has to do without
// one.
std::optional<std::string> iconService::providerIcon(int provider)
{
    if (provider == ewpUS)
        return std::string("wsiicon20-ios7");
    if (provider == ewpForeca)
        return std::string("forecaicon20-ios7");
    return std::nullopt;
}

// Picks the icon by the location's provider, in a separate "follow" version when the location is a
// followed one. Both versions know the same two providers, so whether there is an icon at all
// depends on the provider alone.
std::optional<std::string> iconService::providerIconByLocation(const std::optional<std::string>& codeOrGUID)
{
    int provider = cfgService::getProviderFromLocation(codeOrGUID);
    if (!cfgService::isFollowByLocation(codeOrGUID))
        return providerIcon(provider);
    if (provider == ewpUS)
        return std::string("wsiicon20-follow-ios7");
    if (provider == ewpForeca)
        return std::string("forecaicon20-follow-ios7");
    return std::nullopt;
}

// Unlike providerIcon this always gives a name: every provider other than ewpUS, an unknown one
// included, gets the forecabutton image.
std::string iconService::providerImageNameForButton(int provider)
{
    return provider == ewpUS ? "intelbuttonb" : "forecabutton";
}
