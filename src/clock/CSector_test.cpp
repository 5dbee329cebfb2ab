/*
 * Checks the sectors' texts, felt temperature and touch areas through a whole CClock laid out in a
 * 375 by 667 frame. Where values matter, the time is set first, then the forecast is built,
 * changed and loaded, and then a sector is read by index. The touch test loads nothing, as it
 * needs the geometry alone.
 */
#include "clock/CClock.h"
#include "clock/CSector.h"
#include "clock/ClockTestSupport.h"

#include <cmath>
#include <numbers>

namespace {

class CSectorTest : public ClockTest { };

// The single hour, 14:00, lands on sector 2. Ties go to the even neighbour, and -0.5 must also
// lose its minus sign.
TEST_F(CSectorTest, ValueTextsRoundTiesToEven)
{
    setNow(at(13, 40));
    struct Case {
        double value;
        const char* text;
    };
    for (Case c : { Case { 20.5, "20°" }, Case { 21.5, "22°" }, Case { -0.5, "0°" }, Case { 19.4, "19°" } }) {
        auto forecast = hourlyForecast(at(14, 0), 1);
        forecast->m_pDays()[0]->setM_hi(c.value);
        CClock dial(nullptr, nullptr, { 0, 0, 375, 667 });
        dial.Load(forecast, false);
        EXPECT_EQ(dial.getSectorByIndex(2)->valueTextForMode(0), c.text) << c.value;
    }
}

// The none mark ends exactly at -10000: one above it is printed like an ordinary chance.
TEST_F(CSectorTest, NoneMarkAndFeltTemperature)
{
    setNow(at(13, 40));
    auto forecast = hourlyForecast(at(14, 0), 2);
    forecast->m_pDays()[0]->setM_iPpcp(-10000);
    forecast->m_pDays()[1]->setM_iPpcp(-9999);
    CClock dial(nullptr, nullptr, { 0, 0, 375, 667 });
    dial.Load(forecast, false);
    EXPECT_EQ(dial.getSectorByIndex(2)->getPPCPText(), "");
    EXPECT_EQ(dial.getSectorByIndex(3)->getPPCPText(), "-9999%");
    // Equal wind chill and no heat index: felt equals the temperature.
    EXPECT_EQ(dial.getSectorByIndex(2)->getFeltAirTemp(), 10);
}

// Midnight and noon carry AM or PM in the 12-hour format, while 1:00 and 13:00 read alike.
TEST_F(CSectorTest, HourLabelsInBothFormats)
{
    setNow(at(23, 10, 14));
    auto forecast = hourlyForecast(at(0, 0), 24);
    CClock dial(nullptr, nullptr, { 0, 0, 375, 667 });
    dial.Load(forecast, false);
    EXPECT_EQ(dial.getSectorByIndex(0)->hourText(1), "12 AM");
    EXPECT_EQ(dial.getSectorByIndex(12)->hourText(1), "12 PM");
    EXPECT_EQ(dial.getSectorByIndex(1)->hourText(1), "1");
    EXPECT_EQ(dial.getSectorByIndex(13)->hourText(1), "1");
    EXPECT_EQ(dial.getSectorByIndex(0)->hourText(2), "0");
    EXPECT_EQ(dial.getSectorByIndex(12)->hourText(2), "12");
}

TEST_F(CSectorTest, PointOnASharedEdgeBelongsToAtMostOneSector)
{
    CClock dial(nullptr, nullptr, { 0, 0, 375, 667 });
    zx::Point c = dial.m_pntCenter();
    for (int k = 0; k < 12; ++k) {
        // Edges lie midway between hours: 15°, 45° and so on, clockwise from 12 o'clock.
        double a = (k * 30 + 15) * std::numbers::pi / 180;
        for (double r = dial.m_iRadius() + 1; r < dial.m_iIcon(); r += 7) {
            zx::Point p { std::trunc(c.x + r * std::sin(a)), std::trunc(c.y - r * std::cos(a)) };
            int owners = 0;
            for (int i = 0; i < 12; ++i)
                owners += dial.getSectorByIndex(i)->isPtInSector(p) ? 1 : 0;
            // Truncated points may fall beside the edge, so a point owned by no sector passes too.
            EXPECT_LE(owners, 1) << "edge " << k << " radius " << r;
        }
        // The middle of each sector belongs to it alone.
        zx::Point mid = dial.getSectorByIndex(k)->m_pntIconCenter();
        EXPECT_EQ(dial.getSectorByPoint(mid), dial.getSectorByIndex(k));
    }
}

} // namespace
