#include "settings/cfgService.h"

#include "settings/cfgText.h"

#include "platform/base/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

namespace {

using cfgText::Token;

constexpr Token kTemperature[] = { { 1, "C" }, { 2, "F" } };
constexpr Token kSize[] = { { 0, "auto" }, { 1, "metric" }, { 2, "imper" } };
constexpr Token kWind[] = { { 1, "Mile" }, { 2, "Km" }, { 3, "Meter" }, { 4, "Knot" }, { 5, "Beaufort" } };
constexpr Token kPress[] = { { 1, "inHG" }, { 2, "mmHG" }, { 3, "mBar" }, { 4, "HPA" }, { 5, "KPA" }, { 6, "PSI" },
    { 7, "ATM" }, { 8, "AT" }, { 9, "TORR" } };
constexpr Token kPressureLevel[] = { { 1, "SEA" }, { 2, "LOC" } };
constexpr Token kIconset[] = { { 1, "std" }, { 2, "sym" }, { 3, "photo" } };
// "15m" has always meant every 10 minutes; the token is kept for stored settings.
constexpr Token kUpdate[] = { { 0, "start" }, { 1, "Manually" }, { 2, "15m" }, { 3, "30m" }, { 4, "1h" }, { 5, "4h" },
    { 6, "8h" }, { 7, "12h" }, { 8, "24h" }, { 9, "3m" } };
constexpr Token kGUIModeWritten[] = { { 0, "clocks" }, { 1, "days" }, { 2, "eqmap" }, { 3, "radar" }, { 7, "buoy" } };
// Modes 4 to 6 are only ever read: older settings may hold them.
constexpr Token kGUIModeRead[] = { { 0, "clocks" }, { 1, "days" }, { 2, "eqmap" }, { 3, "radar" }, { 7, "buoy" },
    { 4, "365" }, { 5, "hail" }, { 6, "tide" } };
constexpr Token kDetail[] = { { 0, "bigicon" }, { 1, "detail" }, { 2, "alert" } };
constexpr Token kTrend[] = { { 0, "pressure" }, { 1, "temp" } };
constexpr Token kDescription[] = { { 0, "fullus" }, { 1, "short" } };
constexpr Token kHumidity[] = { { 0, "hum" }, { 1, "dew" } };
constexpr Token kSelection[] = { { 0, "cc" }, { 1, "tod" } };

} // namespace

int cfgService::getTempUnits()
{
    if (auto code = tokenCode("temperature", kTemperature))
        return *code;
    return m_pLang()->isMetric() ? 1 : 2;
}

void cfgService::setTempUnits(int units)
{
    setToken("temperature", units, kTemperature, OutOfTable::Removes);
}

int cfgService::getSizeUnits()
{
    return tokenValue("size", kSize, 0);
}

void cfgService::setSizeUnits(int units)
{
    setToken("size", units, kSize, OutOfTable::Removes);
}

int cfgService::getWindUnits()
{
    if (auto code = tokenCode("wind", kWind))
        return *code;
    auto lang = m_pLang();
    if (lang->GetLanguage() == ITextTranslator::kLanguageRussian)
        return 3;
    return lang->isMetric() ? 2 : 1;
}

void cfgService::setWindUnits(int units)
{
    setToken("wind", units, kWind, OutOfTable::Removes);
}

int cfgService::getPressUnits()
{
    if (auto code = tokenCode("press", kPress))
        return *code;
    auto lang = m_pLang();
    if (lang->GetLanguage() == ITextTranslator::kLanguageRussian)
        return 2;
    return lang->isMetric() ? 3 : 1;
}

void cfgService::setPressUnits(int units)
{
    setToken("press", units, kPress, OutOfTable::Removes);
}

int cfgService::getPressureLocation()
{
    return tokenValue("PressLevel", kPressureLevel, 1);
}

void cfgService::setPressureLocation(int level)
{
    setToken("PressLevel", level, kPressureLevel, OutOfTable::Removes);
}

int cfgService::getIconsetRaw(const std::string& key)
{
    return tokenValue(key, kIconset, 3);
}

void cfgService::setIconsetRaw(int iconset, const std::string& key)
{
    setToken(key, iconset, kIconset, OutOfTable::Unchanged);
}

int cfgService::getIconset()
{
    return getIconsetRaw("iconset");
}

void cfgService::setIconset(int iconset)
{
    setIconsetRaw(iconset, "iconset");
}

int cfgService::getIconsetWidget()
{
    return getIconsetRaw("iconsetWidget");
}

void cfgService::setIconsetWidget(int iconset)
{
    setIconsetRaw(iconset, "iconsetWidget");
}

int cfgService::getUpdate()
{
    return tokenValue("update", kUpdate, 2);
}

void cfgService::setUpdate(int update)
{
    setToken("update", update, kUpdate, OutOfTable::Removes);
}

int cfgService::getGUIMode()
{
    return tokenValue("guimode", kGUIModeRead, 1);
}

void cfgService::setGUIMode(int mode)
{
    setToken("guimode", mode, kGUIModeWritten, OutOfTable::Unchanged);
}

int cfgService::getDetail()
{
    if (isWidgetType(kNowWidget))
        return 1;
    return tokenValue("startdetail", kDetail, 1);
}

void cfgService::setDetail(int detail)
{
    setToken("startdetail", detail, kDetail, OutOfTable::Removes);
}

int cfgService::getTrend()
{
    return tokenValue("starttrend", kTrend, 1);
}

