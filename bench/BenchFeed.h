#pragma once

// Forecasts made up for the benchmarks that draw the main screen's pages,
// and a feed service that answers nothing, so the pages show those.

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "screen-parts/clockFeedService.h"

#include "platform/base/Calendar.h"
#include "platform/base/Format.h"

#include <functional>
#include <memory>
#include <string>

namespace benchfeed {

// 24 hours from now, each with the icon for its index.
inline void addHours(const std::shared_ptr<cityCode>& forecast, zx::Date now, const std::function<int(int)>& icon)
{
    for (int i = 0; i < 24; ++i) {
        auto hour = std::make_shared<cityDay>(forecast);
        hour->setType(cityCode::kHour);
        hour->setM_dt(now.addingTimeInterval(i * 3600.0));
        hour->setM_hi(12 + i % 7);
        hour->setM_icon(icon(i));
        forecast->addDay(hour);
    }
}

// The forecast as the feed's answer, fetched now.
inline std::unique_ptr<feedInfo> feedOf(const std::shared_ptr<cityCode>& forecast, zx::Date now)
{
    auto info = std::make_unique<feedInfo>();
    info->setM_pCityCode(forecast);
    zx::PlistDict index;
    index["time"] = zx::PlistValue(zx::format("%f", now.timeIntervalSince1970()));
    info->setM_info(index);
    return info;
}

// 15 days from today's midnight, each with the icon for its index.
inline void addDays(const std::shared_ptr<cityCode>& forecast, zx::Date now, const std::function<int(int)>& icon)
{
    zx::Date midnight = zx::Calendar::current().startOfDay(now);
    for (int i = 0; i < 15; ++i) {
        auto day = std::make_shared<cityDay>(forecast);
        day->setType(cityCode::kDay);
        day->setM_dt(midnight.addingTimeInterval(i * 86400.0 + 7 * 3600));
        day->setM_hi(15 + (i * 5) % 11);
        day->setM_low(5 + (i * 3) % 7);
        day->setM_icon(icon(i));
        forecast->addDay(day);
    }
}

// A clock's forecast: the present conditions and 24 hours.
inline std::unique_ptr<feedInfo> clockFeed(
    zx::Date now, const std::string& code, int currentIcon, const std::function<int(int)>& hourIcon)
{
    auto forecast = std::make_shared<cityCode>(cityCode::Units {});
    forecast->setM_sLocCode(code);
    auto current = std::make_shared<cityDay>(forecast);
    current->setType(cityCode::kCurrent);
    current->setM_dt(now);
    current->setM_hi(18);
    current->setM_icon(currentIcon);
    forecast->addDay(current);
    addHours(forecast, now, hourIcon);
    return feedOf(forecast, now);
}

// Answers every request at once with the feed `make` makes.
class FixedFeed final : public clockFeedService {
public:
    explicit FixedFeed(std::function<std::unique_ptr<feedInfo>()> make)
        : m_make(std::move(make))
    { }
    int checkLocation(const Text&) override { return 0; }
    std::unique_ptr<feedInfo> requestService(const Text&, int, int) override { return m_make(); }
    int getLastErrorCode() const override { return 0; }
    std::string getLastErrorString() const override { return {}; }

private:
    std::function<std::unique_ptr<feedInfo>()> m_make;
};

// Answers every request with nothing, at once.
class NoFeed final : public clockFeedService {
public:
    int checkLocation(const Text&) override { return 0; }
    std::unique_ptr<feedInfo> requestService(const Text&, int, int) override { return nullptr; }
    int getLastErrorCode() const override { return 0; }
    std::string getLastErrorString() const override { return {}; }
};

}
