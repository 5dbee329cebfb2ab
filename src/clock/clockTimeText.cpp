#include "clock/clockTimeText.h"

#include "clock/clockScale.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"

#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/base/Utf8.h"

#include <cctype>

namespace {

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Latin AM/PM marks read in lower case on the dial ("2:17 pm").
std::string lowerAscii(std::string text)
{
    for (auto& c : text) {
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

namespace {

char32_t firstOfPM()
{
    std::string pm = translated(zx::DateFormatter("a", zx::TimeZone::gmt(), zx::Locale("en_US")).pmSymbol());
    char32_t first = 0;
    return zx::utf8DecodeFirst(pm, first) == 0 ? 0 : first;
}

} // namespace

// Chinese, Japanese and Korean write the AM/PM mark before the hour ("午後2:17").
bool clockTimeText::markLeads()
{
    return firstOfPM() >= 0x2E80;
}

std::string clockTimeText::timeText(zx::Date date, int timeFormat)
{
    zx::DateFormatter formatter;
    formatter.setLocale(languageLocale::current());
    if (timeFormat == 2) {
        formatter.setDateFormat("HH:mm");
    } else if (timeFormat == 1) {
        // Korean keeps a space after its mark; Chinese and Japanese do not.
        char32_t first = firstOfPM();
        bool hangul = first >= 0xAC00 && first <= 0xD7A3;
        // The clock's marks are its catalogue's ("ПП" in Russian), from the English ones.
        zx::DateFormatter english("a", formatter.timeZone(), zx::Locale("en_US"));
        std::string mark = translated(english.stringFromDate(date));
        formatter.setDateFormat("h:mm");
        std::string hours = formatter.stringFromDate(date);
        return lowerAscii(!markLeads() ? hours + " " + mark : (hangul ? mark + " " + hours : mark + hours));
    } else {
        formatter.setDateStyle(zx::DateFormatter::Style::None);
        formatter.setTimeStyle(zx::DateFormatter::Style::Short);
    }
    return lowerAscii(formatter.stringFromDate(date));
}

std::string clockTimeText::dateText(zx::Date date)
{
    auto parts = zx::Calendar::current().components(date);
    // The clock's own catalogue names the month, from its English name.
    zx::DateFormatter english("LLLL", zx::TimeZone::gmt(), zx::Locale("en_US"));
    std::string month = translated(english.stringFromDate(zx::Calendar::gmt().date(2001, parts.month, 1)));
    // Chinese and Japanese month names are numbers with a month sign ("6月"): the day follows them.
    if (endsWith(month, "\xE6\x9C\x88"))
        return zx::format("%@%d\xE6\x97\xA5", month, parts.day);
    // Korean writes them the same way, with a space and its own day sign ("6월 15일").
    if (endsWith(month, "\xEC\x9B\x94"))
        return zx::format("%@ %d\xEC\x9D\xBC", month, parts.day);
    return zx::format("%d %@", parts.day, languageLocale::shortMonth(month));
}
