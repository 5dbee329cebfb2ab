/*
 * Turns station times and tide levels into display text. The time and day functions build a new
 * formatter on each call, taking the language current at that moment.
 */
#include "tide/tideDateTexts.h"

#include "i18n/LanguageLocale.h"

#include "platform/base/Format.h"
#include "platform/base/TimeZone.h"
#include "settings/unitCodes.h"

namespace tideDateTexts {

zx::DateFormatter formatter(std::string_view pattern, int32_t secondsFromUTC)
{
    return zx::DateFormatter(pattern, zx::TimeZone::fixed(secondsFromUTC), languageLocale::current());
}

zx::DateFormatter timeFormatter(int32_t secondsFromUTC)
{
    zx::Locale locale = languageLocale::current();
    return zx::DateFormatter(locale.shortTimePattern(), zx::TimeZone::fixed(secondsFromUTC), locale);
}

std::string timeText(double secondsSince1970, int32_t secondsFromUTC)
{
    return timeFormatter(secondsFromUTC).stringFromDate(zx::Date(secondsSince1970));
}

std::string dayText(double secondsSince1970, int32_t secondsFromUTC)
{
    return formatter("MMM dd", secondsFromUTC).stringFromDate(zx::Date(secondsSince1970));
}

std::string levelText(double metres, int32_t sizeUnits)
{
    // Every code other than esuInches gives metres. With esuInches, 1.25 becomes 1.25 * 3.2808399
    // = 4.101, printed as "4.10ft".
    if (sizeUnits == esuInches)
        return zx::format("%0.2fft", metres * 3.2808399);
    return zx::format("%0.2fm", metres);
}

} // namespace tideDateTexts
