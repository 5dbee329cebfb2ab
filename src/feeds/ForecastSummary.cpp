/*
 * Turns the forecasts of the saved locations into plain text for a console, and the current
 * conditions into a single line. print gathers the locations, refreshes the device position if one
 * of them follows it, then writes each location's description and counts the outcome.
 * describeLocation does the request and builds the header with the feed's source and age, leaving
 * the current and hourly lines to describeForecast. Failures come back as text with a false flag,
 * so one location without a forecast does not stop the rest.
 */
#include "feeds/ForecastSummary.h"

#include "feeds/FeedAge.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"
#include "i18n/Translated.h"

#include "settings/cfgService.h"
#include "settings/sLocation.h"
#include "settings/unitCodes.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"

#include <algorithm>
#include <cmath>

namespace {

// "12°"; nothing for the feed's unknown mark.
std::optional<std::string> degreesText(double value)
{
    // NaN needs its own test, since comparing it with 1000 is false and it would go on to lround.
    if (std::isnan(value) || std::fabs(value) > 1000)
        return std::nullopt;
    // Halves round away from zero: 11.5 gives "12°" and -11.5 gives "-12°".
    return zx::format("%ld°", std::lround(value));
}

std::string temperatureText(double value, int32_t units)
{
    // The value is not converted here; units only picks the letter, and anything but Fahrenheit
    // reads as C.
    auto degrees = degreesText(value);
    return degrees ? *degrees + (units == etuFahrenheit ? "F" : "C") : "--";
}

// The feed's unknown mark (or anything no percentage can be) is no chance to print.
std::string percentText(int32_t value)
{
    if (value < 0 || value > 100)
        return "--";
    return zx::format("%d%%", value);
}

// "14:00" or "2:00 PM" of an item's time (already moved to the location's
// wall clock), as the interface language writes a time.
std::string hourText(const cityCode& forecast, const cityDay& item)
{
    if (!item.m_dt())
        return "--:--";
    return forecast.localTimeFormatters().display->stringFromDate(*item.m_dt());
}

std::string description(const cityDay& item)
{
    std::string text = item.getM_text();
    return text.empty() ? item.getShortText() : text;
}

// Where the forecast shown comes from, and how old it is.
std::string summarySourceText(const weatherService& service, feedInfo& result)
{
    auto time = result.getFeedTime();
    // A feed without a time counts as zero seconds old, which the Summary style words as "updated
    // now".
    std::string age
        = FeedAge::text(time ? zx::Clock::timeNow() - time->timeIntervalSince1970() : 0, FeedAge::Style::Summary);
    // Tested before the error code, so a copy shown while an answer is pending is reported that
    // way whatever the last error was.
    if (result.m_FeedLoadResult() & feedInfo::kAnswerPending)
        return zx::format(translated("stored copy, %@; the service is still preparing a new forecast"), age);
    int32_t code = service.getLastErrorCode();
    if (code == 0)
        return age;
    // The transport's own errors are negative; the service's answers that
    // were no use have codes of their own.
    const char* why = code < 0 ? "stored copy, %@; the service is unreachable: %@"
                               : "stored copy, %@; the service's answer was no use: %@";
    return zx::format(translated(why), age, service.getLastErrorString());
}

} // namespace

std::vector<std::shared_ptr<sLocation>> ForecastSummary::locationsToShow()
{
    auto store = cfgService::sharedCfgService();
    store->loadPrefs();
    std::vector<std::shared_ptr<sLocation>> list;
    for (int i = 0; i < store->count(); ++i) {
        if (auto location = store->getLocation(i))
            list.push_back(location);
    }
    // With nothing saved, the default location is shown instead of an empty printout.
    if (list.empty())
        list.push_back(sLocation::init(kDefaultLocationCode, kDefaultLocationName));
    return list;
}

std::string ForecastSummary::describeForecast(const cityCode& forecast, int hours)
{
    std::string text;
    int32_t units = forecast.m_eTempUnits();
    // Missing current conditions cost only this line; the hours below are still printed.
    if (auto now = forecast.getDay(0, cityCode::kCurrent)) {
        std::string wind = zx::format(
            translated("%@, wind %@ %@"), description(*now), now->getWindSpeedText(), now->getWindDirectionText());
        text += zx::format("  %@      %@  %@\n", translated("Now"), temperatureText(now->getHi(), units), wind);
    } else {
        text += "  " + translated("No current conditions in the feed") + "\n";
    }
    // Asking for 12 hours of a feed that holds 8 prints 8, and a zero or negative request prints
    // none.
    int count = std::min(hours, static_cast<int>(forecast.getDayNumber(cityCode::kHour)));
    for (int i = 0; i < count; ++i) {
        auto hour = forecast.getDay(i, cityCode::kHour);
        // The first missing hour ends the list, so the printed hours have no gap between them.
        if (!hour)
            break;
        std::string rain
            = zx::format(translated("%@, precipitation %@"), description(*hour), percentText(hour->m_iPpcp()));
        text += zx::format("  %@    %@  %@\n", hourText(forecast, *hour), temperatureText(hour->getHi(), units), rain);
    }
    return text;
}

