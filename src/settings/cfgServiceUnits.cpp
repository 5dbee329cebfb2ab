/*
 * Answers unit, detail and language questions from the stored settings, and turns update and icon
 * set codes into text or seconds. Where the user has stored no unit or description choice, the
 * answer is worked out from the translator's language on each call and not saved, so it follows a
 * later language change. Changing the language also renames a still unnamed follow-me location and
 * then announces the change on the main thread.
 */
#include "settings/cfgService.h"

#include "settings/cfgText.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

int cfgService::getTempUnits()
{
    // An optional keeps a stored code of 0 apart from no choice at all.
    if (auto code = storedIntSetting(Setting::TempUnits))
        return *code;
    return m_pLang()->isMetric() ? 1 : 2;
}

int cfgService::getWindUnits()
{
    if (auto code = storedIntSetting(Setting::WindUnits))
        return *code;
    auto lang = m_pLang();
    // Russian has its own default and is tested first, since the metric test below would otherwise
    // decide: 3 for Russian, 2 for metric, 1 for the rest.
    if (lang->GetLanguage() == ITextTranslator::kLanguageRussian)
        return 3;
    return lang->isMetric() ? 2 : 1;
}

int cfgService::getPressUnits()
{
    if (auto code = storedIntSetting(Setting::PressUnits))
        return *code;
    auto lang = m_pLang();
    if (lang->GetLanguage() == ITextTranslator::kLanguageRussian)
        return 2;
    return lang->isMetric() ? 3 : 1;
}

// Any key, read and written as the iconset rows are.
int cfgService::getIconsetRaw(const std::string& key)
{
    return intAtKey(Setting::Iconset, key);
}

void cfgService::setIconsetRaw(int iconset, const std::string& key)
{
    setIntAtKey(Setting::Iconset, key, iconset);
}

int cfgService::getDetail()
{
    if (isWidgetType(ewtNowWidget))
        return 1;
    return intSetting(Setting::Detail);
}

int cfgService::getDescription()
{
    if (auto code = storedIntSetting(Setting::Description))
        return *code;
    auto lang = m_pLang();
    // Gives 0 when the interface runs in the translator's default language and 1 in any other.
    return lang->GetLanguage() == lang->GetLCIDDefault() ? 0 : 1;
}

int cfgService::getSelectionOption()
{
    if (getWidgetType() != ewtApplication)
        return 0;
    return intSetting(Setting::SelectionOption);
}

int cfgService::getHoursInTimeline()
{
    return intSetting(Setting::HoursInTimeline) != 0 ? 1 : 0;
}

void cfgService::setLanguage(const Text& language)
{
    // The new choice is stored before the translator forgets its cache, so a
    // translation running in between cannot refill the cache in the old language.
    std::string before = m_pLang()->translateFrom("Current location");
    // The old name had to be read before this line, as the rename below compares the stored name
    // with it.
    setTextSetting(Setting::Language, language);
    m_pLang()->resetCache();
    renameUnnamedFollowMe(before);
    postLanguageChanged();
}

// The follow-me location is called "Current location" in the interface
// language until a place names it; a name of the language left behind would
// stay on screen in that language.
void cfgService::renameUnnamedFollowMe(const std::string& previousName)
{
    // Translated before the lock is taken, so the translator does not run while the store is
    // locked.
    std::string name = m_pLang()->translateFrom("Current location");
    std::lock_guard guard(m_pCfgAreaLock);
    auto location = m_locations.getLocation(m_locations.getCurrentLocationIndex());
    if (!location || name == previousName)
        return;
    auto stored = location->m_pName();
    // A name that is neither the old translation nor the English source text came from a place or
    // the user, and is kept.
    if (stored != previousName && stored != std::string("Current location"))
        return;
    location->setM_pName(name);
    m_locations.setM_blDirty(true);
}

void cfgService::postLanguageChanged()
{
    postOnMainThread(kLanguageChangedNotification);
}

void cfgService::postOnMainThread(const char* name)
{
    // The pointer merely identifies the sender and does not keep the store alive. The name is also
    // captured as a bare pointer, so it must outlive the queued call, as a constant does.
    const void* store = this;
    auto post = [store, name] { zx::NotificationCenter::defaultCenter().post(name, store); };
    if (zx::RunLoop::isMainThread())
        post();
    else if (m_environment.mainThread)
        m_environment.mainThread(std::move(post));
    else
        zx::RunLoop::main().post(std::move(post));
}

std::string cfgService::getLanguageText()
{
    Text language = getLanguage();
    if (!language)
        return "(Auto)";
    zx::Locale current = zx::Locale::current();
    if (current.identifier().empty())
        return {};
    // As the computer's locale names it, untranslated: "German" in en_US, "Deutsch" in de_DE.
    return current.displayName(*language).value_or(*language);
}

std::string cfgService::Update2String(int update)
{
    static constexpr const char* texts[] = { "Every start", "Manual", "every 10 minutes", "every 30 minutes",
        "every 1 hour", "every 4 hours", "every 8 hours", "every 12 hours", "every 24 hours", "every 3 minutes" };
    std::string text = update >= 0 && update <= 9 ? texts[update] : "Unknown";
    auto lang = m_pLang();
    return lang ? lang->translateFrom(text) : text;
}

int cfgService::update2Seconds(int update)
{
    // Indexed by the same codes as the texts in Update2String, so both tables must keep one order:
    // code 4 is "every 1 hour" and 3600. Code 9 is 3 minutes, so the codes do not rise with the
    // interval. An unknown code gives 0, the same as "Every start".
    static constexpr int seconds[] = { 0, 59999940, 600, 1800, 3600, 14400, 28800, 43200, 86400, 180 };
    return update >= 0 && update <= 9 ? seconds[update] : 0;
}

std::string cfgService::iconset2Str(int iconset, ITextTranslator* pLang)
{
    static constexpr const char* names[] = { "Standard", "Symbols", "Photo" };
    if (iconset < 1 || iconset > 3)
        return "Default";
    // Codes start at 1, so 3 reads names[2], "Photo". "Default" above is returned untranslated.
    std::string name = names[iconset - 1];
    return pLang ? pLang->translateFrom(name) : name;
}
