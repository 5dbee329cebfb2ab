/*
 * Works out the units and display options by taking the stored setting first and, where there is
 * none, a default from the translator's language and metric flag. Some options are fixed by the
 * widget type whatever is stored. Changing the language stores the choice, resets the translator's
 * cache, renames the follow-me location and then posts the notification, in that order. The
 * remaining functions turn codes into texts or seconds and decide between the 12- and 24-hour
 * clock.
 */
#include "settings/UnitsAndFormats.h"

#include "settings/cfgService.h"
#include "settings/cfgText.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Locale.h"
#include "platform/runtime/AppContext.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowercase(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of UTF-8 text can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool containsIgnoringCase(const std::string& text, const std::string& part)
{
    // An empty part is refused because find would report it at position 0 of any text.
    return !part.empty() && lowercase(text).find(lowercase(part)) != std::string::npos;
}

// One formatter for the whole process, in the locale that was current when it
// was first needed and with its short time style. Made once, then only read.
UnitsAndFormats::TimeStyleFacts localeTimeStyleFacts()
{
    static const zx::DateFormatter formatter = [] {
        zx::DateFormatter shortTime;
        shortTime.setTimeStyle(zx::DateFormatter::Style::Short);
        return shortTime;
    }();
    return { formatter.stringFromDate(zx::Date::now()), formatter.amSymbol(), formatter.pmSymbol() };
}

UnitsAndFormats::TimeStyleFacts currentTimeStyleFacts()
{
    // An installed hook replaces the locale's facts entirely and is asked on every call, unlike
    // the formatter, which is built once.
    auto probe = zx::appHook(&UnitsAndFormats::Hooks::timeStyle);
    if (probe)
        return probe();
    return localeTimeStyleFacts();
}

} // namespace

int UnitsAndFormats::getTempUnits()
{
    if (auto code = m_store.storedIntSetting(Setting::TempUnits))
        return *code;
    return m_store.m_pLang()->isMetric() ? 1 : 2;
}

int UnitsAndFormats::getWindUnits()
{
    if (auto code = m_store.storedIntSetting(Setting::WindUnits))
        return *code;
    auto lang = m_store.m_pLang();
    // Language is tested before the metric flag, so Russian gives 3 even in a non-metric locale.
    if (lang->GetLanguage() == ITextTranslator::kLanguageRussian)
        return 3;
    return lang->isMetric() ? 2 : 1;
}

int UnitsAndFormats::getPressUnits()
{
    if (auto code = m_store.storedIntSetting(Setting::PressUnits))
        return *code;
    auto lang = m_store.m_pLang();
    if (lang->GetLanguage() == ITextTranslator::kLanguageRussian)
        return 2;
    return lang->isMetric() ? 3 : 1;
}

// Any key, read and written as the iconset rows are.
int UnitsAndFormats::getIconsetRaw(const std::string& key)
{
    return m_store.intAtKey(Setting::Iconset, key);
}

void UnitsAndFormats::setIconsetRaw(int iconset, const std::string& key)
{
    m_store.setIntAtKey(Setting::Iconset, key, iconset);
}

int UnitsAndFormats::getDetail()
{
    // The stored detail is not consulted for this widget type, so changing the setting has no
    // effect there.
    if (cfgService::isWidgetType(ewtNowWidget))
        return 1;
    return m_store.intSetting(Setting::Detail);
}

int UnitsAndFormats::getDescription()
{
    if (auto code = m_store.storedIntSetting(Setting::Description))
        return *code;
    auto lang = m_store.m_pLang();
    // 0 when the current language is the translator's own default, 1 for any other; a stored code
    // has already won above.
    return lang->GetLanguage() == lang->GetLCIDDefault() ? 0 : 1;
}

int UnitsAndFormats::getSelectionOption()
{
    if (cfgService::getWidgetType() != ewtApplication)
        return 0;
    return m_store.intSetting(Setting::SelectionOption);
}

int UnitsAndFormats::getHoursInTimeline()
{
    // Any non-zero stored value is reported as 1, so callers see only 0 or 1.
    return m_store.intSetting(Setting::HoursInTimeline) != 0 ? 1 : 0;
}

