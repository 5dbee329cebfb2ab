/*
 * Turns the XML of a weather feed into a cityCode forecast and its cityDay items, in one pass over
 * the parser's events. A start tag that opens an item creates m_pCityDay and sets a flag for the
 * place; an end tag looks up the element's rows in tables built at compile time and sets the text
 * gathered so far on the open item or on the forecast. Archive, air quality and tide sections are
 * passed on to parsers of their own, held by the item. The flags and the open item are shared by
 * the handlers, so the order of steps at an end tag decides where a text lands.
 */
#include "feeds/cityCodeParser.h"

#include "feeds/airQuality.h"
#include "feeds/cityDay.h"
#include "feeds/feedNumber.h"
#include "feeds/feedTime.h"
#include "feeds/roundArchive.h"
#include "feeds/tideParser.h"
#include "feeds/weatherMapItems.h"

#include "platform/base/Calendar.h"
#include "platform/base/Format.h"
#include "platform/base/Numbers.h"
#include "platform/xml/XmlNameTable.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

using namespace std::string_view_literals;

namespace {

// Calendar fields beyond these are no date of a forecast; they would only
// overflow the arithmetic.
constexpr int kFieldLimit = 1000000;

// The places a value row can be bound to. The values index the answers in `fits`, so a new one
// needs its answer at the same position, and kIconContext has to stay last because the bounds
// there are taken from it.
enum Context : int32_t {
    kAnyItem,
    kInWind,
    kInHour,
    kInDayOrHour,
    kInCC,
    kInCCOutsideWind,
    kInCCOrHour,
    kInDay,
    kIconContext,
};

// Cuts at every separator and keeps empty pieces: "5//24" at '/' gives "5", "" and "24", and an
// empty text gives one empty piece, so the result is never empty. The pieces are views into `text`
// and last no longer than its characters do.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    while (true) {
        auto at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        text = text.substr(at + 1);
    }
}

// Both limits are exclusive. The check has to come before any arithmetic on the fields, such as
// adding 2000 to a year.
bool saneFields(std::initializer_list<int> fields)
{
    return std::all_of(fields.begin(), fields.end(), [](int f) { return f > -kFieldLimit && f < kFieldLimit; });
}

// A day and a time of the clock as a calendar has them; the calendar would
// carry "25:61" over into the next day instead of refusing it.
bool isCalendarMoment(int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59
        && second >= 0 && second <= 60;
}

int32_t integer(std::string_view value)
{
    return feedNumber::integer(value);
}

double decimal(std::string_view value)
{
    return feedNumber::decimal(value);
}

} // namespace

// The text of a value element, with the number its range check read from it,
// so that a measured value is read once.
struct cityCodeValueText {
    std::string_view text;
    // Filled by `isPossibleValue` for quantities with a numeric range; it stays empty for rows
    // without a quantity, for clock times and for empty texts.
    std::optional<double> number {};
};

namespace {

// Copies the characters, because the view in `value` is dropped once the end tag has been handled.
cityDay::Text text(const cityCodeValueText& value)
{
    return std::string(value.text);
}

int32_t integer(const cityCodeValueText& value)
{
    return feedNumber::integer(value.text);
}

double decimal(const cityCodeValueText& value)
{
    // A row without a range check has no number yet, so its text is read here.
    return value.number ? *value.number : feedNumber::decimal(value.text);
}

// Wind texts that mean calm leave the text alone and stop the wind.
// "cal" in any letter case: only 'C' and 'c' become 'c' with the case bit set,
// and so for 'a' and 'l'.
bool saysCalm(std::string_view value)
{
    // Written as `i + 3 <= size` because `size - 3` would wrap around for texts shorter than three
    // characters. The match may start anywhere in the text.
    for (std::size_t i = 0; i + 3 <= value.size(); ++i) {
        if ((value[i] | 0x20) == 'c' && (value[i + 1] | 0x20) == 'a' && (value[i + 2] | 0x20) == 'l')
            return true;
    }
    return false;
}

// Serves both the wind element's "t" and the hour's "wd". Neither row ignores an empty text, so an
// empty one is set as the wind text.
void applyWindText(cityDay& day, const cityCodeValueText& value)
{
    if (saysCalm(value.text))
        day.setM_dWindSpeed(0.0);
    else
        day.setM_strWindText(text(value));
}

// The part of a bulletin behind its header: the text after the current year
// (four digits),
// a comma close behind it and up to two line ends close behind that.
std::string alertText(const std::string& bulletin, const std::string& year)
{
    // With the year "2024", the bulletin "MAY 5 2024,\nFOG" has it at 6, so the text starts at 10;
    // the comma there moves the start to 11, the line end to 12, and "FOG" is left. A bulletin
    // without the year is returned whole.
    auto found = bulletin.find(year);
    if (found == std::string::npos)
        return bulletin;
    std::size_t start = found + 4;
    constexpr std::size_t kNear = 9;
    // Only a comma within nine characters belongs to the header; one further on is part of the
    // message and must not cut it.
    auto comma = bulletin.find(',', start);
    if (comma != std::string::npos && comma - start <= kNear)
        start = comma + 1;
    // The distance is measured anew from the moved start, so the second line end has to be close
    // behind the first, not behind the year.
    for (int i = 0; i < 2; ++i) {
        auto lineEnd = bulletin.find('\n', start);
        if (lineEnd != std::string::npos && lineEnd - start <= kNear)
            start = lineEnd + 1;
    }
    return bulletin.substr(start);
}

// What a value measures, for the range every real one lies in.
enum cityCodeQuantity : int32_t {
    // The order is that of kQuantityRanges, which is indexed by these values. kClockTime stays
    // last: the check of the table's size counts on it, and its own range is never looked up.
    kAnyValue,
    kCelsius,
    kFahrenheit,
    kPercent,
    kWindKmh,
    kCompassDegrees,
    kHectopascal,
    kMillimetres,
    kUvIndex,
    kClockTime,
};

// Both ends belong to the range.
struct cityCodeRange {
    double low;
    double high;
};

// By quantity: the extremes weather on earth has reached, with room to spare
// (air from -90 to 57 °C and felt up to some 80 °C, gusts of 408 km/h, 1825 mm
// of rain in a day, station pressure on the highest summits near 300 hPa, UV
// indices up to 43). A value outside, or a text that is no number ("nan"), is
// a broken or hostile feed's and is dropped as an unreadable one is: the item
// keeps the value unknown.
constexpr cityCodeRange kQuantityRanges[] = {
    { -1e300, 1e300 },
    { -100, 80 },
    { -148, 176 },
    { 0, 100 },
    { 0, 500 },
    { 0, 360 },
    { 100, 1200 },
    { 0, 5000 },
    { 0, 50 },
    { 0, 0 },
};
// Compares only the number of ranges; that each one stands at its quantity's position has to be
// kept by hand.
static_assert(std::size(kQuantityRanges) == kClockTime + 1, "a range for every quantity");

// "7:18 AM", "07:18 PM", "19:05": an hour of the clock (of twelve with a
// mark) and a minute. Texts that are no time at all are left as they are.
bool isPossibleClockTime(std::string_view text)
{
    // A text that starts with no digit, such as "--", passes and is stored as it stands, and so
    // does an empty one. Only what starts like a time is checked as one.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return true;
    auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    int hour = feedNumber::integer(text.substr(0, colon));
    // Two characters at most, so that in "7:18 AM" the minute is read from "18" without the mark.
    int minute = feedNumber::integer(text.substr(colon + 1, 2));
    // A capital M stands for AM or PM and lowers the highest hour to 12: "19:05" passes, "19:05
    // PM" does not.
    bool marked = text.find('M') != std::string_view::npos;
    return hour >= 0 && hour <= (marked ? 12 : 23) && minute >= 0 && minute <= 59;
}

// Keeps the number read for the range check in `value`.
bool isPossibleValue(int32_t quantity, cityCodeValueText& value)
{
    std::string_view text = value.text;
    // Whether an empty text counts is settled by the row's `ignoreEmpty`, not here.
    if (quantity == kAnyValue || text.empty())
        return true;
    // Has to come before the number check, which is meant for plain numbers and not for a text
    // like "7:18 AM".
    if (quantity == kClockTime)
        return isPossibleClockTime(text);
    // Text that is no number would read as 0, a real value of most quantities.
    if (!feedNumber::isNumber(text))
        return false;
    double number = feedNumber::decimal(text);
    value.number = number;
    const cityCodeRange& range = kQuantityRanges[quantity];
    // A NaN compares false with both ends and so would be refused here too.
    return number >= range.low && number <= range.high;
}

} // namespace

