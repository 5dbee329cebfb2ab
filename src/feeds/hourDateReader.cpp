#include "feeds/hourDateReader.h"

#include "platform/base/CivilDate.h"
#include "platform/base/Locale.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One or two digits at `at`, which then stands behind them.
bool readShortNumber(std::string_view text, std::size_t& at, int& value)
{
    if (at >= text.size() || !isDigit(text[at]))
        return false;
    value = text[at++] - '0';
    if (at < text.size() && isDigit(text[at]))
        value = value * 10 + (text[at++] - '0');
    return true;
}

bool readTwoDigits(std::string_view text, std::size_t& at, int& value)
{
    if (at + 2 > text.size() || !isDigit(text[at]) || !isDigit(text[at + 1]))
        return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    at += 2;
    return true;
}

bool readChar(std::string_view text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

} // namespace

hourDateReader::hourDateReader(zx::TimeZone zone)
    : m_calendar(std::move(zone))
    , m_windowStart(zx::Calendar::gmt().components(zx::Date::now()).year - 80)
{ }

std::optional<hourDateReader::Fields> hourDateReader::canonicalFields(std::string_view text)
{
    Fields fields {};
    std::size_t at = 0;
    bool pm = false;
    if (!readShortNumber(text, at, fields.month) || !readChar(text, at, '/') || !readShortNumber(text, at, fields.day)
        || !readChar(text, at, '/') || !readTwoDigits(text, at, fields.year) || !readChar(text, at, ' ')
        || !readShortNumber(text, at, fields.hour) || !readChar(text, at, ':')
        || !readTwoDigits(text, at, fields.minute) || !readChar(text, at, ' '))
        return std::nullopt;
    std::string_view mark = text.substr(at);
    if (mark == "PM")
        pm = true;
    else if (mark != "AM")
        return std::nullopt;
    // A twelve-hour clock: 12 is the start of its half of the day.
    if (fields.hour <= 12)
        fields.hour = fields.hour % 12 + (pm ? 12 : 0);
    else
        fields.hour = -1;
    return fields;
}

std::optional<zx::Date> hourDateReader::dateFromFields(const Fields& fields)
{
    int year = m_windowStart / 100 * 100 + fields.year;
    if (year < m_windowStart)
        year += 100;
    if (fields.hour < 0 || fields.month < 1 || fields.month > 12 || fields.day < 1
        || fields.day > zx::daysInMonth(year, fields.month) || fields.minute > 59)
        return std::nullopt;
    // The wall clock seconds as the calendar counts them.
    double wall = static_cast<double>(zx::daysFromCivil(year, fields.month, fields.day)) * 86400.0
        + fields.hour * 3600.0 + fields.minute * 60.0;
    return dateFromWallClock(wall);
}

zx::Date hourDateReader::dateFromWallClock(double wallSeconds)
{
    // The zone reads a wall clock time by the offsets a day either side of
    // it; where those and the moment they give lie in a span of one offset,
    // the answer is that offset's.
    auto inSteadySpan = [&](double moment) { return moment >= m_steady.from && moment <= m_steady.to; };
    double early = wallSeconds - m_steady.offset;
    if (inSteadySpan(wallSeconds - 86400) && inSteadySpan(wallSeconds + 86400) && inSteadySpan(early))
        return zx::Date(early);
    const zx::TimeZone& zone = m_calendar.timeZone();
    // The next span looked for reaches ten days on: a feed's hours.
    constexpr double kSpanAhead = 11 * 86400;
    zx::Date from(wallSeconds - 86400), to(wallSeconds + kSpanAhead);
    if (zone.offsetChangesBetween(from, to))
        m_steady = SteadyOffset {};
    else
        m_steady = SteadyOffset { from.timeIntervalSince1970(), to.timeIntervalSince1970(), zone.secondsFromGMT(from) };
    return zone.dateFromWallClock(wallSeconds);
}

std::optional<zx::Date> hourDateReader::dateFromString(std::string_view text)
{
    if (auto fields = canonicalFields(text))
        return dateFromFields(*fields);
    // The pattern's slashes are read as they stand: a text without one is
    // no such date (a feed's other times, "2025-12-30T18:05:00", are not).
    if (text.find('/') == std::string_view::npos)
        return std::nullopt;
    if (!m_formatter)
        m_formatter.emplace(kPattern, m_calendar.timeZone(), zx::Locale("en_US_POSIX"));
    return m_formatter->dateFromString(text);
}
