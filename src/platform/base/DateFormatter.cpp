#include "platform/base/DateFormatter.h"

#include "platform/base/Calendar.h"
#include "platform/base/IcuSupport.h"
#include "platform/base/NoDestructor.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

namespace zx {

// One pattern in one locale, ready for ICU: the writer has each zone field
// replaced by a private-use mark that formatting swaps for our zone's text;
// the reader keeps the pattern as written, so that ICU reads zones itself.
struct DateFormatter::Compiled {
    struct ZoneField {
        char16_t mark;
        char field;
        int count;
    };
    std::unique_ptr<icu::SimpleDateFormat> writer;
    std::unique_ptr<icu::SimpleDateFormat> reader;
    // Formatters on several threads share one compiled pattern (map tiles
    // are drawn on workers), and ICU's formats are not safe to use from two
    // threads at once.
    mutable std::mutex use;
    std::vector<ZoneField> zones;
    std::string am;
    std::string pm;
};

namespace {

    constexpr std::string_view kZoneFields = "zZxXOvV";
    // The zone ICU's calendar is given while reading: a text without a zone
    // of its own leaves it in place, and is then a time on our zone's clock.
    constexpr const char16_t* kWallClockZone = u"zx-wall-clock";
    constexpr char16_t kFirstZoneMark = 0xE000;
    constexpr std::string_view kNarrowSpace = "\u202F";

    std::string padded(long long value, int width)
    {
        std::string digits = std::to_string(value < 0 ? -value : value);
        if (static_cast<int>(digits.size()) < width)
            digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
        return value < 0 ? "-" + digits : digits;
    }

    std::string offsetText(int seconds, bool colon, bool optionalMinutes, bool shortHour)
    {
        int magnitude = std::abs(seconds);
        int hours = magnitude / 3600;
        int minutes = magnitude / 60 % 60;
        std::string text = seconds < 0 ? "-" : "+";
        text += shortHour ? std::to_string(hours) : padded(hours, 2);
        if (optionalMinutes && minutes == 0)
            return text;
        return text + (colon ? ":" : "") + padded(minutes, 2);
    }

    std::string zoneText(char field, int count, const TimeZone& zone, Date date)
    {
        int offset = zone.secondsFromGMT(date);
        switch (field) {
        case 'z':
            return count >= 4 ? zone.name() : zone.abbreviation(date);
        case 'Z':
            if (count == 4)
                return offset == 0 ? "GMT" : "GMT" + offsetText(offset, true, false, false);
            if (count >= 5)
                return offset == 0 ? "Z" : offsetText(offset, true, false, false);
            return offsetText(offset, false, false, false);
        case 'O':
            if (offset == 0)
                return "GMT";
            return "GMT" + offsetText(offset, true, count < 4, count < 4);
        case 'x':
        case 'X':
            if (field == 'X' && offset == 0)
                return "Z";
            return offsetText(offset, count == 3 || count == 5, count == 1, false);
        default:
            return zone.name();
        }
    }

    bool isPatternLetter(char16_t c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }

    // The writer's pattern: each run of a zone letter outside quotes becomes one mark.
    icu::UnicodeString markZones(
        const icu::UnicodeString& pattern, std::vector<DateFormatter::Compiled::ZoneField>& zones)
    {
        icu::UnicodeString out;
        bool quoted = false;
        for (int32_t i = 0; i < pattern.length(); ++i) {
            char16_t c = pattern.charAt(i);
            if (c == u'\'') {
                quoted = !quoted;
                out.append(c);
                continue;
            }
            if (quoted || !isPatternLetter(c) || kZoneFields.find(static_cast<char>(c)) == std::string_view::npos) {
                out.append(c);
                continue;
            }
            int count = 1;
            while (i + 1 < pattern.length() && pattern.charAt(i + 1) == c) {
                ++count;
                ++i;
            }
            char16_t mark = static_cast<char16_t>(kFirstZoneMark + zones.size());
            zones.push_back({ mark, static_cast<char>(c), count });
            out.append(mark);
        }
        return out;
    }

    // Years before 1582 count as the rest of the program counts them, in the
    // Gregorian calendar carried back, not in the Julian calendar ICU's
    // Gregorian calendar switches to by default.
    void carryGregorianBack(icu::SimpleDateFormat& format)
    {
        std::unique_ptr<icu::Calendar> calendar(format.getCalendar()->clone());
        if (std::string_view(calendar->getType()) != "gregorian")
            return;
        UErrorCode status = U_ZERO_ERROR;
        static_cast<icu::GregorianCalendar*>(calendar.get())->setGregorianChange(U_DATE_MIN, status);
        if (U_SUCCESS(status))
            format.adoptCalendar(calendar.release());
    }

