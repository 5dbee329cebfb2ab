/*
 * Holds the fixed table of alert types and answers lookups by group and position or by identifier.
 * The public lookups go through rowInGroup() or rowWithID(), which yield a row or nullptr, and
 * turn nullptr into nullopt or -1; getCountByType() scans the table itself. These paths first ask
 * hasTable(), so the running program's widget type decides whether there is anything to find.
 * Positions within a group follow from row order, so a row inserted in the middle of a group
 * shifts the positions after it, while identifiers stay put.
 */
#include "feeds/CAlertList.h"

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include <array>

namespace {

// Ordered by identifier; the order within a group is the order the alert-map
// options list shows.
constexpr std::array<CAlertList::Row, CAlertList::kRowCount> kRows { {
    { 1, 13, 0xC0C0C0, "911 Telephone Outage Emergency" },
    { 2, 13, 0xFFFFFF, "Administrative Message" },
    { 3, 13, 0x808080, "Air Quality Alert" },
    { 4, 13, 0x808080, "Air Stagnation Advisory" },
    { 5, 12, 0x696969, "Ashfall Advisory" },
    { 6, 12, 0xA9A9A9, "Ashfall Warning" },
    { 7, 3, 0x1E90FF, "Avalanche Warning" },
    { 8, 3, 0xF4A460, "Avalanche Watch" },
    { 9, 11, 0xF4A460, "Beach Hazards Statement" },
    { 10, 3, 0xFF4500, "Blizzard Warning" },
    { 11, 3, 0xADFF2F, "Blizzard Watch" },
    { 12, 9, 0xBDB76B, "Blowing Dust Advisory" },
    { 13, 4, 0xADD8E6, "Blowing Snow Advisory" },
    { 14, 9, 0xD8BFD8, "Brisk Wind Advisory" },
    { 15, 13, 0xFFD700, "Child Abduction Emergency" },
    { 16, 13, 0xFFB6C1, "Civil Danger Warning" },
    { 17, 13, 0xFFB6C1, "Civil Emergency Message" },
    { 18, 10, 0x7CFC00, "Coastal Flood Advisory" },
    { 19, 10, 0x6B8E23, "Coastal Flood Statement" },
    { 20, 10, 0x228B22, "Coastal Flood Warning" },
    { 21, 10, 0x66CDAA, "Coastal Flood Watch" },
    { 22, 7, 0x708090, "Dense Fog Advisory" },
    { 23, 13, 0xF0E68C, "Dense Smoke Advisory" },
    { 24, 9, 0xFFE4C4, "Dust Storm Warning" },
    { 25, 12, 0x8B4513, "Earthquake Warning" },
    { 26, 13, 0x7FFF00, "Evacuation Immediate" },
    { 27, 13, 0xC71585, "Excessive Heat Warning" },
    { 28, 13, 0x800000, "Excessive Heat Watch" },
    { 29, 3, 0x0000FF, "Extreme Cold Warning" },
    { 30, 3, 0x0000FF, "Extreme Cold Watch" },
    { 31, 8, 0xE9967A, "Extreme Fire Danger" },
    { 32, 9, 0xFF1493, "Extreme Wind Warning" },
    { 33, 8, 0xA0522D, "Fire Warning" },
    { 34, 8, 0xFFDEAD, "Fire Weather Watch" },
    { 35, 2, 0x9ACD32, "Flash Flood Statement" },
    { 36, 2, 0x8B0000, "Flash Flood Warning" },
    { 37, 2, 0x32CD32, "Flash Flood Watch" },
    { 38, 2, 0x00FF7F, "Flood Advisory" },
    { 39, 2, 0x00FF00, "Flood Statement" },
    { 40, 2, 0x00FF00, "Flood Warning" },
    { 41, 2, 0x2E8B57, "Flood Watch" },
    { 42, 6, 0x00FFFF, "Freeze Warning" },
    { 43, 6, 0x4169E1, "Freeze Watch" },
    { 44, 6, 0xDA70D6, "Freezing Drizzle Advisory" },
    { 45, 7, 0x008080, "Freezing Fog Advisory" },
    { 46, 5, 0xDA70D6, "Freezing Rain Advisory" },
    { 47, 5, 0x00BFFF, "Freezing Spray Advisory" },
    { 48, 6, 0x6495ED, "Frost Advisory" },
    { 49, 9, 0xDDA0DD, "Gale Warning" },
    { 50, 9, 0xFFC0CB, "Gale Watch" },
    { 51, 6, 0x0000FF, "Hard Freeze Warning" },
    { 52, 6, 0x4169E1, "Hard Freeze Watch" },
    { 53, 13, 0x4B0082, "Hazardous Materials Warning" },
    { 54, 11, 0xDDA0DD, "Hazardous Seas Warning" },
    { 55, 11, 0x483D8B, "Hazardous Seas Watch" },
    { 56, 13, 0xEEE8AA, "Hazardous Weather Outlook" },
    { 57, 13, 0xFF7F50, "Heat Advisory" },
    { 58, 5, 0x00BFFF, "Heavy Freezing Spray Warning" },
    { 59, 5, 0xBC8F8F, "Heavy Freezing Spray Watch" },
    { 60, 4, 0x8A2BE2, "Heavy Snow Warning" },
    { 61, 11, 0xBA55D3, "High Surf Advisory" },
    { 62, 11, 0x228B22, "High Surf Warning" },
    { 63, 9, 0xDAA520, "High Wind Warning" },
    { 64, 9, 0xB8860B, "High Wind Watch" },
    { 65, 9, 0xCD5C5C, "Hurricane Force Wind Warning" },
    { 66, 9, 0x9932CC, "Hurricane Force Wind Watch" },
    { 67, 1, 0xEEE8AA, "Hurricane Statement" },
    { 68, 1, 0xDC143C, "Hurricane Warning" },
    { 69, 1, 0xFF00FF, "Hurricane Watch" },
    { 70, 1, 0xCD5C5C, "Hurricane Wind Warning" },
    { 71, 1, 0xFFA07A, "Hurricane Wind Watch" },
    { 72, 13, 0x00FF7F, "Hydrologic Advisory" },
    { 73, 13, 0x90EE90, "Hydrologic Outlook" },
    { 74, 5, 0x8B008B, "Ice Storm Warning" },
    { 75, 4, 0x48D1CC, "Lake Effect Snow Advisory" },
    { 76, 4, 0x008B8B, "Lake Effect Snow Warning" },
    { 77, 4, 0x87CEFA, "Lake Effect Snow Watch" },
    { 78, 4, 0x48D1CC, "Lake Effect Snow and Blowing Snow Advisory" },
    { 79, 9, 0xD2B48C, "Lake Wind Advisory" },
    { 80, 10, 0x7CFC00, "Lakeshore Flood Advisory" },
    { 81, 10, 0x6B8E23, "Lakeshore Flood Statement" },
    { 82, 10, 0x228B22, "Lakeshore Flood Warning" },
    { 83, 10, 0x66CDAA, "Lakeshore Flood Watch" },
    { 84, 13, 0xC0C0C0, "Law Enforcement Warning" },
    { 85, 13, 0xC0C0C0, "Local Area Emergency" },
    { 86, 11, 0xA52A2A, "Low Water Advisory" },
    { 87, 11, 0xFFDAB9, "Marine Weather Statement" },
    { 88, 13, 0x4B0082, "Nuclear Power Plant Warning" },
    { 89, 13, 0x4B0082, "Radiological Hazard Warning" },
    { 90, 8, 0xFF1493, "Red Flag Warning" },
    { 91, 13, 0x40E0D0, "Rip Current Statement" },
    { 92, 0, 0x1D5DFF, "Severe Thunderstorm Warning" },
    { 93, 0, 0xDB7093, "Severe Thunderstorm Watch" },
    { 94, 0, 0x00FFFF, "Severe Weather Statement" },
    { 95, 13, 0xFA8072, "Shelter In Place Warning" },
    { 96, 13, 0x98FB98, "Short Term Forecast" },
    { 97, 5, 0x7B68EE, "Sleet Advisory" },
    { 98, 5, 0x87CEEB, "Sleet Warning" },
    { 99, 11, 0xD8BFD8, "Small Craft Advisory" },
    { 100, 4, 0xB0E0E6, "Snow and Blowing Snow Advisory" },
    { 101, 11, 0xFFA500, "Special Marine Warning" },
    { 102, 13, 0xFFE4B5, "Special Weather Statement" },
    { 103, 11, 0x9400D3, "Storm Warning" },
    { 104, 11, 0xEE82EE, "Storm Watch" },
    { 105, 13, 0xF0FFFF, "Test" },
    { 106, 0, 0x171700, "Tornado Warning" },
    { 107, 0, 0x171700, "Tornado Watch" },
    { 108, 1, 0xB22222, "Tropical Storm Warning" },
    { 109, 1, 0xF08080, "Tropical Storm Watch" },
    { 110, 1, 0xB22222, "Tropical Storm Wind Warning" },
    { 111, 1, 0xF08080, "Tropical Storm Wind Watch" },
    { 112, 10, 0xD2691E, "Tsunami Advisory" },
    { 113, 10, 0xFD6347, "Tsunami Warning" },
    { 114, 10, 0xFD6347, "Tsunami Watch" },
    { 115, 1, 0x9370DB, "Typhoon Statement" },
    { 116, 1, 0xDC143C, "Typhoon Warning" },
    { 117, 1, 0xFF00FF, "Typhoon Watch" },
    { 118, 12, 0x2F4F4F, "Volcano Warning" },
    { 119, 9, 0xD2B48C, "Wind Advisory" },
    { 120, 9, 0xAFEEEE, "Wind Chill Advisory" },
    { 121, 9, 0xB0C4DE, "Wind Chill Warning" },
    { 122, 9, 0x5F9EA0, "Wind Chill Watch" },
    { 123, 3, 0xFF69B4, "Winter Storm Warning" },
    { 124, 3, 0x4682B4, "Winter Storm Watch" },
    { 125, 3, 0x7B68EE, "Winter Weather Advisory" },
    { 127, 0, 0xC0C0C0, "Aviation Weather Warning" },
    { 128, 0, 0xF49AC2, "Rain Advisory" },
    { 129, 0, 0xED008C, "Heavy Rain Warning" },
    { 130, 0, 0x9E005D, "Extreme Rainfall Warning" },
    { 141, 1, 0xF08080, "Tropical Cyclone: Storm" },
    { 142, 1, 0xF08080, "Tropical Cyclone: Depression" },
    { 143, 1, 0xF08080, "Tropical Cyclone: Hurricane" },
    { 144, 1, 0xF08080, "Post-Tropical Cyclone" },
    { 145, 1, 0xF08080, "Tropical Cyclone: Remnants" },
    { 146, 1, 0xF08080, "Tropical Cyclone: Major Hurricane" },
    { 147, 1, 0xD8BFD8, "Small Craft Advisory For Hazardous Seas" },
    { 148, 13, 0xF0FFFF, "Solstice" },
    { 149, 13, 0xF0FFFF, "Equinox" },
    { 150, 13, 0xF0FFFF, "PolarNight" },
    { 151, 13, 0xF0FFFF, "PolarDay" },
    { 152, 13, 0xF0FFFF, "SolarEclipse" },
    { 153, 13, 0xF0FFFF, "LunarEclipse" },
} };

} // namespace