// One value element: where it applies, whether an empty text is ignored, what
// it sets, and what it measures.
struct cityCodeValueRow {
    std::string_view name;
    int32_t context;
    // When false, the setter is also called with an empty text, which then replaces what the item
    // had.
    bool ignoreEmpty;
    // A plain function pointer: the lambdas in the tables capture nothing and convert to it, which
    // lets the tables be constants.
    void (*apply)(cityDay&, const cityCodeValueText&);
    // Rows that name no quantity take any text, without a range check.
    int32_t quantity { kAnyValue };
};

namespace {

// The value elements in the order in which they are tried; the section ends
// stand between the three groups.
constexpr cityCodeValueRow kWindRows[] = {
    { "s", kInWind, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_dWindSpeed(integer(v)); }, kWindKmh },
    { "d", kInWind, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iWindDirection(integer(v)); },
        kCompassDegrees },
    { "t", kInWind, false, applyWindText },
};

// Tried before the end of an hour is looked at. Within a group the order of rows has no effect,
// since an element has at most one row there; a name may still have rows in several groups, as "t"
// has here and among the wind rows.
constexpr cityCodeValueRow kRowsBeforeHour[] = {
    { "hi", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_hi(decimal(v)); }, kCelsius },
    { "low", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_low(decimal(v)); }, kCelsius },
    { "hiF", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_hiF(decimal(v)); }, kFahrenheit },
    { "lowF", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_lowF(decimal(v)); }, kFahrenheit },
    { "wch", kInHour, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_windchill(decimal(v)); }, kCelsius },
    { "hti", kInHour, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_heatindex(decimal(v)); }, kCelsius },
    { "wchF", kInHour, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_windchillF(decimal(v)); },
        kFahrenheit },
    { "htiF", kInHour, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_heatindexF(decimal(v)); },
        kFahrenheit },
    { "pr", kInDayOrHour, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_precipitationAmount(decimal(v)); },
        kMillimetres },
    { "prS", kInDayOrHour, true,
        [](cityDay& d, const cityCodeValueText& v) { d.setM_precipitationAmountSnow(decimal(v)); }, kMillimetres },
    { "h", kInDayOrHour, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iHmid(integer(v)); }, kPercent },
    { "ws", kInHour, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_dWindSpeed(integer(v)); }, kWindKmh },
    { "wd", kInHour, false, applyWindText },
    { "dp", kInHour, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_dewpoint(decimal(v)); }, kCelsius },
    { "t", kInCCOutsideWind, false, [](cityDay& d, const cityCodeValueText& v) { d.setM_text(text(v)); } },
    { "WINDCHILL", kInCC, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_windchill(decimal(v)); },
        kCelsius },
    { "HEATINDEX", kInCC, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_heatindex(decimal(v)); },
        kCelsius },
    { "WINDCHILLF", kInCC, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_windchillF(decimal(v)); },
        kFahrenheit },
    { "HEATINDEXF", kInCC, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_heatindexF(decimal(v)); },
        kFahrenheit },
    { "icon", kIconContext, false, [](cityDay& d, const cityCodeValueText& v) { d.setM_icon(integer(v)); } },
    { "i2", kIconContext, false, [](cityDay& d, const cityCodeValueText& v) { d.setIcon2(integer(v)); } },
    { "iconForeca", kIconContext, false, [](cityDay& d, const cityCodeValueText& v) { d.setIconForeca(text(v)); } },
    { "desc", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_desc(text(v)); } },
    { "descm", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_descM(text(v)); } },
    { "short", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_short(text(v)); } },
};

// Tried after the end of an hour and before the ends of the other sections. The rows bound to
// kInDay refuse their element outside a day, and the later steps may then still take it.
constexpr cityCodeValueRow kRowsBeforeCC[] = {
    { "sunr", kInDay, false, [](cityDay& d, const cityCodeValueText& v) { d.setM_strSunr(text(v)); }, kClockTime },
    { "suns", kInDay, false, [](cityDay& d, const cityCodeValueText& v) { d.setM_strSuns(text(v)); }, kClockTime },
    { "moonr", kInDay, false, [](cityDay& d, const cityCodeValueText& v) { d.setM_strMoonr(text(v)); }, kClockTime },
    { "moons", kInDay, false, [](cityDay& d, const cityCodeValueText& v) { d.setM_strMoons(text(v)); }, kClockTime },
    { "moonpt", kInDay, false, [](cityDay& d, const cityCodeValueText& v) { d.setM_strMoonp(text(v)); } },
    { "sunLen", kInDay, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iSunLen(integer(v)); } },
    { "sunDiff", kInDay, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iSunDiff(integer(v)); } },
    { "moonp", kInDay, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iMoonPhase(integer(v)); } },
    { "moond", kInDay, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iMoonDay(integer(v)); } },
    { "tmp", kAnyItem, true,
        [](cityDay& d, const cityCodeValueText& v) {
            // A single temperature stands for both ends of the range, so an item with only "tmp"
            // still has a high and a low.
            d.setM_hi(decimal(v));
            d.setM_low(decimal(v));
        },
        kCelsius },
    { "tmpF", kAnyItem, true,
        [](cityDay& d, const cityCodeValueText& v) {
            d.setM_hiF(decimal(v));
            d.setM_lowF(decimal(v));
        },
        kFahrenheit },
    { "dewp", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_dewpoint(decimal(v)); }, kCelsius },
    { "tS", kAnyItem, false, [](cityDay& d, const cityCodeValueText& v) { d.setM_text(text(v)); } },
};