void cfgService::setTrend(int trend)
{
    setToken("starttrend", trend, kTrend, OutOfTable::Removes);
}

int cfgService::getDescription()
{
    if (auto code = tokenCode("startdesc", kDescription))
        return *code;
    auto lang = m_pLang();
    return lang->GetLanguage() == lang->GetLCIDDefault() ? 0 : 1;
}

void cfgService::setDescription(int description)
{
    setToken("startdesc", description, kDescription, OutOfTable::Removes);
}

int cfgService::getHumidityOption()
{
    return tokenValue("cchumidity", kHumidity, 0);
}

void cfgService::setHumidityOption(int option)
{
    setToken("cchumidity", option, kHumidity, OutOfTable::Unchanged);
}

int cfgService::getSelectionOption()
{
    if (getWidgetType() != 0)
        return 0;
    return tokenValue("selday", kSelection, 0);
}

void cfgService::setSelectionOption(int option)
{
    setToken("selday", option, kSelection, OutOfTable::Unchanged);
}

// Read by the main thread and the reload threads alike, so it takes the lock too.
int cfgService::getCityPosition()
{
    return intForKey("citypos", 0);
}

void cfgService::setCityPosition(int position)
{
    setIntForKey("citypos", position);
}

int cfgService::getStatusBarStyle()
{
    return intForKey("statusbar", 0);
}

void cfgService::setStatusBarStyle(int style)
{
    setIntForKey("statusbar", style);
}

int cfgService::getHoursInTimeline()
{
    return intForKey("hrstimeline", 0) != 0 ? 1 : 0;
}

void cfgService::setHoursInTimeline(int hours)
{
    setIntForKey("hrstimeline", hours);
}

cfgService::Text cfgService::getLanguage()
{
    return textForKey("lang");
}

void cfgService::setLanguage(const Text& language)
{
    // The new choice is stored before the translator forgets its cache, so a
    // translation running in between cannot refill the cache in the old language.
    std::string before = m_pLang()->translateFrom("Current location");
    setTextForKey("lang", language);
    m_pLang()->resetCache();
    renameUnnamedFollowMe(before);
    postLanguageChanged();
}

// The follow-me location is called "Current location" in the interface
// language until a place names it; a name of the language left behind would
// stay on screen in that language.
void cfgService::renameUnnamedFollowMe(const std::string& previousName)
{
    std::string name = m_pLang()->translateFrom("Current location");
    std::lock_guard guard(m_pCfgAreaLock);
    auto location = m_locations.getLocation(m_locations.getCurrentLocationIndex());
    if (!location || name == previousName)
        return;
    auto stored = location->m_pName();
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
    if (zx::Locale::current().identifier().empty())
        return {};
    return nativeLanguageName(*language).value_or(zx::Locale::englishDisplayName(*language).value_or(*language));
}

std::optional<std::string> cfgService::nativeLanguageName(std::string_view code)
{
    struct Name {
        const char* code;
        const char* name;
    };
    // The languages of the translator's code table.
    static constexpr Name kNames[] = { { "en", "English" }, { "ru", "Русский" }, { "fr", "Français" }, { "zh", "中文" },
        { "de", "Deutsch" }, { "it", "Italiano" }, { "pt", "Português" }, { "ja", "日本語" }, { "es", "Español" },
        { "nl", "Nederlands" }, { "el", "Ελληνικά" }, { "ro", "Română" }, { "ko", "한국어" }, { "uk", "Українська" },
        { "hy", "Հայերեն" }, { "az", "Azərbaycan" }, { "kk", "Қазақ" }, { "be", "Беларуская" }, { "lv", "Latviešu" },
        { "lt", "Lietuvių" }, { "hu", "Magyar" }, { "pl", "Polski" }, { "sv", "Svenska" }, { "sk", "Slovenčina" },
        { "ka", "ქართული" }, { "ar", "العربية" }, { "fi", "Suomi" }, { "tr", "Türkçe" }, { "da", "Dansk" },
        { "fa", "فارسی" }, { "he", "עברית" }, { "cs", "Čeština" }, { "th", "ไทย" }, { "sr", "Српски" },
        { "bg", "Български" }, { "mn", "Монгол" }, { "hr", "Hrvatski" }, { "sq", "Shqip" }, { "ca", "Català" },
        { "no", "Norsk" } };
    for (const Name& name : kNames) {
        if (code == name.code)
            return std::string(name.name);
    }
    return std::nullopt;
}

cfgService::Text cfgService::getProxyUsername()
{
    return textForKey("proxyuser");
}

void cfgService::setProxyUsername(const Text& user)
{
    setTextForKey("proxyuser", user);
}

cfgService::Text cfgService::getProxyPassword()
{
    return textForKey("proxypass");
}

void cfgService::setProxyPassword(const Text& password)
{
    setTextForKey("proxypass", password);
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
    static constexpr int seconds[] = { 0, 59999940, 600, 1800, 3600, 14400, 28800, 43200, 86400, 180 };
    return update >= 0 && update <= 9 ? seconds[update] : 0;
}

std::string cfgService::iconset2Str(int iconset, ITextTranslator* pLang)
{
    static constexpr const char* names[] = { "Standard", "Symbols", "Photo" };
    if (iconset < 1 || iconset > 3)
        return "Default";
    std::string name = names[iconset - 1];
    return pLang ? pLang->translateFrom(name) : name;
}