// Answers the first of kRowCount rows whatever the widget type, unlike the lookups. kRowCount has
// to match the number of rows written in the table: one row too many does not compile, and one too
// few leaves a zeroed row at the end, with a null title, that would count towards group 0.
const CAlertList::Row* CAlertList::rows()
{
    return kRows.data();
}

// Asked afresh on every lookup rather than remembered, so a change of widget type takes effect
// with the next call.
bool CAlertList::hasTable()
{
    return cfgService::getWidgetType() == ewtApplication;
}

// The object carries no state, so the registered instance answers exactly as any other CAlertList
// does; the shared pointer keeps it alive for the settings side.
void CAlertList::registerWithSettings()
{
    IAlertTypeTable::registerShared(std::make_shared<CAlertList>());
}

// Walks the whole table and counts only the rows of the wanted group, as a group's rows are not
// adjacent. Group 0, index 3 passes 92, 93 and 94 and stops at 106, "Tornado Warning"; index 9
// runs off the end, since that group has nine rows. The pointer refers to static storage, so it
// stays valid and is not the caller's to free.
const CAlertList::Row* CAlertList::rowInGroup(int group, int index)
{
    if (index < 0 || !hasTable())
        return nullptr;
    int seen = 0;
    for (const Row& row : kRows) {
        if (row.group != group)
            continue;
        // Compared before counting, which makes positions start at 0: the group's first row is met
        // while seen is still 0.
        if (seen == index)
            return &row;
        ++seen;
    }
    return nullptr;
}