// Inside the archive, tide and air quality sections these are reached only if the section's parser
// did not take the element. "ui" and "uvidx" set the same value, so the later one in the feed
// wins.
constexpr cityCodeValueRow kRowsAfterSections[] = {
    { "ppcp", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iPpcp(integer(v)); }, kPercent },
    { "hmid", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iHmid(integer(v)); }, kPercent },
    { "clc", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iClc(integer(v)); }, kPercent },
    { "r", kInCCOrHour, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iPressure(integer(v)); },
        kHectopascal },
    { "rs", kInCCOrHour, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iPressureSeaLevel(integer(v)); },
        kHectopascal },
    { "ui", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iUv(integer(v)); }, kUvIndex },
    { "uvidx", kAnyItem, true, [](cityDay& d, const cityCodeValueText& v) { d.setM_iUv(integer(v)); }, kUvIndex },
};

// The location header's texts, read while no item is open.
struct cityCodeHeaderRow {
    // Matched against the element's whole name through kElements, like the value rows.
    std::string_view name;
    void (cityCode::*apply)(cityCode::Text);
};

constexpr cityCodeHeaderRow kHeaderRows[] = {
    { "LN", &cityCode::setM_sLocName },
    { "LN_gn", &cityCode::setM_sLocNameG },
    { "LN_gs", &cityCode::setM_sLocStateG },
    { "LN_w", &cityCode::setM_sLocNameW },
    { "LN_sw", &cityCode::setM_sLocStateW },
    { "LN_f", &cityCode::setM_sLocNameF },
    { "LN_sf", &cityCode::setM_sLocStateF },
    { "LOC", &cityCode::setM_sLocCode },
    { "LN_wc", &cityCode::setM_sLocCodeWSI },
    { "LN_fc", &cityCode::setM_sLocCodeForeca },
    { "LN_isAlert", &cityCode::setM_sEuroAlert },
    { "LN_isAlerStorm", &cityCode::setM_sAlertStorm },
    { "LN_isGoes", &cityCode::setM_sEuroGoes },
    { "LN_isRadar", &cityCode::setM_sEuroRadar },
};

// The elements that open or close a structure, found by their index.
enum Structure : int {
    // The order carries meaning: kGeo to kEQ is the range `opensSomething` tests, and the elements
    // outside it, such as kLsup or kGMT, matter only at their end tag. A new element that opens
    // something belongs inside that range, with its name at the same position in kStructureNames.
    kLsup,
    kGeo,
    kPa,
    kTa,
    kGeoKp,
    kWind,
    kSST,
    kDay,
    kHday,
    kCC,
    kWatchesWarnings,
    kAlertDay,
    kArchives,
    kAQIs,
    kTide,
    kEQ,
    kGMT,
    kGMTMin,
    kIsDay,
    kT,
};

// The names of the structures, in the order of `Structure`.
constexpr std::string_view kStructureNames[] = { "lsup", "geo", "pa", "ta", "GeoKp", "wind", "SST", "day", "hday", "cc",
    "WatchesWarnings", "AlertDay", "Archives", "AQIs", "tide", "EQ", "GMT", "GMTMin", "IsDay", "t" };

// Every element the parser reacts to: the structures first, so that an
// element's index is its `Structure`, then the header and value rows.
template<typename Visit> constexpr void forEachElementName(Visit&& visit)
{
    // Names can come up more than once: "t" is a structure, a wind row and a row before the hour.
    // The callers drop the repeats and keep the first, which is why the structures have to be
    // visited first.
    for (std::string_view name : kStructureNames)
        visit(name);
    for (const auto& row : kHeaderRows)
        visit(row.name);
    for (const auto& row : kWindRows)
        visit(row.name);
    for (const auto& row : kRowsBeforeHour)
        visit(row.name);
    for (const auto& row : kRowsBeforeCC)
        visit(row.name);
    for (const auto& row : kRowsAfterSections)
        visit(row.name);
}

// Only the size of the scratch array used for counting. More distinct names than this would index
// past its end, which a constant evaluation refuses, so the build would stop.
constexpr std::size_t kMostNames = 128;

// First of two passes over the names: the count has to be a constant before an array of exactly
// that size can be declared for them.
consteval std::size_t distinctElementNames()
{
    std::array<std::string_view, kMostNames> seen {};
    std::size_t count = 0;
    forEachElementName([&](std::string_view name) {
        if (std::find(seen.begin(), seen.begin() + count, name) == seen.begin() + count)
            seen[count++] = name;
    });
    return count;
}

constexpr std::size_t kElementCount = distinctElementNames();

// The second pass repeats the same first-seen order, so a name's position here is the index that
// the parser uses for its element.
consteval std::array<std::string_view, kElementCount> elementNames()
{
    std::array<std::string_view, kElementCount> names {};
    std::size_t count = 0;
    forEachElementName([&](std::string_view name) {
        if (std::find(names.begin(), names.begin() + count, name) == names.begin() + count)
            names[count++] = name;
    });
    return names;
}

constexpr zx::XmlNameTable<kElementCount> kElements(elementNames());

// What one element does in each place it can end in: its row in each group
// (nullptr where it has none) and its header text.
struct cityCodeElementRows {
    // The pointers lead into the constant tables above, which last as long as the program, so
    // nothing here owns a row.
    const cityCodeValueRow* wind { nullptr };
    const cityCodeValueRow* beforeHour { nullptr };
    const cityCodeValueRow* beforeCC { nullptr };
    const cityCodeValueRow* afterSections { nullptr };
    const cityCodeHeaderRow* header { nullptr };
};

