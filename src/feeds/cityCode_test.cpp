/*
 * Checks what a forecast answers about its items and its place: which item applies at a moment,
 * what the clock reads at the location, which provider and name are used, and which number goes on
 * the application icon. The clock is held at a fixed noon and moved by hand, so limits can be
 * tried to the second. The query tests put device and location on GMT, which makes location time
 * equal to the clock. The badge tests use the shared settings store and application, so their
 * set-up puts the values they need in place again.
 */
#include "feeds/FeedsTestSupport.h"

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"
#include "settings/sLocation.h"

#include "platform/base/Calendar.h"
#include "platform/runtime/Application.h"

namespace {

constexpr double kNoon = 1718020800.0; // 2024-06-10 12:00:00 GMT

class CityCodeTest : public FeedsTest {
protected:
    zx::ScopedManualClock m_clock { kNoon };
};

// What the device's clock shows for a moment.
std::string wallClock(zx::Date date)
{
    // The calendar is read at the call, so the text is in the zone then in force.
    auto c = zx::Calendar::current().components(date);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", c.hour, c.minute);
    return text;
}

TEST_F(CityCodeTest, LocationTimeReadsTheLocationsWallClock)
{
    struct Case {
        int32_t gmt;
        int32_t gmtMin;
        int deviceOffset;
        const char* deviceReads; // the location time on the device's clock
        const char* gmtReads; // the GMT0 form read in GMT
    };
    // Location time is a shifted moment, chosen so that the device's own calendar shows the
    // location's clock. In the first row 330 minutes give 12:00 + 5:30 = 17:30. The device adds
    // its own hour when reading, so the moment is noon + 19800 - 3600 seconds. The 5 hours alone
    // would give 17:00. An offset of 1440 minutes still counts, while 1441 minutes and 26 hours do
    // not.
    const Case cases[] = {
        { 5, 330, 3600, "17:30", "17:30" }, // the minute offset wins
        { -5, cityCode::kNoGMTMin, 3600, "07:00", "07:00" },
        { -5, cityCode::kNoGMTMin, -4 * 3600, "07:00", "07:00" },
        { 0, 1440, 0, "12:00", "12:00" }, // a whole day later, same clock reading
        { 26, 1441, 3600, "13:00", "12:00" }, // neither offset known: the moment itself
        { cityCode::kNoGMT, cityCode::kNoGMTMin, 3600, "13:00", "12:00" },
    };
    for (const auto& c : cases) {
        zx::ScopedTimeZone zone(zx::TimeZone::fixed(c.deviceOffset));
        auto forecast = makeForecast();
        forecast->setM_GMT(c.gmt);
        forecast->setM_GMTMin(c.gmtMin);
        EXPECT_EQ(wallClock(forecast->getLocationTime()), c.deviceReads) << c.gmt << " " << c.gmtMin;
        // The GMT0 form leaves the device's offset out, so it has to be read in GMT to show the
        // location's clock.
        zx::ScopedTimeZone gmt(zx::TimeZone::gmt());
        EXPECT_EQ(wallClock(forecast->getLocationTimeGMT0()), c.gmtReads) << c.gmt << " " << c.gmtMin;
    }
}

TEST_F(CityCodeTest, LocationTimeOfMissingAndGivenDates)
{
    zx::ScopedTimeZone zone(zx::TimeZone::fixed(3600));
    auto forecast = makeForecast();
    EXPECT_EQ(forecast->dateToLocationTime(std::nullopt, false), std::nullopt);
    EXPECT_EQ(forecast->getLocationTime(), zx::Date(kNoon));
    forecast->setM_GMT(2);
    // With true a missing date is taken as the reference date, and the device's hour is not
    // subtracted: 0 + 2 * 3600 = 7200.
    EXPECT_EQ(forecast->dateToLocationTime(std::nullopt, true), zx::Date::fromTimeIntervalSinceReferenceDate(7200));
    // The location's two hours are added and the device's one hour is taken off, which gives 4600.
    // gmt0ToLocationTime() below takes nothing off and gives 8200.
    EXPECT_EQ(forecast->dateToLocationTime(zx::Date(1000), false), zx::Date(1000 + 7200 - 3600));
    EXPECT_EQ(forecast->gmt0ToLocationTime(zx::Date(1000)), zx::Date(8200));
    EXPECT_EQ(forecast->gmt0ToLocationTime(std::nullopt), std::nullopt);
}

class CityCodeQueryTest : public CityCodeTest {
protected:
    void SetUp() override
    {
        CityCodeTest::SetUp();
        m_forecast = makeForecast();
        // With offset 0 on a GMT device nothing is shifted, so expected times can be written
        // straight from kNoon.
        m_forecast->setM_GMTMin(0);
    }

