#include "tide/tideDateTexts.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"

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

// English keeps its compact "2.73m"; other languages write the number as
// their format does, a no-break space and the unit in the language ("2,73 м").
std::string levelText(double metres, int32_t sizeUnits)
{
    bool feet = sizeUnits == esuInches;
    std::string number = languageLocale::decimal(feet ? metres * 3.2808399 : metres, 2);
    const char* unit = feet ? "ft" : "m";
    auto language = CTessalyLanguage::sharedLanguage();
    if (language->GetLanguage() == language->GetLCIDDefault())
        return number + unit;
    return number + "\u00A0" + language->translateFrom(unit);
}

} // namespace tideDateTexts
