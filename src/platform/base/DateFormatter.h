#pragma once

#include "platform/base/Date.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

// Writes dates as text and reads them back, by pattern ("yyyy-MM-dd'T'HH:mm:ss",
// "M/d/yy h:mm a", "EEE dd", ...) or by style (the locale's short time, short
// date, ...), in a given time zone and locale.
//
// Pattern letters: G era; y u Y year (yy two digits; Y is read as y); M L
// month (M, MM numbers, MMM short name, MMMM full name, MMMMM initial); d day;
// D day of year; E weekday (E-EEE short, EEEE full, EEEEE initial, EEEEEE two
// letters); e c weekday number (1 Sunday), names from eee/ccc on; a AM/PM;
// h H k K hours; m minutes; s seconds; S fractions; z Z x X O v V zone.
// 'quoted text' is literal, '' an apostrophe, other characters stand for
// themselves.
//
// Reading: the whole text must match the pattern; a space in the pattern
// matches any run of white space (also none); names and AM/PM are matched
// regardless of letter case; a two-digit year ("yy") falls in the 100 years
// from 80 years ago; fields missing from the pattern are taken from
// 2000-01-01 00:00:00; a zone written in the text (GMT, UTC, Z, +05:30)
// overrides the formatter's zone.
//
// A DateFormatter is a small value, cheap to copy. Const use (formatting and
// reading) is safe from several threads; changing it is not. Threads that
// want their own formatter keep a thread_local copy.
class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    // The current locale and the device's time zone, with no pattern.
    DateFormatter();
    explicit DateFormatter(
        std::string_view pattern, TimeZone zone = TimeZone::local(), Locale locale = Locale::current());

    const std::string& dateFormat() const { return m_pattern; }
    void setDateFormat(std::string_view pattern);

    // Setting a style replaces the pattern with the locale's pattern for the
    // date and time styles together.
    Style dateStyle() const { return m_dateStyle; }
    Style timeStyle() const { return m_timeStyle; }
    void setDateStyle(Style style);
    void setTimeStyle(Style style);

    const Locale& locale() const { return m_locale; }
    void setLocale(Locale locale);
    const TimeZone& timeZone() const { return m_zone; }
    void setTimeZone(TimeZone zone) { m_zone = std::move(zone); }

    const std::string& amSymbol() const { return m_locale.symbols().am; }
    const std::string& pmSymbol() const { return m_locale.symbols().pm; }

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

    struct Token {
        char field { 0 }; // 0 for literal text
        int count { 0 };
        std::string literal;
    };

private:
    void applyStyles();

    std::string m_pattern;
    std::vector<Token> m_tokens;
    Style m_dateStyle { Style::None };
    Style m_timeStyle { Style::None };
    bool m_fromStyles { false };
    Locale m_locale;
    TimeZone m_zone;
};

} // namespace zx