    // January 1 of the year 80 years before this one, in milliseconds.
    double twoDigitYearStart()
    {
        int year = Calendar::gmt().components(Date::now()).year - 80;
        return Calendar::gmt().date(year, 1, 1).timeIntervalSince1970() * 1000.0;
    }

    std::shared_ptr<const DateFormatter::Compiled> compilePattern(
        const std::string& pattern, const Locale& locale, double yearStart)
    {
        auto compiled = std::make_shared<DateFormatter::Compiled>();
        icu::Locale where = icuLocale(locale);
        icu::UnicodeString written = toIcu(pattern);
        // Texts are written with plain spaces where the locale's patterns
        // have narrow no-break ones; they read back with the same.
        icu::UnicodeString readable = written;
        readable.findAndReplace(icu::UnicodeString(u'\u202F'), icu::UnicodeString(u' '));
        UErrorCode status = U_ZERO_ERROR;
        compiled->reader = std::make_unique<icu::SimpleDateFormat>(readable, where, status);
        if (U_FAILURE(status))
            return nullptr;
        compiled->reader->setLenient(false);
        compiled->reader->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, true, status);
        compiled->reader->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, true, status);
        carryGregorianBack(*compiled->reader);
        compiled->reader->set2DigitYearStart(yearStart, status);
        status = U_ZERO_ERROR;
        compiled->writer = std::make_unique<icu::SimpleDateFormat>(markZones(written, compiled->zones), where, status);
        if (U_FAILURE(status))
            return nullptr;
        carryGregorianBack(*compiled->writer);
        int32_t count = 0;
        const icu::UnicodeString* marks = compiled->writer->getDateFormatSymbols()->getAmPmStrings(count);
        if (count >= 2) {
            compiled->am = fromIcu(marks[0]);
            compiled->pm = fromIcu(marks[1]);
        }
        return compiled;
    }

    // Formatters are made often for the same few patterns: each is made once.
    std::shared_ptr<const DateFormatter::Compiled> compiledFor(const std::string& pattern, const Locale& locale)
    {
        struct Kept {
            std::mutex mutex;
            std::map<std::string, std::shared_ptr<const DateFormatter::Compiled>> compiled;
        };
        static NoDestructor<Kept> kept;
        double yearStart = twoDigitYearStart();
        std::string key = locale.identifier() + '\x1f' + std::to_string(yearStart) + '\x1f' + pattern;
        {
            std::lock_guard lock(kept->mutex);
            auto found = kept->compiled.find(key);
            if (found != kept->compiled.end())
                return found->second;
        }
        auto compiled = compilePattern(pattern, locale, yearStart);
        std::lock_guard lock(kept->mutex);
        // Patterns made from outside text could grow the store without end.
        if (kept->compiled.size() >= 512)
            kept->compiled.clear();
        kept->compiled.emplace(key, compiled);
        return compiled;
    }

    icu::DateFormat::EStyle icuStyle(DateFormatter::Style style)
    {
        switch (style) {
        case DateFormatter::Style::None:
            break;
        case DateFormatter::Style::Short:
            return icu::DateFormat::kShort;
        case DateFormatter::Style::Medium:
            return icu::DateFormat::kMedium;
        case DateFormatter::Style::Long:
            return icu::DateFormat::kLong;
        case DateFormatter::Style::Full:
            return icu::DateFormat::kFull;
        }
        return icu::DateFormat::kNone;
    }

} // namespace

DateFormatter::DateFormatter()
    : m_locale(Locale::current())
    , m_zone(TimeZone::local())
{ }

DateFormatter::DateFormatter(std::string_view pattern, TimeZone zone, Locale locale)
    : m_locale(std::move(locale))
    , m_zone(std::move(zone))
{
    setDateFormat(pattern);
}

void DateFormatter::setDateFormat(std::string_view pattern)
{
    m_pattern = std::string(pattern);
    m_fromStyles = false;
    compile();
}

void DateFormatter::compile()
{
    m_compiled = m_pattern.empty() ? nullptr : compiledFor(m_pattern, m_locale);
}

