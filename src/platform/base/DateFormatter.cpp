#include "platform/base/DateFormatter.h"

#include "platform/base/AsciiDigits.h"
#include "platform/base/Calendar.h"
#include "platform/base/CivilDate.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace zx {

namespace {

    using Token = DateFormatter::Token;

    constexpr std::string_view kFields = "GyuYMLdDEecahHkKmsSzZxXOvV";

    bool isFieldLetter(char c)
    {
        return kFields.find(c) != std::string_view::npos;
    }
    bool isSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }
    char lower(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    void addLiteral(std::vector<Token>& tokens, char c)
    {
        if (tokens.empty() || tokens.back().field != 0)
            tokens.push_back({});
        tokens.back().literal += c;
    }

    std::vector<Token> compile(std::string_view pattern)
    {
        std::vector<Token> tokens;
        bool quoted = false;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            char c = pattern[i];
            if (c == '\'') {
                if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                    addLiteral(tokens, '\'');
                    ++i;
                } else {
                    quoted = !quoted;
                }
                continue;
            }
            if (quoted || !isFieldLetter(c)) {
                addLiteral(tokens, c);
                continue;
            }
            int count = 1;
            while (i + 1 < pattern.size() && pattern[i + 1] == c) {
                ++count;
                ++i;
            }
            tokens.push_back({ c, count, {} });
        }
        return tokens;
    }

    bool isNumeric(const Token& token)
    {
        switch (token.field) {
        case 'y':
        case 'u':
        case 'Y':
        case 'd':
        case 'D':
        case 'h':
        case 'H':
        case 'k':
        case 'K':
        case 'm':
        case 's':
        case 'S':
            return true;
        case 'M':
        case 'L':
        case 'e':
        case 'c':
            return token.count <= 2;
        default:
            return false;
        }
    }

    std::string padded(long long value, int width)
    {
        std::string digits = std::to_string(value < 0 ? -value : value);
        if (static_cast<int>(digits.size()) < width)
            digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
        return value < 0 ? "-" + digits : digits;
    }

    std::string initial(const std::string& name, std::size_t length)
    {
        // Names are ASCII in English; for others keep whole UTF-8 characters.
        std::size_t end = 0;
        for (std::size_t taken = 0; end < name.size() && taken < length; ++taken) {
            ++end;
            while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
                ++end;
        }
        return name.substr(0, end);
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

    std::string zoneText(const Token& token, const TimeZone& zone, Date date)
    {
        int offset = zone.secondsFromGMT(date);
        switch (token.field) {
        case 'z':
            return token.count >= 4 ? zone.name() : zone.abbreviation(date);
        case 'Z':
            if (token.count == 4)
                return offset == 0 ? "GMT" : "GMT" + offsetText(offset, true, false, false);
            if (token.count >= 5)
                return offset == 0 ? "Z" : offsetText(offset, true, false, false);
            return offsetText(offset, false, false, false);
        case 'O':
            if (offset == 0)
                return "GMT";
            return "GMT" + offsetText(offset, true, token.count < 4, token.count < 4);
        case 'x':
        case 'X':
            if (token.field == 'X' && offset == 0)
                return "Z";
            return offsetText(offset, token.count == 3 || token.count == 5, token.count == 1, false);
        default:
            return zone.name();
        }
    }

    class Writer {
    public:
        Writer(const Locale& locale, const TimeZone& zone, Date date)
            : m_symbols(locale.symbols())
            , m_zone(zone)
            , m_date(date)
            , m_fields(Calendar(zone).components(date))
        { }

        std::string write(std::span<const Token> tokens)
        {
            std::string out;
            for (const Token& token : tokens)
                out += token.field ? field(token) : token.literal;
            return out;
        }

    private:
        std::string name(const std::string& full, const std::string& abbreviated, int count) const
        {
            if (count == 4)
                return full;
            if (count == 5)
                return initial(full, 1);
            return abbreviated;
        }

        std::string field(const Token& token) const
        {
            const DateComponents& f = m_fields;
            int n = token.count;
            switch (token.field) {
            case 'G':
                return f.year > 0 ? "AD" : "BC";
            case 'y':
            case 'u':
            case 'Y':
                return n == 2 ? padded(((f.year % 100) + 100) % 100, 2) : padded(f.year, n);
            case 'M':
            case 'L':
                if (n <= 2)
                    return padded(f.month, n);
                return name(m_symbols.months[f.month - 1], m_symbols.shortMonths[f.month - 1], n);
            case 'd':
                return padded(f.day, n);
            case 'D':
                return padded(f.dayOfYear, n);
            case 'e':
            case 'c':
                if (n <= 2)
                    return padded(f.weekday, n);
                [[fallthrough]];
            case 'E':
                if (n == 6)
                    return initial(m_symbols.shortWeekdays[f.weekday - 1], 2);
                return name(m_symbols.weekdays[f.weekday - 1], m_symbols.shortWeekdays[f.weekday - 1], n);
            case 'a':
                return f.hour < 12 ? m_symbols.am : m_symbols.pm;
            case 'h':
                return padded((f.hour + 11) % 12 + 1, n);
            case 'H':
                return padded(f.hour, n);
            case 'k':
                return padded(f.hour == 0 ? 24 : f.hour, n);
            case 'K':
                return padded(f.hour % 12, n);
            case 'm':
                return padded(f.minute, n);
            case 's':
                return padded(f.second, n);
            case 'S': {
                std::string digits = padded(f.nanosecond, 9);
                return n <= 9 ? digits.substr(0, static_cast<std::size_t>(n))
                              : digits + std::string(static_cast<std::size_t>(n - 9), '0');
            }
            default:
                return zoneText(token, m_zone, m_date);
            }
        }

        const CalendarSymbols& m_symbols;
        const TimeZone& m_zone;
        Date m_date;
        DateComponents m_fields;
    };

    // What a text says about each field while it is read.
    struct ReadFields {
        std::optional<int> year;
        bool twoDigitYear { false };
        std::optional<int> month;
        std::optional<int> day;
        std::optional<int> dayOfYear;
        std::optional<int> hour;
        char hourField { 0 };
        std::optional<bool> pm;
        int minute { 0 };
        int second { 0 };
        int nanosecond { 0 };
        bool beforeChrist { false };
        std::optional<int> zoneOffset;
    };

    class Reader {
    public:
        Reader(const Locale& locale, std::string_view text)
            : m_symbols(locale.symbols())
            , m_text(text)
        { }

        bool read(std::span<const Token> tokens, ReadFields& fields)
        {
            for (std::size_t i = 0; i < tokens.size(); ++i) {
                const Token& token = tokens[i];
                bool abutting = i + 1 < tokens.size() && isNumeric(tokens[i + 1]);
                if (!(token.field ? readField(token, abutting, fields) : readLiteral(token.literal)))
                    return false;
            }
            return m_pos == m_text.size();
        }

    private:
        bool readLiteral(std::string_view literal)
        {
            for (char c : literal) {
                if (isSpace(c)) {
                    while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
                        ++m_pos;
                    continue;
                }
                if (m_pos >= m_text.size() || lower(m_text[m_pos]) != lower(c))
                    return false;
                ++m_pos;
            }
            return true;
        }

        std::optional<int> readNumber(std::size_t maxDigits, std::size_t* digitsRead = nullptr)
        {
            std::size_t start = m_pos;
            long long value = 0;
            while (m_pos < m_text.size() && isDigit(m_text[m_pos]) && m_pos - start < maxDigits) {
                value = std::min<long long>(value * 10 + (m_text[m_pos] - '0'), 1'000'000'000);
                ++m_pos;
            }
            if (m_pos == start)
                return std::nullopt;
            if (digitsRead)
                *digitsRead = m_pos - start;
            return static_cast<int>(value);
        }

        bool startsWith(std::string_view word) const
        {
            if (word.empty() || m_text.size() - m_pos < word.size())
                return false;
            for (std::size_t i = 0; i < word.size(); ++i) {
                if (lower(m_text[m_pos + i]) != lower(word[i]))
                    return false;
            }
            return true;
        }

        // Index of the longest name that the text continues with.
        template<std::size_t N>
        std::optional<int> readName(const std::array<std::string, N>& full, const std::array<std::string, N>& brief)
        {
            std::optional<int> best;
            std::size_t bestLength = 0;
            for (const auto* names : { &full, &brief }) {
                for (std::size_t i = 0; i < N; ++i) {
                    const std::string& name = (*names)[i];
                    if (name.size() > bestLength && startsWith(name)) {
                        best = static_cast<int>(i);
                        bestLength = name.size();
                    }
                }
            }
            m_pos += bestLength;
            return best;
        }

        bool readZone(ReadFields& fields)
        {
            int offset = 0;
            bool named = false;
            for (std::string_view prefix : { "GMT", "UTC", "UT", "Z" }) {
                if (startsWith(prefix)) {
                    m_pos += prefix.size();
                    named = true;
                    break;
                }
            }
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) {
                int sign = m_text[m_pos++] == '-' ? -1 : 1;
                std::size_t digits = 0;
                auto hours = readNumber(2, &digits);
                if (!hours)
                    return false;
                int minutes = 0;
                if (m_pos < m_text.size() && m_text[m_pos] == ':')
                    ++m_pos;
                if (auto more = readNumber(2))
                    minutes = *more;
                if (*hours > 18 || minutes > 59)
                    return false;
                offset = sign * (*hours * 3600 + minutes * 60);
            } else if (!named) {
                return false;
            }
            fields.zoneOffset = offset;
            return true;
        }

        bool readField(const Token& token, bool abutting, ReadFields& fields)
        {
            std::size_t width = abutting ? static_cast<std::size_t>(token.count) : 10;
            switch (token.field) {
            case 'G':
                if (startsWith("AD") || startsWith("BC")) {
                    fields.beforeChrist = lower(m_text[m_pos]) == 'b';
                    m_pos += 2;
                    return true;
                }
                return false;
            case 'y':
            case 'u':
            case 'Y': {
                std::size_t digits = 0;
                fields.year = readNumber(abutting && token.count == 1 ? 4 : width, &digits);
                fields.twoDigitYear = token.count <= 2 && digits == 2;
                return fields.year.has_value();
            }
            case 'M':
            case 'L':
                if (token.count <= 2)
                    fields.month = readNumber(abutting ? 2 : width);
                else if (auto index = readName(m_symbols.months, m_symbols.shortMonths))
                    fields.month = *index + 1;
                else
                    return false;
                return fields.month.has_value();
            case 'd':
                fields.day = readNumber(abutting ? 2 : width);
                return fields.day.has_value();
            case 'D':
                fields.dayOfYear = readNumber(abutting ? 3 : width);
                return fields.dayOfYear.has_value();
            case 'e':
            case 'c':
                if (token.count <= 2)
                    return readNumber(1).has_value();
                [[fallthrough]];
            case 'E':
                return readName(m_symbols.weekdays, m_symbols.shortWeekdays).has_value();
            case 'a':
                if (startsWith(m_symbols.am) || startsWith(m_symbols.pm)) {
                    fields.pm = startsWith(m_symbols.pm) && !startsWith(m_symbols.am);
                    m_pos += *fields.pm ? m_symbols.pm.size() : m_symbols.am.size();
                    return true;
                }
                return false;
            case 'h':
            case 'H':
            case 'k':
            case 'K':
                fields.hour = readNumber(abutting ? 2 : width);
                fields.hourField = token.field;
                return fields.hour.has_value();
            case 'm':
            case 's': {
                auto value = readNumber(abutting ? 2 : width);
                (token.field == 'm' ? fields.minute : fields.second) = value.value_or(0);
                return value.has_value();
            }
            case 'S': {
                std::size_t digits = 0;
                std::size_t start = m_pos;
                if (!readNumber(abutting ? static_cast<std::size_t>(token.count) : 9, &digits))
                    return false;
                std::string fraction(m_text.substr(start, digits));
                fraction.resize(9, '0');
                fields.nanosecond = std::atoi(fraction.c_str());
                while (!abutting && m_pos < m_text.size() && isDigit(m_text[m_pos]))
                    ++m_pos;
                return true;
            }
            default:
                return readZone(fields);
            }
        }

        const CalendarSymbols& m_symbols;
        std::string_view m_text;
        std::size_t m_pos { 0 };
    };

    std::optional<int> resolveHour(const ReadFields& fields)
    {
        if (!fields.hour)
            return 0;
        int hour = *fields.hour;
        switch (fields.hourField) {
        case 'h':
        case 'K':
            if (hour > 12)
                return std::nullopt;
            return hour % 12 + (fields.pm.value_or(false) ? 12 : 0);
        case 'k':
            if (hour < 1 || hour > 24)
                return std::nullopt;
            return hour % 24;
        default:
            if (hour > 23)
                return std::nullopt;
            return hour;
        }
    }

    int windowedYear(int twoDigits)
    {
        int thisYear = Calendar::gmt().components(Date::now()).year;
        int start = thisYear - 80;
        int year = start / 100 * 100 + twoDigits;
        return year < start ? year + 100 : year;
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
    m_tokens = compile(pattern);
    m_fromStyles = false;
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
}

void DateFormatter::applyStyles()
{
    std::string date;
    switch (m_dateStyle) {
    case Style::None:
        break;
    case Style::Short:
        date = m_locale.shortDatePattern();
        break;
    case Style::Medium:
        date = m_locale.mediumDatePattern();
        break;
    case Style::Long:
        date = m_locale.longDatePattern();
        break;
    case Style::Full:
        date = m_locale.fullDatePattern();
        break;
    }
    std::string time;
    if (m_timeStyle == Style::Short)
        time = m_locale.shortTimePattern();
    else if (m_timeStyle == Style::Medium)
        time = m_locale.mediumTimePattern();
    else if (m_timeStyle != Style::None)
        time = m_locale.mediumTimePattern() + " z";
    std::string pattern = date;
    if (!date.empty() && !time.empty())
        pattern += m_locale.dateTimeSeparator(m_dateStyle == Style::Long || m_dateStyle == Style::Full);
    pattern += time;
    setDateFormat(pattern);
    m_fromStyles = true;
}

std::string DateFormatter::stringFromDate(Date date) const
{
    return Writer(m_locale, m_zone, date).write(m_tokens);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const
{
    if (m_tokens.empty())
        return std::nullopt;
    ReadFields fields;
    if (!Reader(m_locale, text).read(m_tokens, fields))
        return std::nullopt;

    DateComponents components;
    components.year = fields.year.value_or(2000);
    if (fields.twoDigitYear)
        components.year = windowedYear(components.year);
    if (fields.beforeChrist)
        components.year = 1 - components.year;
    components.month = fields.month.value_or(1);
    components.day = fields.day.value_or(1);
    if (fields.dayOfYear && !fields.month && !fields.day)
        components.day = *fields.dayOfYear;
    auto hour = resolveHour(fields);
    if (!hour || components.month < 1 || components.month > 12 || components.day < 1
        || (components.day > daysInMonth(components.year, components.month) && !fields.dayOfYear)
        || components.day > 366 || fields.minute > 59 || fields.second > 60)
        return std::nullopt;
    components.hour = *hour;
    components.minute = fields.minute;
    components.second = fields.second;
    components.nanosecond = fields.nanosecond;
    Calendar calendar(fields.zoneOffset ? TimeZone::fixed(*fields.zoneOffset) : m_zone);
    return calendar.date(components);
}

} // namespace zx