// Files each row of one group under its element's index, in the member that `place` selects. It
// runs only at compile time, so a name used twice in one group reaches the `throw` and stops the
// build instead of hiding a row.
template<std::size_t N>
consteval void enter(std::array<cityCodeElementRows, kElementCount>& rows, const cityCodeValueRow (&group)[N],
    const cityCodeValueRow* cityCodeElementRows::*place)
{
    for (const cityCodeValueRow& row : group) {
        auto& entry = rows[kElements.indexOf(row.name)];
        if (entry.*place)
            throw "a group has two rows of one name";
        entry.*place = &row;
    }
}

consteval std::array<cityCodeElementRows, kElementCount> elementRows()
{
    std::array<cityCodeElementRows, kElementCount> rows {};
    enter(rows, kWindRows, &cityCodeElementRows::wind);
    enter(rows, kRowsBeforeHour, &cityCodeElementRows::beforeHour);
    enter(rows, kRowsBeforeCC, &cityCodeElementRows::beforeCC);
    enter(rows, kRowsAfterSections, &cityCodeElementRows::afterSections);
    // Header rows are of another type than value rows, so `enter` cannot take them.
    for (const cityCodeHeaderRow& row : kHeaderRows)
        rows[kElements.indexOf(row.name)].header = &row;
    return rows;
}

// Indexed by element, so that an end tag finds its rows with one array access instead of a search
// through the groups.
constexpr std::array<cityCodeElementRows, kElementCount> kElementRows = elementRows();

// An element's index stands for it in the parser; any other element is
// `kOtherElement`.
constexpr int kOtherElement = zx::XmlNameTable<kElementCount>::notFound;
// Lets `rowsOf` return a reference for unknown elements as well; its pointers are all null, so no
// row is ever applied for them.
const cityCodeElementRows kNoRows {};

// kOtherElement is no index into the table and has to be sorted out before the access.
const cityCodeElementRows& rowsOf(int element)
{
    return element == kOtherElement ? kNoRows : kElementRows[element];
}

// The elements that start a structure or a section: `kGeo` to `kEQ`.
constexpr bool opensSomething(int element)
{
    return element >= kGeo && element <= kEQ;
}

// Names each opening structure, so that moving one of them out of the range in the enum stops the
// build.
static_assert(opensSomething(kGeo) && opensSomething(kPa) && opensSomething(kTa) && opensSomething(kGeoKp)
    && opensSomething(kWind) && opensSomething(kSST) && opensSomething(kDay) && opensSomething(kHday)
    && opensSomething(kCC) && opensSomething(kWatchesWarnings) && opensSomething(kAlertDay) && opensSomething(kArchives)
    && opensSomething(kAQIs) && opensSomething(kTide) && opensSomething(kEQ));

// Guards the cast-free use of an element's index as a `Structure`: if another name were visited
// before the structures, or one of theirs stood twice, the positions would shift and this fails.
consteval bool structuresComeFirst()
{
    for (std::size_t i = 0; i < std::size(kStructureNames); ++i) {
        if (kElements.indexOf(kStructureNames[i]) != static_cast<int>(i))
            return false;
    }
    return true;
}
static_assert(structuresComeFirst());

} // namespace

// The forecast is filled in place and shared with the caller. It must not be null, since the start
// of the document already writes to it.
cityCodeParser::cityCodeParser(std::shared_ptr<cityCode> forecast)
    : m_forecast(std::move(forecast))
{ }

// Returns the filled forecast, or null when the XML could not be read; a forecast filled halfway
// is then dropped. `errorText` may be null and is written only on failure.
std::shared_ptr<cityCode> cityCodeParser::parseFeed(
    const std::string& bytes, int32_t disableOptions, std::string* errorText, std::optional<cityCode::Units> units)
{
    auto forecast = units ? std::make_shared<cityCode>(*units) : std::make_shared<cityCode>();
    // Has to be set before parsing, because the sections look it up at their start tags to see
    // whether they are wanted.
    forecast->setM_edoParserDisableOptions(disableOptions);
    cityCodeParser reader(forecast);
    // `bytes` has to stay unchanged during the parse, as the texts gathered below are views and
    // not copies; it outlives the parser, which is local.
    zx::XmlParser parser(bytes, zx::XmlParser::Unowned {});
    parser.setDelegate(&reader);
    if (parser.parse())
        return forecast;
    if (errorText) {
        // The parser may fail without details, and then the general message is used.
        const auto& error = parser.parserError();
        *errorText = error ? zx::format("The forecast feed could not be read (line %d, "
                                        "column %d): %s",
                         error->line, error->column, error->description)
                           : std::string("The forecast feed could not be read");
    }
    return nullptr;
}

// ---- Characters
// -------------------------------------------------------------------------------

void cityCodeParser::parserDidStartDocument(zx::XmlParser&)
{
    m_forecast->mutableDays().clear();
    m_openElements.clear();
    m_phrases.clear();
    // One moment for the whole reading: `newItem` passes it to the items and `currentYear` takes
    // its year from it, so they agree even when midnight passes during the parse.
    m_readingStarted = zx::Date::now();
    m_currentYear.clear();
    // The view can point into m_str, so it is let go before the string is cleared.
    m_text = {};
    m_textCopied = false;
    m_str.clear();
}

void cityCodeParser::parser(zx::XmlParser&, std::string_view characters)
{
    // Outside the archive and tide sections a run with a line end is the
    // indentation between elements.
    if (!m_blIn365 && !m_blInTide) {
        // The runs here are short: a loop finds a line end quicker than a call.
        for (char c : characters) {
            // Drops the whole run, not just the line end. In the archive and tide sections such
            // runs are kept, because their text is handed to the section's own parser.
            if (c == '\n')
                return;
        }
    }
    if (m_text.empty()) {
        // Most elements hold one run: the parser's view of it lasts until the
        // next run, which is after this element's end tag.
        m_text = characters;
        return;
    }
    // A second run for the same element: the first one is copied now, as its view ends here. Runs
    // "12" and "3" become "123" in m_str; a third is only appended.
    if (!m_textCopied) {
        m_str.assign(m_text);
        m_textCopied = true;
    }
    m_str += characters;
    // Set again after each append, since growing may have moved the string's characters.
    m_text = m_str;
}

// ---- Start tags
// -------------------------------------------------------------------------------

void cityCodeParser::parser(zx::XmlParser& parser, std::string_view name, std::string_view namespaceURI,
    std::string_view qualifiedName, const zx::XmlAttributes& attributes)
{
    // Unknown elements are pushed too, so that each end tag pops the entry of its own start tag.
    // The structure is opened before the attributes are read, so the attributes of a tag like
    // "day" reach the item that this very tag created.
    int element = kElements.indexOf(name);
    m_openElements.push_back(element);
    // Only the structures and sections open anything: a value's start tag
    // goes straight to its attributes.
    if (opensSomething(element) && !startStructure(element, attributes))
        startSection(parser, element);
    // A value's start tag without attributes, outside the sections, reads nothing.
    if (m_pCityDay && (!attributes.empty() || m_blIn365 || m_blInTide || m_blInAQ))
        readAttributes(parser, TagNames { name, namespaceURI, qualifiedName }, element, attributes);
}

