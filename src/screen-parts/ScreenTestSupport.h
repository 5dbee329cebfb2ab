/*
 * A test fixture that brings process-wide state to known values before each test, with static
 * builders for model data. SetUp writes the home, device, application, language and clock
 * settings; TearDown resets the widget type, application and device, while the time zone and clock
 * last as long as the fixture object. hourlyForecast builds its entries through addItem, and
 * feedFor wraps a finished forecast as a feed. A subclass with its own SetUp or TearDown must call
 * these too.
 */
#pragma once

// Shared pieces of the screens' tests: a settings home of their own (the
// clock's, which the forecast pages' tests have always shared), a fixed phone
// screen, an active application, a manual clock in a fixed time zone, and
// forecasts built in code through the model's setters.

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageTestSupport.h"
#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Format.h"
#include "platform/base/TimeZone.h"
#include "platform/foundation/TestHome.h"
#include "platform/gfx/ImageAssets.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

inline void useScreenTestHome()
{
    zx::useProgramTestHome("zx-clock");
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home is chosen before any setting is written, so that the values below land in the
        // tests' own home.
        useScreenTestHome();
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4_7));
        zx::Application::shared().resetForTesting();
        // Must follow the reset: with the application widget type, UIAnimatedImage creates icons
        // only while the application is active.
        zx::Application::shared().dispatchDidBecomeActive();
        ::useLanguage("en-US", "en_US");
        auto cfg = cfgService::sharedCfgService();
        cfg->setClockMode(0);
        cfg->set2ClockMode(0);
        cfg->setIconset(3);
        cfg->setClockTimeFormat(2);
    }

    void TearDown() override
    {
        // SetUp does not set the widget type, so a test that changed it relies on this line to
        // protect the next one.
        cfgService::setWidgetType(ewtApplication);
        zx::Application::shared().resetForTesting();
        zx::DeviceProfile::setCurrent(std::nullopt);
    }

    // Local wall-clock time on 2026-06-15 in the test's zone.
    static zx::Date at(int hour, int minute, int day = 15)
    {
        // Static, yet it depends on the zone that m_zone installs, so call it while a fixture
        // exists.
        return zx::Calendar::current().date(2026, 6, day, hour, minute, 0);
    }

    void setNow(zx::Date date) { m_clock.clock().set(date.timeIntervalSince1970()); }

    // A forecast of 24 hourly items from the hour of `first` (a provider-2
    // code), with temperatures 10, 11, ... and chances 0, 10, 20, ...
    static std::shared_ptr<cityCode> hourlyForecast(zx::Date first, int hours = 24, int provider = 2)
    {
        auto forecast = std::make_shared<cityCode>(cityCode::Units {});
        // Any provider other than 2 gets the second code; the provider number itself is not
        // stored.
        forecast->setM_sLocCode(provider == 2 ? std::string("2643743") : std::string("10001"));
        forecast->setM_sLocName(std::string("Fixture Town"));
        for (int i = 0; i < hours; ++i) {
            auto item = addItem(forecast, cityCode::kHour);
            item->setM_dt(first.addingTimeInterval(i * 3600.0));
            item->setM_hi(10 + i);
            item->setM_windchill(10 + i);
            // Runs from 0 to 100 and starts again: hour 10 gives 100, hour 11 gives 0.
            item->setM_iPpcp((i * 10) % 110);
            item->setM_iUv(i % 12);
            item->setM_iHmid(40 + i);
            item->setM_dewpoint(2 + i);
            item->setM_precipitationAmount(i * 0.5);
            item->setM_dWindSpeed(10 + i);
            // Degrees and compass text both repeat every 8 hours and stay in step: hour 3 gives
            // 135 and SE, hour 8 gives 0 and N again.
            item->setM_iWindDirection((i * 45) % 360);
            static const char* const compass[8] = { "N", "NE", "E", "SE", "S", "SW", "W", "NW" };
            item->setM_strWindText(std::string(compass[i % 8]));
            item->setM_icon(i % 2 ? 32 : 26);
            item->setM_text(std::string(i % 2 ? "Sunny" : "Cloudy"));
        }
        return forecast;
    }

    static std::shared_ptr<cityDay> addItem(const std::shared_ptr<cityCode>& forecast, int32_t type)
    {
        auto item = std::make_shared<cityDay>(forecast);
        item->setType(type);
        // The item goes in still empty and callers fill it through the returned pointer, so the
        // forecast has to hold this same object.
        forecast->addDay(item);
        return item;
    }

    static std::unique_ptr<feedInfo> feedFor(std::shared_ptr<cityCode> forecast, double feedTime, int expireCode = 2)
    {
        auto info = std::make_unique<feedInfo>();
        info->setM_pCityCode(std::move(forecast));
        zx::PlistDict index;
        // The time is stored as text: 1000 becomes "1000.000000".
        index["time"] = zx::PlistValue(zx::format("%f", feedTime));
        info->setM_info(index);
        info->setExpireTime(expireCode);
        return info;
    }

    // Both members are set up before SetUp runs and undone after TearDown, the clock before the
    // zone.
    zx::ScopedTimeZone m_zone { zx::TimeZone::fixed(3600) };
    zx::ScopedManualClock m_clock;
};