    zx::ScopedTimeZone m_zone { zx::TimeZone::gmt() };
    std::shared_ptr<cityCode> m_forecast;
};

TEST_F(CityCodeQueryTest, HourWindowClosesAnHourAfterItsTime)
{
    auto hour = addItem(m_forecast, cityCode::kHour);
    hour->setM_dt(zx::Date(kNoon + 2 * 3600)); // 14:00
    struct Case {
        double at;
        bool applies;
    };
    // The item still counts at 15:00 exactly and stops one second later. At noon it counts
    // although its time lies ahead.
    const Case cases[] = { { kNoon, true }, { kNoon + 3 * 3600, true }, { kNoon + 3 * 3600 + 1, false } };
    for (const auto& c : cases) {
        m_clock.clock().set(c.at);
        EXPECT_EQ(m_forecast->getDayNumber(cityCode::kHour), c.applies ? 1 : 0) << c.at - kNoon;
        EXPECT_EQ(m_forecast->getDay(0, cityCode::kHour), c.applies ? hour : nullptr);
    }
}

TEST_F(CityCodeQueryTest, DayWindowReachesIntoTheNextNight)
{
    // Noon of 10 June less 12 hours and a day is the midnight that begins 9 June.
    double previousMidnight = kNoon - 12 * 3600 - 86400;
    auto yesterday = addItem(m_forecast, cityCode::kDay);
    yesterday->setM_dt(zx::Date(previousMidnight + 3660)); // 01:01 of the previous day
    auto today = addItem(m_forecast, cityCode::kDay);
    today->setM_dt(zx::Date(previousMidnight + 86400 + 3660));

    // The 10th has begun, yet yesterday's item is still first. At 01:01:01, a day and a second
    // after its own time, it has dropped out and today's item moves up to index 0.
    m_clock.clock().set(previousMidnight + 86400 + 1800); // 00:30
    EXPECT_EQ(m_forecast->getDay(0, cityCode::kDay), yesterday);
    EXPECT_EQ(m_forecast->getDay(1, cityCode::kDay), today);
    m_clock.clock().set(previousMidnight + 86400 + 3661); // 01:01:01
    EXPECT_EQ(m_forecast->getDay(0, cityCode::kDay), today);
    EXPECT_EQ(m_forecast->getDayNumber(cityCode::kDay), 1);
}

TEST_F(CityCodeQueryTest, IndexesOutsideTheListAnswerNothing)
{
    auto a = addItem(m_forecast, cityCode::kEarthquakes);
    auto b = addItem(m_forecast, cityCode::kEarthquakes);
    EXPECT_EQ(m_forecast->getDay(-1, cityCode::kEarthquakes), nullptr);
    EXPECT_EQ(m_forecast->getDay(0, cityCode::kEarthquakes), a);
    EXPECT_EQ(m_forecast->getDay(1, cityCode::kEarthquakes), b);
    EXPECT_EQ(m_forecast->getDay(2, cityCode::kEarthquakes), nullptr);
    EXPECT_EQ(m_forecast->getDay(3, cityCode::kEarthquakes), nullptr);
    EXPECT_EQ(m_forecast->getObjectByType(cityCode::kEarthquakes, 1), b);
    EXPECT_EQ(m_forecast->getObjectByType(cityCode::kEarthquakes, 2), nullptr);
    EXPECT_EQ(m_forecast->getObjectByType(cityCode::kEarthquakes, -1), nullptr);
    EXPECT_EQ(m_forecast->countObjectsByType(cityCode::kEarthquakes), 2);
    EXPECT_EQ(m_forecast->countObjectsByType(cityCode::kTide), 0);
    // Without a date there is nothing to match, so the Ex forms find no item although two exist.
    EXPECT_EQ(m_forecast->getDayNumberEx(cityCode::kEarthquakes, std::nullopt, 0), 0);
    EXPECT_EQ(m_forecast->getDayEx(cityCode::kEarthquakes, std::nullopt, 0), nullptr);
}

TEST_F(CityCodeQueryTest, SeaTemperatureAnswersTheCurrentConditionsOfAnyAge)
{
    auto hour = addItem(m_forecast, cityCode::kHour);
    hour->setM_dt(zx::Date(kNoon));
    auto current = addItem(m_forecast, cityCode::kCurrent);
    current->setM_dt(zx::Date(kNoon - 3600));
    EXPECT_EQ(m_forecast->getDay(0, cityCode::kCurrent), current);
    // No item has this type: the request is answered with the current conditions, and getSST() of
    // the hour reaches the same item.
    EXPECT_EQ(m_forecast->getDay(0, cityCode::kSeaTemperature), current);
    EXPECT_EQ(hour->getSST(), current);

    current->setM_dt(zx::Date(kNoon - 5 * 3600)); // older than 4 hours
    // Five hours rule the item out as current conditions but not as the source of the sea
    // temperature.
    EXPECT_EQ(m_forecast->getDay(0, cityCode::kCurrent), nullptr);
    EXPECT_EQ(m_forecast->getDay(0, cityCode::kSeaTemperature), current);
    EXPECT_EQ(m_forecast->getDay(1, cityCode::kSeaTemperature), nullptr);
}

TEST_F(CityCodeQueryTest, WatchesAreMatchedOnlyByTheirOwnRules)
{
    auto watch = addItem(m_forecast, cityCode::kWatchWarning);
    watch->setM_dtAlertBegin(zx::Date(kNoon - 60));
    watch->setM_dtAlertEnd(zx::Date(kNoon + 60));
    watch->setM_dtAlertDateBegin(zx::Date(kNoon - 12 * 3600));
    // The watch is running at this moment, but getDayNumber() does not match watches. They are
    // found through checkDayEx().
    EXPECT_EQ(m_forecast->getDayNumber(cityCode::kWatchWarning), 0);
    auto now = zx::Date(kNoon);
    EXPECT_TRUE(m_forecast->checkDayEx(watch.get(), now, cityCode::kWatchWarning, 1));
    EXPECT_TRUE(m_forecast->checkDayEx(watch.get(), now, cityCode::kWatchWarning, 2));
    EXPECT_FALSE(m_forecast->checkDayEx(watch.get(), now, cityCode::kWatchWarning, 3));
    EXPECT_FALSE(m_forecast->checkDayEx(watch.get(), now, cityCode::kAlertDay, 1));
    // Mode 2 goes by the date passed in: the clock is still at noon, but the date is past the end.
    // Mode 1 below goes by the clock, so it fails once the clock has moved although the date
    // passed is still noon.
    EXPECT_FALSE(m_forecast->checkDayEx(watch.get(), zx::Date(kNoon + 61), cityCode::kWatchWarning, 2));
    m_clock.clock().set(kNoon + 61);
    EXPECT_FALSE(m_forecast->checkDayEx(watch.get(), now, cityCode::kWatchWarning, 1));
    watch->setM_dtAlertDateBegin(std::nullopt);
    EXPECT_FALSE(m_forecast->checkDayEx(watch.get(), now, cityCode::kWatchWarning, 2));
    EXPECT_FALSE(m_forecast->checkDayEx(nullptr, now, cityCode::kWatchWarning, 2));
}

TEST_F(CityCodeTest, ProviderIsSettledFromTheLocationCode)
{
    struct Case {
        const char* code;
        int32_t provider;
    };
    const Case cases[] = { { "10001", 1 }, { "2643743", 2 }, { "USNY0996", 1 }, { "Current location Foreca", 2 },
        { "Current location Intellicast", 1 } };
    for (const auto& c : cases) {
        auto forecast = makeForecast();
        forecast->setM_sLocCode(std::string(c.code));
        EXPECT_EQ(forecast->getCurrentProvider(), c.provider) << c.code;
        forecast->setM_sLocCode(std::string("10001"));
        // The rows that expect 2 prove this, since "10001" looked at afresh would give 1.
        EXPECT_EQ(forecast->getCurrentProvider(), c.provider) << "settled once";
    }
    auto forecast = makeForecast();
    EXPECT_EQ(forecast->getCurrentProvider(), 0);
    forecast->setM_sLocCodeWSI(std::string("USNY0996"));
    forecast->setM_sLocCodeForeca(std::string(""));
    EXPECT_EQ(forecast->getCodeForProvider(1), std::string("USNY0996"));
    // An empty code counts as no code.
    EXPECT_EQ(forecast->getCodeForProvider(2), std::nullopt);
    EXPECT_EQ(forecast->getCodeForProvider(3), std::nullopt);
}

TEST_F(CityCodeTest, PlaceNamePrefersGeocodedThenProviderThenFeed)
{
    auto forecast = makeForecast();
    // This code settles on provider 2, so the F name is used below and "London W" is passed over.
    // An empty state comes back as no state.
    forecast->setM_sLocCode(std::string("2643743"));
    forecast->setM_sLocName(std::string("London, GB"));
    EXPECT_EQ(forecast->getPlaceNameAndState(), std::make_pair(cityCode::Text("London, GB"), cityCode::Text()));
    forecast->setM_sLocNameW(std::string("London W"));
    forecast->setM_sLocNameF(std::string("London"));
    forecast->setM_sLocStateF(std::string(""));
    EXPECT_EQ(forecast->getPlaceNameAndState(), std::make_pair(cityCode::Text("London"), cityCode::Text()));
    forecast->setM_sLocNameG(std::string("Westminster"));
    forecast->setM_sLocStateG(std::string("England"));
    EXPECT_EQ(
        forecast->getPlaceNameAndState(), std::make_pair(cityCode::Text("Westminster"), cityCode::Text("England")));
}

TEST_F(CityCodeTest, UnitsAreTakenFromTheSettingsWhenMade)
{
    auto store = cfgService::sharedCfgService();
    store->setTempUnits(2);
    store->setWindUnits(4);
    store->setPressUnits(9);
    auto forecast = std::make_shared<cityCode>();
    // Changed after the forecast was made, which keeps the 2 it took before.
    store->setTempUnits(1);
    EXPECT_EQ(forecast->m_eTempUnits(), 2);
    EXPECT_EQ(forecast->m_eWindUnits(), 4);
    EXPECT_EQ(forecast->m_ePressUnits(), 9);
    EXPECT_NE(forecast->m_lang(), nullptr);
    // The store is shared, so the unusual units would otherwise carry over into later tests.
    store->setWindUnits(2);
    store->setPressUnits(4);
}

class BadgeTest : public CityCodeQueryTest {
protected:
    void SetUp() override
    {
        CityCodeQueryTest::SetUp();
        m_store = cfgService::sharedCfgService();
        m_store->loadPrefs();
        // The shared store can still hold the locations from an earlier test, and adding them each
        // time would pile up duplicates.
        if (m_store->count() == 0) {
            m_store->addLocation(sLocation::init("10001", "New York"));
            m_store->addLocation(sLocation::init("2643743", "London"));
        }
        m_store->setBadgeForLocation(0, true);
        m_store->setBadgeForLocation(1, false);
        m_store->setPushValueType(1);
        m_store->setPushNegative(0);
        m_store->setPushNegativeFormat2(0);
        m_forecast->setM_sLocCode(std::string("10001"));
        // No test here computes 77, so finding it afterwards means that the badge was left alone.
        // A 0 would not show that, as an update can set it too.
        zx::Application::shared().setApplicationIconBadgeNumber(77);
    }