// Returns true when the element is dealt with and `startSection` is not to see it.
bool cityCodeParser::startStructure(int element, const zx::XmlAttributes& attributes)
{
    switch (element) {
    case kGeo:
        if (auto lon = attributes.find("lon"))
            m_forecast->setM_dLon(decimal(*lon));
        if (auto lat = attributes.find("lat"))
            m_forecast->setM_dLat(decimal(*lat));
        return true;
    case kPa:
    case kTa:
        // Pressure and temperature archives share one flag; the item's type tells them apart.
        newItem(element == kPa ? cityCode::kPressureArchive : cityCode::kTemperatureArchive);
        m_blInPA = true;
        return true;
    case kGeoKp:
        // Only a flag, no item: the index is the element's text, and its end tag sets it on
        // whatever item is open.
        m_blInGeo = true;
        return true;
    case kWind:
        m_blInWind = true;
        return true;
    case kSST:
        m_blInSST = true;
        return true;
    case kDay:
        newItem(cityCode::kDay);
        m_blInDay = true;
        return true;
    default:
        // Within a day no section starts. An "hday" or "cc" there is swallowed, as a new item
        // would take the place of the day still being filled.
        return m_blInDay;
    }
}

// The result tells whether the element was taken.
bool cityCodeParser::startSection(zx::XmlParser& parser, int element)
{
    if (element == kHday) {
        newItem(cityCode::kHour);
        m_blInHour = true;
        return true;
    }
    if (element == kCC) {
        newItem(cityCode::kCurrent);
        m_blInCC = true;
        return true;
    }
    // While current conditions are open the other sections are ignored, since opening one would
    // replace or drop the current item.
    if (m_blInCC)
        return false;
    if (element == kWatchesWarnings) {
        newItem(cityCode::kWatchWarning);
        m_blInAlert = true;
    } else if (element == kAlertDay) {
        newItem(cityCode::kAlertDay);
        m_blInSpecialDay = true;
    } else {
        startSkippable(parser, element);
    }
    return true;
}

// The four kinds of section a caller can turn off. The flag is set even for an unwanted one, while
// m_pCityDay stays null: that pair marks a section being skipped, whose start tags read no
// attributes and whose end tag only clears the flag.
void cityCodeParser::startSkippable(zx::XmlParser& parser, int element)
{
    int32_t skip = m_forecast->m_edoParserDisableOptions();
    if (element == kArchives) {
        // An item still open at this point is dropped without being added to the forecast.
        m_pCityDay.reset();
        m_blIn365 = true;
        if (skip & kSkipArchive365)
            return;
        newItem(cityCode::kArchive365);
        auto archive = std::make_shared<roundArchive>();
        m_pCityDay->setM_pRoundArchive(archive);
        // The archive's parser sees only this section, so it is told of a document's start by
        // hand; `handOver` tells it of the end.
        archive->parserDidStartDocument(parser);
    } else if (element == kAQIs) {
        m_pCityDay.reset();
        m_blInAQ = true;
        if (skip & kSkipAirQuality)
            return;
        newItem(cityCode::kAirQuality);
        auto values = std::make_shared<airQuality>();
        m_pCityDay->setM_pAirQuality(values);
        values->parserDidStartDocument(parser);
    } else if (element == kTide) {
        m_pCityDay.reset();
        m_blInTide = true;
        if (skip & kSkipTide)
            return;
        // The item holds the tide parser from here on, and `sectionParser` fetches it from there
        // for the tags that follow.
        newItem(cityCode::kTide);
        auto tide = std::make_shared<tideParser>();
        tide->setM_blExternalDataMode(true);
        m_pCityDay->setM_pTideParser(tide);
        tide->parserDidStartDocument(parser);
    } else if (element == kEQ && !m_blInAlert && !m_blInSpecialDay && !m_blIn365 && !m_blInTide && !m_blInAQ) {
        m_pCityDay.reset();
        m_blInEQ = true;
        if (skip & kSkipEarthquakes)
            return;
        // Earthquakes have no parser of their own: one item takes them from the attributes of the
        // tags inside the section.
        newItem(cityCode::kEarthquakes);
    }
}

// Replaces the open item without adding it; whoever wants to keep that one has to call
// `appendItem` first.
void cityCodeParser::newItem(int32_t type)
{
    // Covers a reader that was not told of the document's start.
    if (!m_readingStarted)
        m_readingStarted = zx::Date::now();
    m_pCityDay = std::make_shared<cityDay>(m_forecast, *m_readingStarted);
    m_pCityDay->setType(type);
}

// The caller has made sure that an item is open, and `readItemAttributes` uses it without a
// further check.
void cityCodeParser::readAttributes(
    zx::XmlParser& parser, const TagNames& tag, int element, const zx::XmlAttributes& attributes)
{
    // Most tags carry no attributes, and nothing below reads anything else.
    if (!attributes.empty())
        readItemAttributes(tag.name, element, attributes);
    // The section's own opening tag gets here as well, because its flag is already set. An open
    // item that holds no section parser gives null and is passed over.
    if (m_blIn365 || m_blInTide || m_blInAQ) {
        if (auto section = sectionParser())
            section->parser(parser, tag.name, tag.namespaceURI, tag.qualifiedName, attributes);
    }
}

void cityCodeParser::readItemAttributes(std::string_view name, int element, const zx::XmlAttributes& attributes)
{
    // The half of the day that the following elements belong to. It stays as it is until another
    // "p" inside a day changes it; other values of "p" do nothing.
    if (auto part = attributes.find("p"); part && m_blInDay) {
        if (*part == "d"sv)
            m_blInNight = false;
        else if (*part == "n"sv)
            m_blInNight = true;
    }
    if (auto day = attributes.find("d")) {
        m_pCityDay->setM_d(integer(*day));
        if (m_blInDay)
            readDayNumber(integer(*day));
    }
    // Inside a day the date comes from the day's number instead, and a "dt" must not overwrite it.
    if (auto date = attributes.find("dt"); date && !m_blInDay)
        readHourDate(*date);
    // The tags "pa" and "ta" themselves contain the letters that `readArchiveValue` looks for but
    // carry no hour, so they are kept out.
    if (m_blInPA && element != kPa && element != kTa)
        readArchiveValue(name, attributes);
    if (m_blInAlert || m_blInSpecialDay)
        readAlert(attributes);
    // Called for each tag with attributes inside the section, always on the same item.
    if (m_blInEQ)
        m_pCityDay->loadEQItem(attributes);
    if (m_blInSST)
        readSeaTemperature(attributes);
}

