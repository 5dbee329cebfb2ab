// The day strip of a forecast fetched over HTTP from the sample service shows
// the location's days: "Today" is the location's calendar day with its values,
// whatever the device's zone and whether the location is behind or ahead of it.
#include "forecast/forecastCtrl.h"

#include "forecast/ForecastTestSupport.h"
#include "sample-service/SampleService.h"

#include "feeds/PageReloaderTestSupport.h"
#include "feeds/weatherService.h"
#include "screen-parts/weatherServiceFeed.h"

#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cstdlib>

namespace {

class StripLocationDayTest : public ForecastTest {
protected:
    void SetUp() override
    {
        ForecastTest::SetUp();
        ASSERT_TRUE(m_service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()).c_str(), 1);
        weatherService::resetCountersForTesting();
        useHooks<forecastCtrl::Hooks>([](forecastCtrl::Hooks& hooks) {
            hooks.serviceFactory = [] { return std::make_unique<weatherServiceFeed>(); };
        });
    }
    void TearDown() override
    {
        waitForPageReloads();
        m_service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
        ForecastTest::TearDown();
    }

    static void clearStoredFeeds()
    {
        for (const auto& name : zx::FileUtil::listFolder(zx::Paths::documents())) {
            if (name != "zxclockprefs.plist")
                zx::FileUtil::removeTree(zx::FileUtil::join(zx::Paths::documents(), name));
        }
    }

    zx::SampleService m_service;
};

TEST_F(StripLocationDayTest, TodayIsTheLocationsDay)
{
    struct Case {
        const char* what;
        int deviceOffset;
        const char* code;
        const char* utc; // the moment, "yyyy-MM-dd HH:mm" in UTC
        int today; // the location's day of December 2026
        const char* next;
    };
    const Case cases[] = {
        { "New York in the evening, device in UTC", 0, "USNY0996", "2026-12-15 01:00", 14, "Tue 15" },
        { "New York at noon, device in UTC", 0, "USNY0996", "2026-12-15 17:00", 15, "Wed 16" },
        { "Tokyo in the morning, device in New York", -5 * 3600, "JAXX0085", "2026-12-15 01:00", 15, "Wed 16" },
    };
    zx::DateFormatter utc("yyyy-MM-dd HH:mm", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zx::TimeZone::setLocalOverride(zx::TimeZone::fixed(c.deviceOffset));
        zx::Date moment = *utc.dateFromString(c.utc);
        setNow(moment);
        m_service.setFixedTime(moment.timeIntervalSince1970());
        clearStoredFeeds();
        StatusRecorder log;
        auto host = zx::View::create({ 0, 0, 375, 667 });
        auto page = forecastCtrl::create({ 0, 0, 375, 667 }, 0, std::string(c.code), std::string(c.code),
            cfgService::sharedCfgService(), std::nullopt, 0);
        page->setStatusDelegate(&log);
        host->addSubview(page);
        page->reloadDataBack();
        ASSERT_TRUE(zx::RunLoop::main().runUntil(
            [&] { return std::count(log.statuses.begin(), log.statuses.end(), 3) > 0; }, 20));
        ctrlDays* strip = page->m_pDaysCtrl();
        ASSERT_GE(strip->itemCount(), 3);
        EXPECT_EQ(strip->getItemAt(0)->dateLabel()->text(), "Now");
        ctrlItem* today = strip->getItemAt(1);
        EXPECT_EQ(today->dateLabel()->text(), "Today");
        ASSERT_TRUE(today->m_pDate());
        // The tile holds the feed's item for that day: its date, on the
        // calendar the feed's days are read in, is the location's day.
        EXPECT_EQ(zx::Calendar::current().components(*today->m_pDate()).day, c.today);
        EXPECT_EQ(strip->getItemAt(2)->dateLabel()->text(), c.next);

        page->removeFromSuperview();
        EXPECT_TRUE(zx::RunLoop::main().runUntil([&] { return page.use_count() == 1; }, 10));
        page->setStatusDelegate(nullptr);
        strip->stopTimer();
    }
}

} // namespace