std::string ForecastSummary::currentConditions(const cityCode& forecast)
{
    auto now = forecast.getDay(0, cityCode::kCurrent);
    if (!now)
        return {};
    std::string text = degreesText(now->getHi()).value_or(std::string());
    std::string sky = description(*now);
    // The comma needs both parts: 11.6 with "Cloudy" gives "12°, Cloudy", while either one alone
    // stands without it.
    if (!text.empty() && !sky.empty())
        text += ", ";
    return text + sky;
}

std::optional<std::string> ForecastSummary::storedConditions(const sLocation& location)
{
    weatherService service;
    int expiry = cfgService::sharedCfgService()->getUpdate();
    auto stored = service.requestServiceEx(location, weatherService::kOptionStored, expiry);
    if (!stored || !stored->m_pCityCode() || !stored->m_pCityCode()->holdsWeather())
        return std::nullopt;
    std::string text = currentConditions(*stored->m_pCityCode());
    // A feed can hold weather and still lack current conditions; the caller then gets nullopt, not
    // an empty text.
    if (text.empty())
        return std::nullopt;
    return text;
}

ForecastSummary::Description ForecastSummary::describeLocation(const sLocation& location, int hours)
{
    std::string name = location.m_pName().value_or(location.m_pCode().value_or("?"));
    std::string header = zx::format("%@ (%@)", name, location.m_pCode().value_or(""));
    auto store = cfgService::sharedCfgService();
    std::optional<zx::Location> position;
    bool followsDevice = cfgService::isFollowByLocation(location.m_pCode());
    if (followsDevice) {
        position = store->getLastKnownLocationRetained();
        // A location that follows the device is given up before any request when no position is
        // known, and counts as missing.
        if (!position)
            return { header + ": " + translated(kPositionUnknown) + "\n", false };
    }
    weatherService service;
    int expiry = store->getUpdate();
    auto result = service.requestServiceEx(location, 0, expiry);
    if (!result || !result->m_pCityCode() || !result->m_pCityCode()->holdsWeather()) {
        std::string error = service.getLastErrorString();
        // The service's own error text comes first; the pending note fills in only when there is
        // none.
        if (error.empty() && result && (result->m_FeedLoadResult() & feedInfo::kAnswerPending))
            error = translated("the service is still preparing it");
        std::string missing = translated("no forecast") + (error.empty() ? std::string() : " (" + error + ")");
        return { header + ": " + missing + "\n", false };
    }
    std::string source = summarySourceText(service, *result);
    // Replaces the header made above, adding the coordinates to four decimals; the saved name
    // stays when the feed names no place.
    if (position) {
        // The place is the one the service found at the position.
        auto place = result->m_pCityCode()->getPlaceNameAndState().first;
        header = zx::format(translated("%@ (%@ at %@, %@)"), place && !place->empty() ? *place : name,
            location.m_pCode().value_or(""), languageLocale::decimal(position->coordinate().latitude, 4),
            languageLocale::decimal(position->coordinate().longitude, 4));
    }
    return { header + " - " + source + "\n" + describeForecast(*result->m_pCityCode(), hours), true };
}

std::string ForecastSummary::describe(const sLocation& location, int hours)
{
    return describeLocation(location, hours).text;
}

ForecastSummary::Printed ForecastSummary::print(std::FILE* out, int hours, const PositionFinder& findPosition)
{
    Printed printed;
    auto locations = locationsToShow();
    // The finder is called at most once, and only if some location follows the device. This must
    // come before the loop, because describeLocation reads the position from the store.
    bool followMe = std::any_of(locations.begin(), locations.end(),
        [](const auto& location) { return cfgService::isFollowByLocation(location->m_pCode()); });
    if (followMe && findPosition) {
        // When the finder has no answer, the last known position stays in the store and is used
        // instead.
        if (auto position = findPosition())
            cfgService::sharedCfgService()->setLastKnownLocation(position);
    }
    // Taken after locationsToShow has loaded the settings, and written ahead of the first
    // location.
    if (auto notice = cfgService::sharedCfgService()->takeLoadNotice()) {
        std::fputs(notice->c_str(), out);
        std::fputs("\n\n", out);
    }
    for (const auto& location : locations) {
        auto description = describeLocation(*location, hours);
        // Each location adds to exactly one of the two counters, so together they give the number
        // of locations listed.
        ++(description.showsForecast ? printed.shown : printed.missing);
        std::fputs(description.text.c_str(), out);
        std::fputs("\n", out);
    }
    return printed;
}
