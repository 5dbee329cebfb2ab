#pragma once

#include "platform/base/Date.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zx {

// Writes dates as text and reads them back, by pattern ("yyyy-MM-dd'T'HH:mm:ss",
// "M/d/yy h:mm a", "EEE dd", ...) or by style (the locale's short time, short
// date, ...), in a given time zone and locale. The ICU library does the work
// with the Unicode CLDR data of the locale: its pattern letters, month,
// weekday, era and AM/PM names, digits, calendar and style patterns (the
// narrow no-break space of its patterns is written as a plain space). The time
// zone stays ours: zone fields (z Z x X O v V) are written from our zone, and
// the fields of a date are worked out with its offset at that moment.
//
// Reading: the whole text must match the pattern; white space in the pattern
// matches any run of white space (also none); names and AM/PM are matched
// regardless of letter case, full or abbreviated; a two-digit year ("yy")
// falls in the 100 years from the start of the year 80 years ago; fields
// missing from the pattern are taken from 2000-01-01 00:00:00; a zone written
// in the text (GMT, UTC, Z, +05:30) overrides the formatter's zone; a date
// that does not exist (February 30, hour 13 PM) is refused.
//
// A DateFormatter is a small value, cheap to copy: formatters of the same
// pattern and locale share one ICU formatter. Const use (formatting and
// reading) is safe from several threads; changing it is not.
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

    // The locale's marks of the hours before and after noon ("AM", "PM").
    std::string amSymbol() const;
    std::string pmSymbol() const;

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

    struct Compiled;

private:
    void applyStyles();
    void compile();

    std::string m_pattern;
    std::shared_ptr<const Compiled> m_compiled;
    Style m_dateStyle { Style::None };
    Style m_timeStyle { Style::None };
    bool m_fromStyles { false };
    Locale m_locale;
    TimeZone m_zone;
};

} // namespace zx
