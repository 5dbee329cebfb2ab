#include "settings/cfgService.h"

#include "settings/cfgText.h"

#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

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
    return intAtKey(Setting::ClockMode, key);
}

void cfgService::setClockModeRaw(int mode, const std::string& key)
{
    setIntAtKey(Setting::ClockMode, key, mode);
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

double cfgService::getMagnitude()
{
    return intSetting(Setting::MagnitudeTenths) / 10.0;
}

void cfgService::setMagnitude(double magnitude)
{
    setIntSetting(Setting::MagnitudeTenths, static_cast<std::int32_t>(magnitude * 10));
}

double cfgService::getMagnitudeMap()
{
    // Without a choice of its own the map filters as the list does.
    auto tenths = storedIntSetting(Setting::MagnitudeMapTenths);
    return tenths ? *tenths / 10.0 : getMagnitude();
}

void cfgService::setMagnitudeMap(double magnitude)
{
    setIntSetting(Setting::MagnitudeMapTenths, static_cast<std::int32_t>(magnitude * 10));
}

double cfgService::getDistance()
{
    return intSetting(Setting::Distance);
}

void cfgService::setDistance(double distance)
{
    setIntSetting(Setting::Distance, static_cast<std::int32_t>(distance));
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