void UnitsAndFormats::setLanguage(const Text& language)
{
    // The new choice is stored before the translator forgets its cache, so a
    // translation running in between cannot refill the cache in the old language.
    std::string before = m_store.m_pLang()->translateFrom("Current location");
    m_store.setTextSetting(Setting::Language, language);
    m_store.m_pLang()->resetCache();
    // The old caption had to be fetched before the language changed, since the translator would
    // now answer in the new one.
    m_store.renameUnnamedFollowMe(before);
    m_store.postOnMainThread(kLanguageChangedNotification);
}

std::string UnitsAndFormats::getLanguageText()
{
    Text language = m_store.getLanguage();
    if (!language)
        return "(Auto)";
    zx::Locale current = zx::Locale::current();
    if (current.identifier().empty())
        return {};
    // As the computer's locale names it, untranslated: "German" in en_US, "Deutsch" in de_DE.
    return current.displayName(*language).value_or(*language);
}

std::string UnitsAndFormats::Update2String(int update)
{
    static constexpr const char* texts[] = { "Every start", "Manual", "every 10 minutes", "every 30 minutes",
        "every 1 hour", "every 4 hours", "every 8 hours", "every 12 hours", "every 24 hours", "every 3 minutes" };
    // The range check guards the table index, and "Unknown" goes through the translator like the
    // other texts.
    std::string text = update >= 0 && update <= 9 ? texts[update] : "Unknown";
    auto lang = m_store.m_pLang();
    return lang ? lang->translateFrom(text) : text;
}

int UnitsAndFormats::update2Seconds(int update)
{
    // Indexed by the same codes as the texts in Update2String, so both tables must change
    // together. Code 2 gives 600 seconds for "every 10 minutes", while code 9, the shortest
    // interval, comes last with 180. "Manual" is a very long interval of about 694 days rather
    // than 0.
    static constexpr int seconds[] = { 0, 59999940, 600, 1800, 3600, 14400, 28800, 43200, 86400, 180 };
    return update >= 0 && update <= 9 ? seconds[update] : 0;
}

std::string UnitsAndFormats::iconset2Str(int iconset, ITextTranslator* pLang)
{
    static constexpr const char* names[] = { "Standard", "Symbols", "Photo" };
    // Codes start at 1, so 3 reads names[2], "Photo". Anything outside 1 to 3 gives "Default",
    // which is returned untranslated even when a translator is passed.
    if (iconset < 1 || iconset > 3)
        return "Default";
    std::string name = names[iconset - 1];
    return pLang ? pLang->translateFrom(name) : name;
}

int UnitsAndFormats::getClockTimeFormatExact()
{
    int stored = m_store.getClockTimeFormat();
    if (stored == 1 || stored == 2)
        return stored;
    TimeStyleFacts facts = currentTimeStyleFacts();
    // Plain AM and PM are looked for first, whatever symbols the locale has. "3:05 pm" gives 1
    // here, while "下午3:05" passes on to the comparison with the locale's own symbols.
    if (containsIgnoringCase(facts.formattedNow, "AM") || containsIgnoringCase(facts.formattedNow, "PM"))
        return 1;
    // Both symbols are required: if either is empty the answer is 24 hours, without trying the
    // other.
    if (facts.amSymbol.empty() || facts.pmSymbol.empty())
        return 2;
    if (containsIgnoringCase(facts.formattedNow, facts.amSymbol)
        || containsIgnoringCase(facts.formattedNow, facts.pmSymbol))
        return 1;
    return 2;
}

std::string UnitsAndFormats::clockMode2Str(int mode, ITextTranslator* pLang)
{
    static constexpr const char* names[] = { "Temperature", "Feels like", "Chance precipitation", "UV", "Wind",
        "Geomagnetic", "Precipitation amounts", "Humidity", "Dew point" };
    if (mode < 0 || mode > 8)
        return "Default";
    std::string name = names[mode];
    return pLang ? pLang->translateFrom(name) : name;
}