// Counts from the issue date, which "lsup" has to have set earlier in the feed; without it the day
// gets no date. Issued on 5 May, day 2 becomes 7 May at 01:01, once in local time and once in GMT.
void cityCodeParser::readDayNumber(int32_t day)
{
    const auto& supplied = m_forecast->m_pdtSupplied();
    if (!supplied)
        return;
    auto issued = zx::Calendar::current().components(*supplied);
    // Whole days are added as seconds, so a clock change of an hour shifts the local result.
    // Starting at 01:01 leaves it at 00:01 or 02:01, still on the right day; starting at midnight
    // could land on the day before.
    zx::Date local = zx::Calendar::current().date(issued.year, issued.month, issued.day, 1, 1, 0);
    zx::Date gmt = zx::Calendar::gmt().date(issued.year, issued.month, issued.day, 1, 1, 0);
    m_pCityDay->setM_dt(local.addingTimeInterval(day * feedTime::kSecondsPerDay));
    m_pCityDay->setM_dt0(gmt.addingTimeInterval(day * feedTime::kSecondsPerDay));
}

// The reader for these dates is made at the first one and kept, so the local time zone is fetched
// once. A text it cannot read leaves the item's date alone.
void cityCodeParser::readHourDate(std::string_view text)
{
    if (!m_hourDates)
        m_hourDates.emplace(zx::TimeZone::local());
    if (auto date = m_hourDates->dateFromString(text))
        m_pCityDay->setM_dt(*date);
}

// The element's name carries the hour behind its first letter: "p12" with v="1013" stores 1013
// under key 12. Names of one letter, or without a "p" or "t", are passed over.
void cityCodeParser::readArchiveValue(std::string_view name, const zx::XmlAttributes& attributes)
{
    if (name.size() < 2 || name.find_first_of("pt") == std::string::npos)
        return;
    int32_t hourKey = integer(std::string_view(name).substr(1));
    if (auto value = attributes.find("v"))
        m_pCityDay->setArchiveValue(hourKey, integer(*value));
}

// Runs for each tag with attributes inside an alert and sets only what that tag carries. Begin and
// end are kept twice, as exact moments and as the bounds of whole days; a time that cannot be read
// is passed on as no value.
void cityCodeParser::readAlert(const zx::XmlAttributes& attributes)
{
    auto& item = *m_pCityDay;
    if (auto start = attributes.find("StartTime")) {
        std::optional<std::string> text(*start);
        item.setM_dtAlertBegin(parseAlertDate(text, 1));
        item.setM_dtAlertDateBegin(parseAlertDate(text, 2));
    }
    if (auto end = attributes.find("EndTime")) {
        std::optional<std::string> text(*end);
        item.setM_dtAlertEnd(parseAlertDate(text, 1));
        item.setM_dtAlertDateEnd(parseAlertDate(text, 3));
    }
    if (auto type = attributes.find("Type"))
        item.setM_strAlertType(std::string(*type));
    if (auto id = attributes.find("IDAlarmH"))
        item.setM_idAlarmH(integer(*id));
    // The two kinds of alert name their text differently; everything else is read alike.
    auto bulletin = attributes.find(m_blInAlert ? "Bulletin" : "BulletinEx");
    if (bulletin && (m_blInAlert || m_blInSpecialDay))
        item.setM_strAlertText(alertText(std::string(*bulletin), currentYear()));
}

void cityCodeParser::readSeaTemperature(const zx::XmlAttributes& attributes)
{
    if (auto celsius = attributes.find("tempC"))
        m_pCityDay->setM_watertemp(integer(*celsius));
    if (auto fahrenheit = attributes.find("tempF"))
        m_pCityDay->setM_watertempF(integer(*fahrenheit));
    // The station behind the reading, for the buoy pages; its water
    // temperature is the whole degrees it was given.
    auto station = std::make_shared<weatherMapItem>(weatherMapItem::kStation);
    // Reads the same attributes a second time, now into the map item, so the open item keeps both
    // the plain temperatures and the station.
    weatherMapItems::loadSSTItem(*station, attributes);
    station->setM_fWaterTempC(station->m_iTempC());
    m_pCityDay->setM_pSST(std::move(station));
}

// Worked out at the first bulletin and then kept; an empty string means not yet, which is how the
// start of a document resets it.
const std::string& cityCodeParser::currentYear()
{
    if (m_currentYear.empty()) {
        zx::Date now = m_readingStarted.value_or(zx::Date::now());
        char year[16];
        // Four digits with leading zeros, the width `alertText` steps over behind the match.
        std::snprintf(year, sizeof year, "%04d", zx::Calendar::current().components(now).year);
        m_currentYear = year;
    }
    return m_currentYear;
}

// The pointer is borrowed from the open item and is good only while that item keeps its parser.
// Null means that no item is open or that it belongs to no such section.
zx::XmlParserDelegate* cityCodeParser::sectionParser() const
{
    if (!m_pCityDay)
        return nullptr;
    if (m_pCityDay->m_pRoundArchive())
        return m_pCityDay->m_pRoundArchive().get();
    if (m_pCityDay->m_pTideParser())
        return m_pCityDay->m_pTideParser().get();
    return m_pCityDay->m_pAirQuality().get();
}

// Reads "yy:mm:dd:hh:mm:ss" as GMT. "24:05:07:22:30:00" gives 7 May 2024 22:30 in mode 1 and
// 23:59:59 of that day in mode 3. Fewer than six pieces or absurd numbers give no date; pieces
// beyond the sixth are ignored.
std::optional<zx::Date> cityCodeParser::parseAlertDate(const std::optional<std::string>& text, int32_t mode)
{
    if (!text || text->empty())
        return std::nullopt;
    auto pieces = split(*text, ':');
    if (pieces.size() < 6)
        return std::nullopt;
    int year = integer(pieces[0]), month = integer(pieces[1]), day = integer(pieces[2]);
    int hour = integer(pieces[3]), minute = integer(pieces[4]), second = integer(pieces[5]);
    if (!saneFields({ year, month, day, hour, minute, second }))
        return std::nullopt;
    // The year comes without its century; the limits checked above keep this sum from overflowing.
    year += 2000;
    zx::Calendar gmt = zx::Calendar::gmt();
    switch (mode) {
    case 1:
        return gmt.date(year, month, day, hour, minute, second);
    case 2: {
        // The day on which the moment falls locally, written as midnight GMT. Two hours ahead of
        // GMT, 7 May 22:30 is already 8 May 00:30, so the result is 8 May 00:00.
        auto local = zx::Calendar::current().components(gmt.date(year, month, day, hour, minute, second));
        return gmt.date(local.year, local.month, local.day);
    }
    case 3:
        return gmt.date(year, month, day, 23, 59, 59);
    default:
        return gmt.date(year, month, day);
    }
}

