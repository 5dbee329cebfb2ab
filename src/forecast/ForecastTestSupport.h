#pragma once

// Shared pieces of the forecast-page tests: the screens' settings home,
// phone screen, manual clock and time zone, plus forecasts of days, hours,
// alerts and archives built in code through the model's setters.

#include "screen-parts/ScreenTestSupport.h"
#include "screen-parts/clockStatusNotify.h"

#include "forecast/ctrlDays.h"
#include "forecast/forecastCtrl.h"
#include "screen-parts/ctrlItem.h"

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"

#include "platform/runtime/AppContext.h"

#include <memory>
#include <string>
#include <vector>

// A language the render tests show the pages in.
struct RenderLanguage {
    const char* code;
    const char* locale;
};

// A screen the render tests lay the pages out for; the name goes into the
// test's and the pictures' names.
struct RenderDevice {
    zx::DeviceProfile::ScreenClass screen;
    const char* name;
};

class StatusRecorder : public clockStatusNotify {
public:
    void statusChanged(int status, const Text& text) override
    {
        statuses.push_back(status);
        texts.push_back(text.value_or("<none>"));
    }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text& name, const Text&) override
    {
        names.push_back(name.value_or("<none>"));
    }
    void updateCurrentLocationRequest(const Text&) override { ++positionRequests; }
    void showInfo(int) override { }
    void showNextView(int) override { }

    std::vector<int> statuses;
    std::vector<std::string> texts;
    std::vector<std::string> names;
    int positionRequests { 0 };
};

class ForecastTest : public ScreenTest {
protected:
    void TearDown() override
    {
        m_context.reset();
        ScreenTest::TearDown();
    }

    // The pages' hooks changed by `change` until the test ends (the program's
    // context with the test's stand-ins).
    template<class Hooks, class Change> void useHooks(Change change)
    {
        m_context.emplace(zx::AppContext::amended<Hooks>(std::move(change)));
    }
    template<class Change> void useContext(Change change)
    {
        m_context.emplace(zx::AppContext::amended(std::move(change)));
    }

    // A forecast (provider 1) with current conditions at `now` when asked,
    // `days` day items from the day of `now` (highs 20, 21, ...; lows 10,
    // 11, ...) and `hours` hourly items from the hour of `now`.
    static std::shared_ptr<cityCode> weekForecast(zx::Date now, int days = 7, int hours = 0, bool current = true)
    {
        auto forecast = std::make_shared<cityCode>(cityCode::Units {});
        forecast->setM_sLocCode(std::string("10001"));
        forecast->setM_sLocName(std::string("Fixture Town"));
        if (current) {
            auto item = addItem(forecast, cityCode::kCurrent);
            item->setM_dt(now);
            item->setM_hi(17.4);
            item->setM_icon(32);
            item->setM_text(std::string("Sunny"));
        }
        zx::Date midnight = zx::Calendar::current().startOfDay(now);
        for (int i = 0; i < days; ++i) {
            auto item = addItem(forecast, cityCode::kDay);
            item->setM_dt(midnight.addingTimeInterval(i * 86400.0 + 7 * 3600));
            item->setM_dt0(midnight.addingTimeInterval(i * 86400.0 + 7 * 3600));
            item->setM_hi(20 + i);
            item->setM_low(10 + i);
            item->setM_icon(i % 2 ? 26 : 32);
            item->setM_iPpcp(10 * i);
            item->setM_strSunr(std::string("06:1") + std::to_string(i) + " AM");
            item->setM_strSuns(std::string("08:4") + std::to_string(i) + " PM");
            item->setM_text(std::string("Clouds"));
        }
        zx::Date hour0 = zx::Date::fromTimeIntervalSince1970(std::floor(now.timeIntervalSince1970() / 3600) * 3600);
        for (int i = 0; i < hours; ++i) {
            auto item = addItem(forecast, cityCode::kHour);
            item->setM_dt(hour0.addingTimeInterval(i * 3600.0));
            item->setM_hi(5 + i);
            item->setM_icon(26);
        }
        return forecast;
    }

    // A watch or warning valid around every day of the fixture week.
    static std::shared_ptr<cityDay> addAlert(
        const std::shared_ptr<cityCode>& forecast, const std::string& type, zx::Date now, int32_t kind = 6)
    {
        auto alert = addItem(forecast, kind);
        alert->setM_strAlertType(type);
        alert->setM_strAlertText(type + " text");
        alert->setM_dtAlertBegin(now.addingTimeInterval(-86400));
        alert->setM_dtAlertDateBegin(now.addingTimeInterval(-10 * 86400));
        alert->setM_dtAlertEnd(now.addingTimeInterval(10 * 86400));
        return alert;
    }

    static std::shared_ptr<ctrlItem> tile(int mode = 0, int scheme = 0)
    {
        return ctrlItem::create({ 0, 0, 62, 176.5 }, 0, CTessalyLanguage::sharedLanguage(), mode, scheme);
    }

    std::optional<zx::AppContext::Scope> m_context;
};
