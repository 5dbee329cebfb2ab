#include "feeds/ForecastSummary.h"

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"

#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"

#include <cmath>
#include <ctime>

namespace {

std::string temperatureText(double value, int32_t units)
{
    if (std::isnan(value) || std::fabs(value) > 1000)
        return "--";
    return zx::format("%ld°%@", std::lround(value), units == 2 ? "F" : "C");
}

// "14:00" of an item's time (already moved to the location's wall clock).
std::string hourText(const cityDay& item)
{
    if (!item.m_dt())
        return "--:--";
    auto t = static_cast<time_t>(std::floor(item.m_dt()->timeIntervalSince1970()));
    std::tm tm {};
    localtime_r(&t, &tm);
    return zx::format("%02d:%02d", tm.tm_hour, tm.tm_min);
}

std::string description(const cityDay& item)
{
    std::string text = item.getM_text();
    return text.empty() ? item.getShortText() : text;
}

std::string ageText(double seconds)
{
    if (seconds < 20)
        return "now";
    if (seconds < 3600)
        return zx::format("%d minutes ago", static_cast<int>(seconds / 60));
    return zx::format("%d hours ago", static_cast<int>(seconds / 3600));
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
    if (list.empty())
        list.push_back(sLocation::init(kDefaultLocationCode, kDefaultLocationName));
    return list;
}

std::string ForecastSummary::describeForecast(const cityCode& forecast, int hours)
{
    std::string text;
    int32_t units = forecast.m_eTempUnits();
    if (auto now = forecast.getDay(0, cityCode::kCurrent)) {
        text += zx::format("  Now      %@  %@, wind %@ %@\n", temperatureText(now->getHi(), units), description(*now),
            now->getWindSpeedText(), now->getWindDirectionText());
    } else {
        text += "  No current conditions in the feed\n";
    }
    int count = std::min(hours, static_cast<int>(forecast.getDayNumber(cityCode::kHour)));
    for (int i = 0; i < count; ++i) {
        auto hour = forecast.getDay(i, cityCode::kHour);
        if (!hour)
            break;
        text += zx::format("  %@    %@  %@, precipitation %d%%\n", hourText(*hour),
            temperatureText(hour->getHi(), units), description(*hour), hour->m_iPpcp());
    }
    return text;
}

std::string ForecastSummary::describe(const sLocation& location, int hours)
{
    std::string name = location.m_pName().value_or(location.m_pCode().value_or("?"));
    std::string header = zx::format("%@ (%@)", name, location.m_pCode().value_or(""));
    weatherService service;
    int expiry = cfgService::sharedCfgService()->getUpdate();
    auto result = service.requestServiceEx(location, 0, expiry);
    if (!result || !result->m_pCityCode()) {
        std::string error = service.getLastErrorString();
        return header + ": no forecast" + (error.empty() ? std::string() : " (" + error + ")") + "\n";
    }
    std::string source;
    auto time = result->getFeedTime();
    double age = time ? zx::Clock::timeNow() - time->timeIntervalSince1970() : 0;
    if (service.getLastErrorCode() != 0)
        source = zx::format(
            "stored copy of %@, the service is unreachable: %@", ageText(age), service.getLastErrorString());
    else
        source = zx::format("updated %@", ageText(age));
    return header + " - " + source + "\n" + describeForecast(*result->m_pCityCode(), hours);
}

int ForecastSummary::print(std::FILE* out, int hours)
{
    int missing = 0;
    auto locations = locationsToShow();
    if (auto notice = cfgService::sharedCfgService()->takeLoadNotice()) {
        std::fputs(notice->c_str(), out);
        std::fputs("\n\n", out);
    }
    for (const auto& location : locations) {
        std::string text = describe(*location, hours);
        if (text.find(": no forecast") != std::string::npos)
            ++missing;
        std::fputs(text.c_str(), out);
        std::fputs("\n", out);
    }
    return missing;
}
