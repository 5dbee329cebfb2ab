/*
 * Parses the fixed-width GMT forms by character position and hands every other text to the
 * caller's formatter. read and readDay try plainDate and plainDay first; both of these rely on
 * dayStart for the calendar part, and a nullopt from them means "not plain", not "no date".
 */
#include "feeds/feedIsoDate.h"

#include "platform/base/CivilDate.h"

namespace {

// Two digits at `at`; -1 when either is no digit.
int twoDigits(std::string_view text, std::size_t at)
{
    // Unsigned subtraction wraps a character below '0' to a huge value, so one comparison with 9
    // rejects both sides. The caller must ensure that at + 1 is inside the text.
    unsigned tens = static_cast<unsigned char>(text[at]) - unsigned('0');
    unsigned ones = static_cast<unsigned char>(text[at + 1]) - unsigned('0');
    if (tens > 9 || ones > 9)
        return -1;
    return static_cast<int>(tens * 10 + ones);
}

// The seconds since 1970 of the day "yyyy-MM-dd" at the start of `text`,
// in GMT; nullopt unless it is a day of the calendar in that form.
std::optional<double> dayStart(std::string_view text)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int century = twoDigits(text, 0), yearOfCentury = twoDigits(text, 2);
    int month = twoDigits(text, 5), day = twoDigits(text, 8);
    // A century under 10 covers both the -1 of a non-digit and years before 1000. The month must
    // be in range before daysInMonth is asked.
    if (century < 10 || yearOfCentury < 0 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    int year = century * 100 + yearOfCentury;
    if (day > zx::daysInMonth(year, month))
        return std::nullopt;
    return static_cast<double>(zx::daysFromCivil(year, month, day)) * 86400.0;
}

} // namespace

std::optional<zx::Date> feedIsoDate::plainDate(std::string_view text)
{
    // yyyy-MM-ddTHH:mm:ss
    if (text.size() != 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    auto day = dayStart(text);
    int hour = twoDigits(text, 11), minute = twoDigits(text, 14), second = twoDigits(text, 17);
    // Second 60 is left to the general formatter.
    if (!day || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return zx::Date(*day + hour * 3600.0 + minute * 60.0 + second);
}

std::optional<zx::Date> feedIsoDate::plainDay(std::string_view text)
{
    // dayStart looks only at the first ten characters, so without this "2025-12-30Z" would pass as
    // a plain day.
    if (text.size() != 10)
        return std::nullopt;
    if (auto day = dayStart(text))
        return zx::Date(*day);
    return std::nullopt;
}

std::optional<zx::Date> feedIsoDate::readDay(std::string_view text, const zx::DateFormatter& general)
{
    if (auto date = plainDay(text))
        return date;
    return general.dateFromString(text);
}

std::optional<zx::Date> feedIsoDate::read(std::string_view text, const zx::DateFormatter& general)
{
    if (auto date = plainDate(text))
        return date;
    return general.dateFromString(text);
}
