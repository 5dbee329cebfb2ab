// The day strip's plan per display mode: which items become tiles, the first
// day before the current conditions, a shorter second feed, and the values the
// strip hands its tiles (range, neighbours, sunrise and sunset of the now tile).
#include "forecast/ctrlDays.h"

#include "forecast/ForecastTestSupport.h"

namespace {

// The strips are built without a page, so there is no alert title and no selection report, and
// what the tests see comes from the forecast alone.
class CtrlDaysTest : public ForecastTest {
protected:
    void SetUp() override
    {
        ForecastTest::SetUp();
        // A fixed clock keeps the forecasts built at 13:40 in step with the present.
        setNow(at(13, 40));
    }

    std::shared_ptr<ctrlDays> strip(int mode)
    {
        bool compact = ctrlItem::isCompactMode(mode);
        return ctrlDays::create({ 0, 0, 375, ctrlItem::stripHeight(compact) }, nullptr, mode, 0);
    }

    static std::vector<double> temperatures(const ctrlDays& days)
    {
        // Reads through itemCount and getItemAt, so surplus tiles of an earlier load do not appear
        // in the list.
        std::vector<double> out;
        for (int i = 0; i < days.itemCount(); ++i)
            out.push_back(days.getItemAt(i)->m_dTemp());
        return out;
    }
};

TEST_F(CtrlDaysTest, TileCountsOfTheHourModes)
{
    struct Case {
        int mode;
        int hours;
        std::vector<double> temps; // hour n has temperature 5 + n; the now tile 17.4
    };
    // Mode 7 takes every third index: 48 hours are cut to 36, giving 12 tiles, and 10 hours give
    // indexes 0, 3, 6 and 9. The now tile stands at index 0, so index 3 is hour 2 with 5 + 2 = 7.
    // Mode 4 cuts 30 hours to 24 and has no now tile.
    for (const Case& c :
        { Case { 7, 48, { 17.4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34, 37 } }, Case { 7, 10, { 17.4, 7, 10, 13 } },
            Case { 4, 30,
                { 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28 } } }) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.hours << " hours");
        auto days = strip(c.mode);
        days->Load(weekForecast(at(13, 40), 7, c.hours));
        EXPECT_EQ(temperatures(*days), c.temps);
        EXPECT_EQ(days->getItemAt(0)->m_ewType(), c.mode == 4 ? cityCode::kHour : cityCode::kCurrent);
        // Load leaves a half-second timer pending, which must not fire into a later case.
        days->stopTimer();
    }
}

TEST_F(CtrlDaysTest, AFirstDayBeforeTheCurrentConditionsIsDroppedAlsoAcrossAMonth)
{
    struct Case {
        zx::Date now;
        const char* what;
    };
    // On the first of a month, yesterday has the higher day number, so comparing day numbers alone
    // would keep it.
    for (const Case& c : { Case { at(0, 30, 16), "same month" },
             Case { zx::Calendar::current().date(2026, 7, 1, 0, 30), "first of the month" } }) {
        SCOPED_TRACE(c.what);
        setNow(c.now);
        // The feed was made the evening before: its first day is yesterday.
        auto forecast = weekForecast(c.now.addingTimeInterval(-86400), 0, 0, false);
        auto current = addItem(forecast, cityCode::kCurrent);
        current->setM_dt(c.now);
        current->setM_hi(9);
        zx::Date midnight = zx::Calendar::current().startOfDay(c.now);
        // Yesterday gets 29 degrees and today 30, so the value of the second tile tells which day
        // was kept.
        for (int i = -1; i < 5; ++i) {
            auto day = addItem(forecast, cityCode::kDay);
            day->setM_dt(midnight.addingTimeInterval(i * 86400.0 + 7 * 3600));
            day->setM_hi(30 + i);
        }
        auto days = strip(0);
        days->Load(forecast);
        ASSERT_GE(days->itemCount(), 2);
        EXPECT_EQ(days->getItemAt(0)->m_ewType(), cityCode::kCurrent);
        EXPECT_DOUBLE_EQ(days->getItemAt(1)->m_dTemp(), 30) << "the tile after now is today";
        days->stopTimer();
    }
}

TEST_F(CtrlDaysTest, AShorterFeedLeavesNoEarlierDaysSelectable)
{
    auto days = strip(0);
    days->Load(weekForecast(at(13, 40), 7));
    // Seven days and the current conditions make 8 tiles, then three days make 4. Index 4 was
    // filled by the first load, so the nullptr below shows that the old tile is out of reach.
    EXPECT_EQ(days->itemCount(), 8);
    days->Load(weekForecast(at(13, 40), 3));
    EXPECT_EQ(days->itemCount(), 4);
    EXPECT_EQ(days->getItemAt(4), nullptr);
    EXPECT_EQ(days->countOfImagesInSidebar(*days->scrollCtrl()), 4u);
    days->Load(nullptr);
    EXPECT_EQ(days->itemCount(), 4) << "no forecast leaves the tiles as they are";
    days->stopTimer();
}

TEST_F(CtrlDaysTest, TilesGetTheRangeTheirNeighboursAndTheFirstDaysSunTimes)
{
    auto days = strip(0);
    days->Load(weekForecast(at(13, 40), 3));
    ctrlItem* now = days->getItemAt(0);
    ctrlItem* first = days->getItemAt(1);
    ctrlItem* last = days->getItemAt(3);
    // The range covers all tiles: the lowest value is the now tile's 17.4 and the highest, 22,
    // comes from a day.
    EXPECT_DOUBLE_EQ(now->m_dGraphMinTemp(), 17.4);
    EXPECT_DOUBLE_EQ(now->m_dGraphMaxTemp(), 22);
    // The strip's unknown value, given where a tile has no neighbour.
    EXPECT_DOUBLE_EQ(now->m_dPrevTemp(), -10000);
    EXPECT_DOUBLE_EQ(now->m_dNextTemp(), 20);
    EXPECT_DOUBLE_EQ(first->m_dPrevTemp(), 17.4);
    EXPECT_DOUBLE_EQ(last->m_dNextTemp(), -10000);
    EXPECT_EQ(now->m_iPPCP(), 0) << "the now tile takes the first day's chance";
    EXPECT_FALSE(now->m_strSunr().value_or("").empty());
    EXPECT_EQ(now->m_strSunr(), first->m_strSunr());
    EXPECT_EQ(now->m_strSuns(), first->m_strSuns());
    days->stopTimer();
}

} // namespace
