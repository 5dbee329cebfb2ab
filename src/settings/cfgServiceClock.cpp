#include "settings/cfgService.h"

#include "settings/cfgText.h"

#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

using cfgText::Token;

constexpr Token kClockModes[] = { { -1, "unk" }, { 0, "temp" }, { 1, "wc" }, { 2, "ppcp" }, { 3, "uv" }, { 4, "wind" },
    { 5, "geo" }, { 6, "ppcpamount" }, { 7, "hum" }, { 8, "dewp" } };
constexpr Token kTimeFormat[] = { { 0, "ectauto" }, { 1, "ect12" }, { 2, "ect24" } };
constexpr Token kEQSortMode[] = { { 0, "time" }, { 1, "mag" }, { 2, "dst" }, { 3, "name" } };

constexpr double kDefaultMagnitude = 2.1;
constexpr double kDefaultDistance = 15000.0;
constexpr int kFeedWithoutQuakes = 1;
constexpr int kFeedWithoutTides = 128;

std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool containsIgnoringCase(const std::string& text, const std::string& part)
{
    return !part.empty() && lowercase(text).find(lowercase(part)) != std::string::npos;
}

// One formatter for the whole process, in the locale that was current when it
// was first needed and with its short time style. Made once, then only read.
cfgService::TimeStyleFacts localeTimeStyleFacts()
{
    static const zx::DateFormatter formatter = [] {
        zx::DateFormatter shortTime;
        shortTime.setTimeStyle(zx::DateFormatter::Style::Short);
        return shortTime;
    }();
    return { formatter.stringFromDate(zx::Date::now()), formatter.amSymbol(), formatter.pmSymbol() };
}

std::mutex& timeStyleProbeLock()
{
    static std::mutex lock;
    return lock;
}

std::function<cfgService::TimeStyleFacts()>& timeStyleProbe()
{
    static std::function<cfgService::TimeStyleFacts()> probe;
    return probe;
}

cfgService::TimeStyleFacts currentTimeStyleFacts()
{
    std::function<cfgService::TimeStyleFacts()> probe;
    {
        std::lock_guard guard(timeStyleProbeLock());
        probe = timeStyleProbe();
    }
    if (probe)
        return probe();
    return localeTimeStyleFacts();
}

} // namespace

int cfgService::getClockModeRaw(const std::string& key)
{
    return tokenValue(key, kClockModes, 0);
}

void cfgService::setClockModeRaw(int mode, const std::string& key)
{
    setToken(key, mode, kClockModes, OutOfTable::Unchanged);
}

int cfgService::getClockMode()
{
    return getClockModeRaw("clockmode");
}
void cfgService::setClockMode(int mode)
{
    setClockModeRaw(mode, "clockmode");
}
int cfgService::get2ClockMode()
{
    return getClockModeRaw("clockmode2");
}
void cfgService::set2ClockMode(int mode)
{
    setClockModeRaw(mode, "clockmode2");
}
int cfgService::getClockModeWidget()
{
    return getClockModeRaw("clockmodeWidget");
}
void cfgService::setClockModeWidget(int mode)
{
    setClockModeRaw(mode, "clockmodeWidget");
}
int cfgService::get2ClockModeWidget()
{
    return getClockModeRaw("clockmode2Widget");
}
void cfgService::set2ClockModeWidget(int mode)
{
    setClockModeRaw(mode, "clockmode2Widget");
}

int cfgService::getClockPreventSleep()
{
    return intForKey("clocksleep", 0);
}

void cfgService::setClockPreventSleep(int prevent)
{
    setIntForKey("clocksleep", prevent);
}

int cfgService::getClockTimeFormat()
{
    return tokenValue("clocktime", kTimeFormat, 0);
}

void cfgService::setClockTimeFormat(int format)
{
    setToken("clocktime", format, kTimeFormat, OutOfTable::Unchanged);
}

int cfgService::getClockTimeFormatExact()
{
    int stored = getClockTimeFormat();
    if (stored == 1 || stored == 2)
        return stored;
    TimeStyleFacts facts = currentTimeStyleFacts();
    if (containsIgnoringCase(facts.formattedNow, "AM") || containsIgnoringCase(facts.formattedNow, "PM"))
        return 1;
    if (facts.amSymbol.empty() || facts.pmSymbol.empty())
        return 2;
    if (containsIgnoringCase(facts.formattedNow, facts.amSymbol)
        || containsIgnoringCase(facts.formattedNow, facts.pmSymbol))
        return 1;
    return 2;
}

void cfgService::setTimeStyleProbe(std::function<TimeStyleFacts()> probe)
{
    std::lock_guard guard(timeStyleProbeLock());
    timeStyleProbe() = std::move(probe);
}

int cfgService::getEQSortMode()
{
    return tokenValue("eqsortmode", kEQSortMode, 0);
}

void cfgService::setEQSortMode(int mode)
{
    setToken("eqsortmode", mode, kEQSortMode, OutOfTable::Unchanged);
}

double cfgService::getMagnitude()
{
    auto lock = lockLoaded();
    Text text = rawText("magfilter");
    return text ? cfgText::intValue(*text) / 10.0 : kDefaultMagnitude;
}

void cfgService::setMagnitude(double magnitude)
{
    setIntForKey("magfilter", static_cast<std::int32_t>(magnitude * 10));
}

double cfgService::getMagnitudeMap()
{
    auto lock = lockLoaded();
    Text text = rawText("magfiltermap");
    return text ? cfgText::intValue(*text) / 10.0 : getMagnitude();
}

void cfgService::setMagnitudeMap(double magnitude)
{
    setIntForKey("magfiltermap", static_cast<std::int32_t>(magnitude * 10));
}

double cfgService::getDistance()
{
    auto lock = lockLoaded();
    Text text = rawText("dstfilter");
    return text ? cfgText::intValue(*text) : kDefaultDistance;
}

void cfgService::setDistance(double distance)
{
    setIntForKey("dstfilter", static_cast<std::int32_t>(distance));
}

int cfgService::getEQMap()
{
    return intForKey("eqmap", 0);
}

void cfgService::setEQMap(int map)
{
    setIntForKey("eqmap", map);
}

bool cfgService::getEQEnabled()
{
    return intForKey("eqenabled", 1) != 0;
}

void cfgService::setEQEnabled(bool enabled)
{
    setIntForKey("eqenabled", enabled ? 1 : 0);
}

int cfgService::getFeedDisableOptions()
{
    int options = 0;
    if (!getEQEnabled())
        options |= kFeedWithoutQuakes;
    if (getTideDisableOptions() != 0)
        options |= kFeedWithoutTides;
    return options;
}

std::string cfgService::clockMode2Str(int mode, ITextTranslator* pLang)
{
    static constexpr const char* names[] = { "Temperature", "Feels like", "Chance precipitation", "UV", "Wind",
        "Geomagnetic", "Precipitation amounts", "Humidity", "Dew point" };
    if (mode < 0 || mode > 8)
        return "Default";
    std::string name = names[mode];
    return pLang ? pLang->translateFrom(name) : name;
}