// ---- End tags
// ---------------------------------------------------------------------------------

void cityCodeParser::parser(
    zx::XmlParser& parser, std::string_view name, std::string_view namespaceURI, std::string_view qualifiedName)
{
    // The popped index spares a second lookup of the name. Only an end tag without a remembered
    // start is looked up.
    int element = kOtherElement;
    if (m_openElements.empty()) {
        element = kElements.indexOf(name);
    } else {
        element = m_openElements.back();
        m_openElements.pop_back();
    }
    const cityCodeElementRows& rows = rowsOf(element);
    // Header texts need no item, so they are applied before the item is looked at. The flags keep
    // them out of current conditions, days and the hourly archives, and an empty text never
    // replaces one already read.
    if (!m_blInCC && !m_blInDay && !m_blInPA && rows.header && !m_text.empty())
        (m_forecast.get()->*rows.header->apply)(std::string(m_text));
    // The same element has two meanings: inside current conditions it is the time of the
    // observation, elsewhere the date the forecast was issued.
    if (element == kLsup) {
        if (m_blInCC)
            endObservationTime();
        else
            endIssueDate();
    }
    // Comes before `endStructure`, while the wind flag still tells whether the element stands
    // inside "wind".
    if (m_blInWind && m_pCityDay && rows.wind)
        applyRow(rows.wind);
    // Ending a day adds it and leaves no open item, so the branch below then takes the path
    // without one, which does nothing for a day.
    endStructure(element);
    if (!m_pCityDay)
        endSkippedSection(element);
    else
        endValue(parser, TagNames { name, namespaceURI, qualifiedName }, element);
    // Each end tag uses up the text, whether or not a row took it; otherwise it would run into the
    // next element's value.
    m_text = {};
    m_textCopied = false;
    m_str.clear();
}

// Month first: "5/7/2024" is 7 May 2024 in local time. A text that is no such date leaves the
// forecast's date as it was.
void cityCodeParser::endIssueDate()
{
    auto pieces = split(m_text, '/');
    if (pieces.size() < 3)
        return;
    int month = integer(pieces[0]), day = integer(pieces[1]), year = integer(pieces[2]);
    if (!saneFields({ year, month, day }) || !isCalendarMoment(month, day))
        return;
    m_forecast->setM_pdtSupplied(zx::Calendar::current().date(year, month, day));
}

// Expects a date, a time with seconds and a mark, parted by single spaces, and reads them as GMT:
// "5/7/2024 3:20:00 PM" becomes 7 May 2024 15:20. With any part missing the item keeps its date.
void cityCodeParser::endObservationTime()
{
    if (!m_pCityDay)
        return;
    auto words = split(m_text, ' ');
    if (words.size() < 2)
        return;
    auto date = split(words[0], '/');
    if (words.size() < 3)
        return;
    auto time = split(words[1], ':');
    if (date.size() < 3 || time.size() < 3)
        return;
    int month = integer(date[0]), day = integer(date[1]), year = integer(date[2]);
    int hour = integer(time[0]), minute = integer(time[1]), second = integer(time[2]);
    if (!saneFields({ year, month, day, hour, minute, second }))
        return;
    // Twelve is the odd hour: 12 PM stays 12 and 12 AM becomes 0, while other PM hours gain 12. A
    // wrong "13:00:00 PM" becomes 25 and is refused by the check below.
    if (m_text.find("PM") != std::string_view::npos)
        hour = hour == 12 ? 12 : hour + 12;
    else if (hour == 12)
        hour = 0;
    if (!isCalendarMoment(month, day, hour, minute, second))
        return;
    m_pCityDay->setM_dt(zx::Calendar::gmt().date(year, month, day, hour, minute, second));
}

// Runs with or without an open item. For an hour it only clears the flag; the item itself is added
// later, in `endValue`.
void cityCodeParser::endStructure(int element)
{
    switch (element) {
    case kWind:
        m_blInWind = false;
        break;
    case kHday:
        m_blInHour = false;
        break;
    case kSST:
        m_blInSST = false;
        break;
    case kDay:
        m_blInDay = false;
        appendItem();
        break;
    case kGMT:
        // The offset belongs to the forecast as a whole and not to an item, so it is read here.
        m_forecast->setM_GMT(integer(m_text));
        break;
    case kGMTMin:
        m_forecast->setM_GMTMin(integer(m_text));
        break;
    default:
        break;
    }
}

// Closes a section that was skipped. If its flag stayed set, runs with line ends would go on being
// kept, and a later earthquake section would not open.
void cityCodeParser::endSkippedSection(int element)
{
    switch (element) {
    case kEQ:
        m_blInEQ = false;
        break;
    case kArchives:
        m_blIn365 = false;
        break;
    case kTide:
        m_blInTide = false;
        break;
    case kAQIs:
        m_blInAQ = false;
        break;
    default:
        break;
    }
}

// Offers the element to one step after the other until one takes it, and returns whether any did.
// The sequence matters, because a name can be a row in one place and something else in another.
bool cityCodeParser::endValue(zx::XmlParser& parser, const TagNames& tag, int element)
{
    // Everything below but the rows is for a structure's end or a section's
    // elements: any other element outside the sections is one of its rows.
    bool structure = element >= 0 && element < static_cast<int>(std::size(kStructureNames));
    if (!structure && !m_blIn365 && !m_blInTide && !m_blInAQ) {
        // The short way for plain values: the three groups in their usual order, without the steps
        // that only structures and sections need.
        const cityCodeElementRows& rows = rowsOf(element);
        return (rows.beforeHour && applyRow(rows.beforeHour)) || (rows.beforeCC && applyRow(rows.beforeCC))
            || (rows.afterSections && applyRow(rows.afterSections));
    }
    // Within a day or an hour "t" is the weather phrase; inside "wind" it was already applied as
    // the wind text. An hour's phrase always counts as a daytime one.
    if ((m_blInDay || m_blInHour) && !m_blInWind && element == kT) {
        setPhrase(!(m_blInDay && m_blInNight));
        return true;
    }
    const cityCodeElementRows& rows = rowsOf(element);
    // Also tried inside the sections: an element with a fitting row here or in the next group sets
    // the item's value and does not reach the section's parser.
    if (rows.beforeHour && applyRow(rows.beforeHour))
        return true;
    // The flag is already cleared at this point, but the item is still open and complete.
    if (element == kHday) {
        appendItem();
        return true;
    }
    if (rows.beforeCC && applyRow(rows.beforeCC))
        return true;
    // Before the last group, so that a section's parser gets names like "hmid" ahead of the rows
    // for them.
    if (endSections(parser, tag, element))
        return true;
    if (rows.afterSections && applyRow(rows.afterSections))
        return true;
    return endLast(element);
}

