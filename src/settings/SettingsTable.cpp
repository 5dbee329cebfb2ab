/*
 * Holds the token tables and the array of setting rows, which is built at compile time from
 * SettingsRows.inc. A builder makes a row without its setting, and the expansion then stamps the
 * name on it with as(). Lookup by setting is a plain array index and rests on the array having the
 * enumeration's order; lookup by stored key walks the rows and takes the first that matches.
 */
#include "settings/SettingsTable.h"

#include <array>
#include <cstddef>

namespace {

using cfgText::Token;

// In each table the code is what the program works with and the text is what the settings file
// keeps.
constexpr Token kTemperature[] = { { 1, "C" }, { 2, "F" } };
constexpr Token kSize[] = { { 0, "auto" }, { 1, "metric" }, { 2, "imper" } };
constexpr Token kWind[] = { { 1, "Mile" }, { 2, "Km" }, { 3, "Meter" }, { 4, "Knot" }, { 5, "Beaufort" } };
constexpr Token kPress[] = { { 1, "inHG" }, { 2, "mmHG" }, { 3, "mBar" }, { 4, "HPA" }, { 5, "KPA" }, { 6, "PSI" },
    { 7, "ATM" }, { 8, "AT" }, { 9, "TORR" } };
constexpr Token kPressureLevel[] = { { 1, "SEA" }, { 2, "LOC" } };
constexpr Token kIconset[] = { { 1, "std" }, { 2, "sym" }, { 3, "photo" } };
// "15m" has always meant every 10 minutes; the token is kept for stored settings.
constexpr Token kUpdate[] = { { 0, "start" }, { 1, "Manually" }, { 2, "15m" }, { 3, "30m" }, { 4, "1h" }, { 5, "4h" },
    { 6, "8h" }, { 7, "12h" }, { 8, "24h" }, { 9, "3m" } };
// A row given this list through writing() does not store codes 4 to 6, though it may still read
// them from the table below.
constexpr Token kGUIModeWritten[] = { { 0, "clocks" }, { 1, "days" }, { 2, "eqmap" }, { 3, "radar" }, { 7, "buoy" } };
// Modes 4 to 6 are only ever read: older settings may hold them.
constexpr Token kGUIModeRead[] = { { 0, "clocks" }, { 1, "days" }, { 2, "eqmap" }, { 3, "radar" }, { 7, "buoy" },
    { 4, "365" }, { 5, "hail" }, { 6, "tide" } };
constexpr Token kDetail[] = { { 0, "bigicon" }, { 1, "detail" }, { 2, "alert" } };
constexpr Token kTrend[] = { { 0, "pressure" }, { 1, "temp" } };
constexpr Token kDescription[] = { { 0, "fullus" }, { 1, "short" } };
constexpr Token kHumidity[] = { { 0, "hum" }, { 1, "dew" } };
constexpr Token kSelection[] = { { 0, "cc" }, { 1, "tod" } };
// Here -1 is a listed code with a text of its own, so it is stored like the others and not treated
// as out of table.
constexpr Token kClockModes[] = { { -1, "unk" }, { 0, "temp" }, { 1, "wc" }, { 2, "ppcp" }, { 3, "uv" }, { 4, "wind" },
    { 5, "geo" }, { 6, "ppcpamount" }, { 7, "hum" }, { 8, "dewp" } };
constexpr Token kTimeFormat[] = { { 0, "ectauto" }, { 1, "ect12" }, { 2, "ect24" } };
constexpr Token kEQSortMode[] = { { 0, "time" }, { 1, "mag" }, { 2, "dst" }, { 3, "name" } };
constexpr Token kWeatherMapMode[] = { { 0, "rad" }, { 1, "wx" } };
constexpr Token kMapLabels[] = { { 1, "timename" }, { 2, "wxonly" }, { 3, "time" }, { 4, "name" }, { 5, "pin" } };
constexpr Token kPushValue[] = { { 1, "temp" }, { 2, "feels" } };
constexpr Token kGeoServices[] = { { 1, "ap" }, { 2, "gn" }, { 3, "pr" } };

// The empty setting is only a placeholder until as() names it. Fields left out, here and in the
// builders below, keep the defaults SettingRow gives them.
constexpr SettingRow intRow(const char* key, int fallback)
{
    return { .setting = {}, .key = key, .type = SettingType::Int, .intDefault = fallback };
}

constexpr SettingRow realRow(const char* key, double fallback)
{
    return { .setting = {}, .key = key, .type = SettingType::Real, .realDefault = fallback };
}

constexpr SettingRow textRow(const char* key, const char* fallback = nullptr)
{
    return { .setting = {}, .key = key, .type = SettingType::Text, .textDefault = fallback };
}

// The fallback is a code, not a token text. What happens to an unlisted code has no default here,
// so each token row has to choose it.
constexpr SettingRow tokenRow(const char* key, std::span<const Token> tokens, int fallback, OutOfTable outOfTable)
{
    return { .setting = {},
        .key = key,
        .type = SettingType::Token,
        .intDefault = fallback,
        .tokens = tokens,
        .outOfTable = outOfTable };
}

constexpr OutOfTable kRemoves = OutOfTable::Removes;
constexpr OutOfTable kKeeps = OutOfTable::Unchanged;

// Made from the same lines as the enumeration, so in its order.
constexpr SettingRow kRows[] = {
#define ZX_SETTING(name, access, ...) (__VA_ARGS__).as(Setting::name),
#include "settings/SettingsRows.inc"
#undef ZX_SETTING
};

} // namespace

namespace SettingsTable {

std::span<const SettingRow> rows()
{
    return kRows;
}

// There is no range check: the setting must be one of the enumeration's names.
const SettingRow& row(Setting setting)
{
    return kRows[static_cast<std::size_t>(setting)];
}

// The suffix is appended whether or not the row is a family: "ttheme" and "2" give "ttheme2". Pass
// one only for a family, or the result is a key the row does not own.
std::string key(Setting setting, std::string_view suffix)
{
    return std::string(row(setting).key) + std::string(suffix);
}

// A family owns each key that begins with its prefix, so "svchost_radar" finds the "svchost_" row,
// and so does the bare prefix. As the first match wins, a family's prefix must not begin the key
// of a row placed after it.
const SettingRow* rowForKey(std::string_view key)
{
    for (const SettingRow& candidate : kRows) {
        std::string_view name = candidate.key;
        if (candidate.family ? key.starts_with(name) : key == name)
            return &candidate;
    }
    return nullptr;
}

} // namespace SettingsTable
