/*
 * Drives a dial through forecasts built by the fixture at a fixed time of day, then reads the
 * results back through its sectors, its settings and a recording delegate. The cases cover which
 * sector each hour lands in, what a second item for an hour may change, what outlives the
 * forecast, and how selection and mode steer the display. The tests set the time before they make
 * and load a dial, since rounding to the current hour and touch expiry both depend on it.
 */
#include "clock/CClock.h"
#include "clock/ClockEventsDelegate.h"
#include "clock/ClockTestSupport.h"
#include "settings/ewtWidgetType.h"

namespace {

// Keeps the calls in order so a test can compare whole sequences; a null sector is recorded as -1,
// which is no sector's index.
class RecordingDelegate : public ClockEventsDelegate {
public:
    void selectedSector(CSector* sector, bool byDefault, bool) override
    {
        selected.push_back(sector ? sector->m_i() : -1);
        defaults.push_back(byDefault);
    }
    void unselectedSector(CSector* sector) override { unselected.push_back(sector ? sector->m_i() : -1); }
    void clockModeChanged(int mode) override { modes.push_back(mode); }
    std::vector<int> selected, unselected, modes;
    std::vector<bool> defaults;
};

class CClockTest : public ClockTest {
protected:
    std::unique_ptr<CClock> makeDial()
    {
        // The dial is given the address of m_delegate, a fixture member, so the delegate outlives
        // dials held in a test body.
        return std::make_unique<CClock>(&m_delegate, nullptr, zx::Rect { 0, 0, 375, 667 });
    }
    // Dereferences the sector's date, so it may be used only on a sector that an hourly item has
    // filled.
    static int hourOf(CSector* sector) { return zx::Calendar::current().components(*sector->m_date()).hour; }
    RecordingDelegate m_delegate;
};

TEST_F(CClockTest, TwentyFourHoursFromTwoPmFillBothTurns)
{
    setNow(at(13, 40));
    auto dial = makeDial();
    dial->Load(hourlyForecast(at(14, 0)), false);
    // First turn: hours 14..23 in sectors 2..11, hours 0 and 1 in sectors 0 and 1.
    for (int k = 2; k <= 11; ++k)
        EXPECT_EQ(hourOf(dial->getSectorByIndex(k)), k + 12) << k;
    EXPECT_EQ(hourOf(dial->getSectorByIndex(0)), 0);
    EXPECT_EQ(hourOf(dial->getSectorByIndex(1)), 1);
    // Second turn: hours 2..11 in sectors 14..23, hours 12 and 13 in sectors 12 and 13.
    for (int k = 14; k <= 23; ++k)
        EXPECT_EQ(hourOf(dial->getSectorByIndex(k)), k - 12) << k;
    EXPECT_EQ(hourOf(dial->getSectorByIndex(12)), 12);
    EXPECT_EQ(hourOf(dial->getSectorByIndex(13)), 13);
    // m_hour is the offset from the first forecast hour, not the hour of day: 14:00 in sector 2
    // has offset 0, and 13:00 the next day, in sector 13, has offset 23.
    EXPECT_EQ(dial->getSectorByIndex(2)->m_hour(), 0);
    EXPECT_EQ(dial->getSectorByIndex(13)->m_hour(), 23);
    EXPECT_EQ(dial->getSectorByIndex(-1), nullptr);
    EXPECT_EQ(dial->getSectorByIndex(24), nullptr);
}

TEST_F(CClockTest, RepeatedHourKeepsItsFirstItem)
{
    setNow(at(13, 40));
    auto forecast = hourlyForecast(at(14, 0), 3);
    // A clock change repeats 15:00: the second 15:00 item must not replace the first.
    auto repeat = addItem(forecast, cityCode::kHour);
    // One second past 15:00 gives the item a different time within the same hour, so it competes
    // for sector 3.
    repeat->setM_dt(at(15, 0).addingTimeInterval(1));
    // A value far from the series makes a replacement show: sector 3 would read 99 instead of 11.
    repeat->setM_hi(99);
    auto dial = makeDial();
    dial->Load(forecast, false);
    EXPECT_EQ(dial->getSectorByIndex(3)->getTempText(), "11°C");
}

TEST_F(CClockTest, CurrentConditionsGoToTheRoundedCurrentHour)
{
    struct Case {
        int hour, minute, sector;
    };
    // Minutes round to the nearest hour: 10:40 goes to 11, 10:20 stays at 10, and 23:45 rounds up
    // to midnight, which wraps to sector 0 rather than 24.
    for (Case c : { Case { 10, 40, 11 }, Case { 10, 20, 10 }, Case { 23, 45, 0 } }) {
        setNow(at(c.hour, c.minute));
        auto forecast = hourlyForecast(at(c.hour, 0));
        auto now = addItem(forecast, cityCode::kCurrent);
        now->setM_dt(at(c.hour, c.minute));
        now->setM_hi(30);
        now->setM_iHmid(7);
        auto dial = makeDial();
        dial->Load(forecast, false);
        EXPECT_EQ(dial->getCurrentLocationHour(), c.sector) << c.hour << ":" << c.minute;
        CSector* sector = dial->getSectorByIndex(c.sector);
        EXPECT_EQ(sector->getHumidityText(), "7%") << c.hour << ":" << c.minute;
        EXPECT_EQ(sector->getTempText(), "30°C");
        // The current conditions keep the hourly item's chance there.
        EXPECT_FALSE(sector->getPPCPText().empty());
    }
}

TEST_F(CClockTest, LoadingNothingKeepsTheSectorsButDropsTheTime)
{
    setNow(at(13, 40));
    auto dial = makeDial();
    dial->Load(hourlyForecast(at(14, 0)), false);
    // A null forecast leaves the sector texts of the previous load, while the place's time and the
    // current hour are reset.
    dial->Load(nullptr, false);
    EXPECT_EQ(dial->getSectorByIndex(2)->getTempText(), "10°C");
    EXPECT_FALSE(dial->getLocationTime());
    EXPECT_EQ(dial->getCurrentLocationHour(), -1);
}

// A clock page stays in memory for every place visited: after a load the dial
// keeps what its sectors show and the place's time and codes, not the items.
TEST_F(CClockTest, ALoadedDialKeepsThePlaceButLetsTheItemsGo)
{
    setNow(at(13, 40));
    auto dial = makeDial();
    EXPECT_FALSE(dial->holdsWeather());
    auto forecast = hourlyForecast(at(14, 0));
    forecast->setM_GMTMin(330);
    forecast->setM_sLocCodeForeca("F123");
    std::weak_ptr<cityCode> document = forecast;
    std::weak_ptr<cityDay> item = forecast->getDay(0, cityCode::kHour);
    // Shows that the forecast itself owns the item; otherwise the later expiry check would pass
    // without proving anything about the dial.
    ASSERT_FALSE(item.expired());
    zx::Date placeTime = forecast->getLocationTime();
    dial->Load(forecast, false);
    std::string shared = dial->getWeatherDescription();
    // Drops the test's own strong reference, so from here only the dial could still keep the
    // document alive. The values to compare were read before this.
    forecast.reset();

    EXPECT_TRUE(document.expired());
    EXPECT_TRUE(item.expired());
    EXPECT_TRUE(dial->holdsWeather());
    ASSERT_TRUE(dial->getLocationTime());
    EXPECT_EQ(*dial->getLocationTime(), placeTime);
    EXPECT_EQ(dial->m_pcityCode()->m_sLocCodeForeca(), "F123");
    EXPECT_EQ(dial->getWeatherDescription(), shared);
}

TEST_F(CClockTest, ShownWindowFollowsTheSelection)
{
    setNow(at(13, 40));
    auto dial = makeDial();
    dial->Load(hourlyForecast(at(14, 0)), false);
    auto shownHours = [&] {
        std::vector<int> hours;
        for (int i = 0; i < 24; ++i) {
            if (!dial->getSectorByIndex(i)->m_blHidden())
                hours.push_back(dial->getSectorByIndex(i)->m_hour());
        }
        // Sector order is not hour order: sector 0 holds offset 10 and sector 2 holds offset 0, so
        // the offsets are sorted before comparing.
        std::sort(hours.begin(), hours.end());
        return hours;
    };
    dial->Paint(3);
    EXPECT_EQ(shownHours(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
    // Selecting the sector of hour offset 5 shows offsets 5..16.
    CSector* fifth = dial->getSectorByIndex(7);
    // Sector 7 holds 19:00, five hours after the first item at 14:00.
    ASSERT_EQ(fifth->m_hour(), 5);
    fifth->setActive(true, false);
    dial->Paint(0);
    EXPECT_EQ(shownHours(), (std::vector<int> { 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }));
    auto values = dial->getValues(2, 7);
    EXPECT_EQ(values.size(), 12u);
}

TEST_F(CClockTest, ModeCycleDependsOnTheProvider)
{
    struct Case {
        int from, provider, to;
    };
    // With provider 1 the cycle runs 0, 1, 2, 4, 7, 8, 5, 3 and back to 0; provider 2 puts mode 6
    // between 2 and 4.
    for (Case c : { Case { 0, 1, 1 }, Case { 1, 1, 2 }, Case { 2, 1, 4 }, Case { 2, 2, 6 }, Case { 6, 2, 4 },
             Case { 4, 1, 7 }, Case { 7, 1, 8 }, Case { 8, 1, 5 }, Case { 5, 1, 3 }, Case { 3, 1, 0 } })
        EXPECT_EQ(CClock::nextMode(c.from, c.provider), c.to) << c.from << " provider " << c.provider;

    setNow(at(13, 40));
    auto dial = makeDial();
    dial->Load(hourlyForecast(at(14, 0), 24, 1), false);
    dial->setClockMode(2);
    // Stepping on from mode 2 must reach the raw mode, the stored setting and the delegate alike.
    dial->setClockMode(CClock::kNextMode);
    EXPECT_EQ(dial->getRawMode(), 4);
    EXPECT_EQ(cfgService::sharedCfgService()->getClockMode(), 4);
    EXPECT_EQ(m_delegate.modes, (std::vector<int> { 2, 4 }));
    // A stored precipitation-amount mode shows as temperature for a provider-1 forecast.
    dial->setClockMode(6);
    EXPECT_EQ(dial->getClockMode(), 0);
}

TEST_F(CClockTest, TouchSelectsOneSectorAndExpiresAfterThreeSeconds)
{
    setNow(at(13, 40));
    auto dial = makeDial();
    dial->Load(hourlyForecast(at(14, 0)), false);
    dial->resetTouchEvent();
    EXPECT_EQ(dial->getSelectedIndex(), 2); // the current hour by default (13:40 rounds to 2)
    // The icon centre lies within the sector's touch outline, so it serves as a sure hit on sector
    // 5.
    zx::Point inFive = dial->getSectorByIndex(5)->m_pntIconCenter();
    EXPECT_TRUE(dial->touchEvent(inFive, false));
    EXPECT_EQ(dial->getSelectedIndex(), 5);
    // Just past the three seconds a selection lasts, so the default sector takes over again at the
    // next reset.
    m_clock.advance(3.5);
    dial->resetTouchEvent();
    EXPECT_EQ(dial->getSelectedIndex(), 2);
    // The middle of the dial belongs to no sector but does count as a touch on the mode area.
    EXPECT_FALSE(dial->touchEvent(dial->m_pntCenter(), false));
    EXPECT_TRUE(dial->touchModeEvent(dial->m_pntCenter()));
}

} // namespace

namespace {

TEST_F(CClockTest, TheDialKeepsTheScreenOnByTheSettingExceptInAWidget)
{
    auto cfg = cfgService::sharedCfgService();
    auto& app = zx::Application::shared();
    // Ending with 0 leaves the idle timer enabled, so a disabled timer after the widget dial is
    // made could come only from that dial.
    for (int prevent : { 1, 0 }) {
        cfg->setClockPreventSleep(prevent);
        auto dial = makeDial();
        EXPECT_EQ(app.isIdleTimerDisabled(), prevent != 0) << prevent;
    }
    cfg->setClockPreventSleep(1);
    cfgService::setWidgetType(ewtClockWidget);
    auto widgetDial = makeDial();
    EXPECT_FALSE(app.isIdleTimerDisabled()) << "a widget leaves the screen alone";
    cfg->setClockPreventSleep(0);
}

} // namespace