bool cityCodeParser::fits(int32_t context) const
{
    // Every answer at once, then the one asked for: the context changes from
    // element to element, and a jump by it is mispredicted more often than not.
    const bool answers[] = {
        true, // kAnyItem
        m_blInWind, // kInWind
        m_blInHour, // kInHour
        m_blInDay || m_blInHour, // kInDayOrHour
        m_blInCC, // kInCC
        m_blInCC && !m_blInWind, // kInCCOutsideWind
        m_blInCC || m_blInHour, // kInCCOrHour
        m_blInDay, // kInDay
        true, // kIconContext
    };
    static_assert(std::size(answers) == kIconContext + 1, "an answer for every context");
    // The bounds are tested first, so the array is never read outside them; a context out of range
    // counts as fitting anywhere. The assertion above compares only the number of answers, so
    // their order has to follow `Context` by hand.
    return context < 0 || context > kIconContext || answers[context];
}

// True means that the row claimed the element, even if its value was then dropped, so no later
// step tries it again. False means that the row does not fit this place. Needs an open item.
bool cityCodeParser::applyRow(const cityCodeValueRow* row)
{
    if (!row || !fits(row->context))
        return false;
    // Icons go to the setter without a look at `ignoreEmpty` or the quantity.
    if (row->context == kIconContext) {
        // Icons of the night part, and of any other kind of item, are swallowed.
        int32_t type = m_pCityDay->getType();
        bool applies = type == cityCode::kHour || (type == cityCode::kDay && !m_blInNight)
            || (type == cityCode::kCurrent && m_blInCC);
        if (applies)
            row->apply(*m_pCityDay, cityCodeValueText { m_text, std::nullopt });
        return true;
    }
    cityCodeValueText value { m_text, std::nullopt };
    // A "hi" of 250 lies above the 80 allowed for Celsius, so the setter is not called and the
    // item keeps what it had. An empty text in a row that does not ignore it passes the check and
    // is set.
    if (!(row->ignoreEmpty && m_text.empty()) && isPossibleValue(row->quantity, value))
        row->apply(*m_pCityDay, value);
    return true;
}

bool cityCodeParser::endSections(zx::XmlParser& parser, const TagNames& tag, int element)
{
    // A "cc" inside a day never opened an item, so its end must not add the day being filled.
    if (element == kCC && !m_blInDay) {
        appendItem();
        m_blInCC = false;
        return true;
    }
    if ((element == kWatchesWarnings && m_blInAlert) || (element == kAlertDay && m_blInSpecialDay)) {
        appendItem();
        (element == kAlertDay ? m_blInSpecialDay : m_blInAlert) = false;
        return true;
    }
    // Earthquakes come after this and lose nothing by it, since their section opens only while
    // none of these three flags is set.
    if ((m_blIn365 || m_blInTide || m_blInAQ) && handOver(parser, tag, element))
        return true;
    if (element == kEQ && m_blInEQ) {
        appendItem();
        m_blInEQ = false;
        return true;
    }
    return false;
}

// Passes an end tag to the parser of the open section, or closes the section if the tag is its
// own. False leaves the element to the remaining steps.
bool cityCodeParser::handOver(zx::XmlParser& parser, const TagNames& tag, int element)
{
    auto section = sectionParser();
    if (!section)
        return false;
    // The flag to clear if this tag ends the section, otherwise null. A tag of the same name as
    // another section is handed over like any other.
    bool* flag = element == kArchives && m_blIn365 ? &m_blIn365
        : element == kTide && m_blInTide           ? &m_blInTide
        : element == kAQIs && m_blInAQ             ? &m_blInAQ
                                                   : nullptr;
    if (flag) {
        // Has to come before `appendItem`, which gives the item away; the borrowed pointer is not
        // to be used after that.
        section->parserDidEndDocument(parser);
        appendItem();
        *flag = false;
        return true;
    }
    // The section gets its characters here in one piece, just ahead of the end tag, rather than
    // run by run as they arrive.
    section->parser(parser, m_text);
    section->parser(parser, tag.name, tag.namespaceURI, tag.qualifiedName);
    return true;
}

// What no row and no section has taken. Each branch checks its flag, so an end tag without its
// opening has no effect.
bool cityCodeParser::endLast(int element)
{
    if ((element == kPa || element == kTa) && m_blInPA) {
        appendItem();
        m_blInPA = false;
        return true;
    }
    if (element == kIsDay && m_blInCC) {
        // Other texts leave the part of the day as it was.
        if (m_text == "night"sv)
            m_pCityDay->setM_eccDayPart(cityDay::kDayPartNight);
        else if (m_text == "day"sv)
            m_pCityDay->setM_eccDayPart(cityDay::kDayPartDay);
        return true;
    }
    if (element == kGeoKp && m_blInGeo) {
        // Cleared even when the text is empty, in which case the item's index is left alone.
        m_blInGeo = false;
        if (!m_text.empty())
            m_pCityDay->setM_iGeoIndex(integer(m_text));
        return true;
    }
    return false;
}

// Moves the finished item into the forecast; with none open it does nothing.
void cityCodeParser::appendItem()
{
    if (!m_pCityDay)
        return;
    m_forecast->addDay(std::move(m_pCityDay));
    // Makes sure that the pointer is null whatever `addDay` did with its argument, because the
    // handlers take null to mean that no item is open.
    m_pCityDay.reset();
}

// Days and hours often repeat a phrase, so its stored form is made once and then reused for later
// items. The list is short enough for a plain search.
void cityCodeParser::setPhrase(bool isDay)
{
    for (const auto& known : m_phrases) {
        if (known.phrase == m_text) {
            m_pCityDay->setStoredPhrase(known.stored, isDay);
            return;
        }
    }
    auto stored = m_pCityDay->storedPhrase(m_text);
    // A feed of many different phrases keeps only the first few.
    constexpr std::size_t kKeptPhrases = 32;
    // Phrases beyond the limit are still set on their item, only not remembered. The text is
    // copied because its view ends with this tag, and the stored form is copied here before the
    // line below moves it away.
    if (m_phrases.size() < kKeptPhrases)
        m_phrases.push_back({ std::string(m_text), stored });
    m_pCityDay->setStoredPhrase(std::move(stored), isDay);
}