// Searches by value because identifiers have gaps and cannot serve as array positions: 125 sits at
// position 124, but 127 follows it at 125. Identifiers are unique in the table, so the first match
// is the only one.
const CAlertList::Row* CAlertList::rowWithID(int identifier)
{
    if (!hasTable())
        return nullptr;
    for (const Row& row : kRows) {
        if (row.identifier == identifier)
            return &row;
    }
    return nullptr;
}

// Uses the same group test as rowInGroup(), so each index from 0 up to one less than this count
// finds a row as long as the widget type stays the same. An unknown group matches no row and gives
// 0.
int CAlertList::getCountByType(int group) const
{
    if (!hasTable())
        return 0;
    int count = 0;
    for (const Row& row : kRows) {
        if (row.group == group)
            ++count;
    }
    return count;
}

std::optional<std::string> CAlertList::getNameByType(int group, int index) const
{
    const Row* row = rowInGroup(group, index);
    if (!row)
        return std::nullopt;
    // The caller gets its own string, still in English, built from the table's literal.
    return std::string(row->title);
}

std::optional<zx::Color> CAlertList::getColorByType(int group, int index) const
{
    const Row* row = rowInGroup(group, index);
    if (!row)
        return std::nullopt;
    // Table colours carry no alpha of their own, so they are always made fully opaque here.
    return colorWithRGBHex(row->color, 1.0);
}

// Turns a position into an identifier, the key that getTitleByID() and getTypeByID() take. The
// result -1 cannot be mistaken for a type, as identifiers start at 1.
int CAlertList::getIDByType(int group, int index) const
{
    const Row* row = rowInGroup(group, index);
    return row ? row->identifier : -1;
}

std::optional<std::string> CAlertList::getTitleByID(int identifier) const
{
    const Row* row = rowWithID(identifier);
    if (!row)
        return std::nullopt;
    return std::string(row->title);
}

// Group 0 is a real group, so callers have to test for a negative result and not for zero: 92
// answers 0, while 126, which has no row, answers -1.
int CAlertList::getTypeByID(int identifier) const
{
    const Row* row = rowWithID(identifier);
    return row ? row->group : -1;
}

zx::Color CAlertList::colorWithRGBHex(uint32_t hex, double alpha)
{
    // The mask drops the top byte, so 0xAA102030 gives the same colour as 0x102030; opacity comes
    // from alpha alone.
    return zx::Color::fromHex(hex & 0xFFFFFF, alpha);
}