    std::shared_ptr<cityDay> addCurrent(double temperature)
    {
        auto current = addItem(m_forecast, cityCode::kCurrent);
        current->setM_dt(zx::Date(kNoon));
        current->setM_hi(temperature);
        return current;
    }

    static long badge() { return zx::Application::shared().applicationIconBadgeNumber(); }

    std::shared_ptr<cfgService> m_store;
};

TEST_F(BadgeTest, RoundsTheTemperatureHalvesToEven)
{
    struct Case {
        double temperature;
        int negative;
        int format2;
        long expected;
    };
    // Halves go to the even neighbour, so 21.5 and 22.5 both give 22. With the first setting on,
    // -2.5 gives 2 without its sign, and with both on the number comes from pushFormat2(). An
    // unknown temperature gives 0.
    const Case cases[] = {
        { 21.5, 0, 0, 22 }, { 22.5, 0, 0, 22 }, { 22.51, 0, 0, 23 }, { -3, 0, 0, -3 }, { -3, 1, 0, 3 },
        { -2.5, 1, 0, 2 }, { -3, 1, 1, cfgService::pushFormat2(-3) }, { -10000, 1, 0, 0 }, // unknown
    };
    for (const auto& c : cases) {
        // Without this the item of the first case would stay in the list ahead of the new one.
        m_forecast->mutableDays().clear();
        addCurrent(c.temperature);
        m_store->setPushNegative(c.negative);
        m_store->setPushNegativeFormat2(c.format2);
        m_forecast->updateIconBadge();
        EXPECT_EQ(badge(), c.expected) << c.temperature;
    }
}

TEST_F(BadgeTest, FeltTemperatureWhenChosen)
{
    auto current = addCurrent(20);
    current->setM_windchill(14.5);
    m_store->setPushValueType(2);
    m_forecast->updateIconBadge();
    // 14.5 rounds to the even 14, and the measured 20 is not used.
    EXPECT_EQ(badge(), 14);
}

TEST_F(BadgeTest, OnlyTheBadgeLocationsCurrentConditionsSetIt)
{
    addCurrent(18);
    m_forecast->setM_sLocCode(std::string("2643743"));
    m_forecast->updateIconBadge();
    EXPECT_EQ(badge(), 77); // another location's forecast leaves it
    m_forecast->setM_sLocCode(std::string("10001"));
    m_forecast->mutableDays().front()->setM_dt(zx::Date(kNoon - 5 * 3600));
    m_forecast->updateIconBadge();
    EXPECT_EQ(badge(), 77); // conditions too old
    // With no location chosen the badge is cleared, whereas a forecast that does not qualify
    // leaves it as it was.
    m_store->setBadgeForLocation(0, false);
    m_forecast->updateIconBadge();
    EXPECT_EQ(badge(), 0); // no badge location at all
}

TEST_F(BadgeTest, WidgetsLeaveTheBadgeAlone)
{
    addCurrent(18);
    // The widget type is a static setting that the fixture does not reset, so it is put back right
    // after the call. The second update shows that the same forecast does set the badge in the
    // application.
    cfgService::setWidgetType(ewtClockWidget);
    m_forecast->updateIconBadge();
    cfgService::setWidgetType(ewtApplication);
    EXPECT_EQ(badge(), 77);
    m_forecast->updateIconBadge();
    EXPECT_EQ(badge(), 18);
}

} // namespace