void DateFormatter::setDateStyle(Style style)
{
    m_dateStyle = style;
    applyStyles();
}

void DateFormatter::setTimeStyle(Style style)
{
    m_timeStyle = style;
    applyStyles();
}

void DateFormatter::setLocale(Locale locale)
{
    m_locale = std::move(locale);
    if (m_fromStyles)
        applyStyles();
    else
        compile();
}

void DateFormatter::applyStyles()
{
    std::string pattern;
    if (m_dateStyle != Style::None || m_timeStyle != Style::None)
        pattern = icuStylePattern(m_locale, icuStyle(m_dateStyle), icuStyle(m_timeStyle));
    setDateFormat(pattern);
    m_fromStyles = true;
}

std::string DateFormatter::amSymbol() const
{
    auto marks = m_compiled ? m_compiled : compiledFor("a", m_locale);
    return marks ? marks->am : std::string();
}

std::string DateFormatter::pmSymbol() const
{
    auto marks = m_compiled ? m_compiled : compiledFor("a", m_locale);
    return marks ? marks->pm : std::string();
}

std::string DateFormatter::stringFromDate(Date date) const
{
    if (!m_compiled)
        return {};
    int offset = m_zone.secondsFromGMT(date);
    icu::UnicodeString text;
    {
        std::lock_guard lock(m_compiled->use);
        std::unique_ptr<icu::Calendar> calendar(m_compiled->writer->getCalendar()->clone());
        calendar->adoptTimeZone(new icu::SimpleTimeZone(offset * 1000, u"GMT"));
        UErrorCode status = U_ZERO_ERROR;
        calendar->setTime(std::floor(date.timeIntervalSince1970() * 1000.0), status);
        icu::FieldPosition position;
        m_compiled->writer->format(*calendar, text, position);
    }
    std::string out = fromIcu(text);
    // The narrow no-break space the locale data puts before AM/PM is written
    // as a plain space, as the program's texts have it.
    for (std::size_t at = out.find(kNarrowSpace); at != std::string::npos; at = out.find(kNarrowSpace, at + 1))
        out.replace(at, kNarrowSpace.size(), " ");
    for (const auto& zone : m_compiled->zones) {
        std::string mark = fromIcu(icu::UnicodeString(zone.mark));
        std::string written = zoneText(zone.field, zone.count, m_zone, date);
        for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + written.size()))
            out.replace(at, mark.size(), written);
    }
    return out;
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const
{
    if (!m_compiled || text.empty())
        return std::nullopt;
    std::unique_ptr<icu::Calendar> calendar;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString source = toIcu(text);
    icu::ParsePosition position(0);
    {
        std::lock_guard lock(m_compiled->use);
        calendar.reset(m_compiled->reader->getCalendar()->clone());
        calendar->adoptTimeZone(new icu::SimpleTimeZone(0, kWallClockZone));
        calendar->clear();
        m_compiled->reader->parse(source, *calendar, position);
    }
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
        return std::nullopt;
    // Date fields the text does not give come from 2000-01-01, in the
    // locale's own calendar; a weekday alone names no day.
    std::unique_ptr<icu::Calendar> start(calendar->clone());
    start->setTime(946684800000.0, status);
    bool year = calendar->isSet(UCAL_YEAR) || calendar->isSet(UCAL_EXTENDED_YEAR);
    bool month = calendar->isSet(UCAL_MONTH);
    bool day = calendar->isSet(UCAL_DATE) || calendar->isSet(UCAL_DAY_OF_YEAR);
    if (!year) {
        calendar->set(UCAL_ERA, start->get(UCAL_ERA, status));
        calendar->set(UCAL_YEAR, start->get(UCAL_YEAR, status));
    }
    if (!month && !calendar->isSet(UCAL_DAY_OF_YEAR))
        calendar->set(UCAL_MONTH, start->get(UCAL_MONTH, status));
    if (!day)
        calendar->set(UCAL_DATE, start->get(UCAL_DATE, status));
    double milliseconds = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    icu::UnicodeString zoneName;
    calendar->getTimeZone().getID(zoneName);
    if (zoneName != icu::UnicodeString(kWallClockZone))
        return Date(milliseconds / 1000.0);
    // A time on our zone's clock.
    DateComponents fields = Calendar::gmt().components(Date(milliseconds / 1000.0));
    return Calendar(m_zone).date(fields);
}

} // namespace zx
