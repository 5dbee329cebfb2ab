/*
 * Pins down the Beaufort conversion, the earthquake item's filter and accessors, and the request
 * text that the feed, weather and map parameter classes build. The class tests set fields on a
 * fresh object and compare its answers with literal values, so a changed query key, number format
 * or limit shows up here. Several go on using the same object, so their later checks also show
 * what an earlier setting leaves behind.
 */
#include "feeds/EQItem.h"
#include "feeds/beaufortFromKmh.h"
#include "feeds/sFeedParams.h"
#include "feeds/sWxMapParams.h"
#include "feeds/sWxParams.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(BeaufortFromKmh, LowerBoundsOfEachForce)
{
    struct Case {
        double kmh;
        int force;
    };
    // A bound belongs to the higher force: 5.5 is still force 1 and 5.6 is force 2. Negative
    // speeds, -10000 among them, give 0, and nothing goes above 12, so 400 gives 12 just as 118
    // does.
    const Case cases[] = { { -10000, 0 }, { -1, 0 }, { 0, 0 }, { 0.9, 0 }, { 1.0, 1 }, { 5.5, 1 }, { 5.6, 2 },
        { 11.95, 2 }, { 12, 3 }, { 19.9, 3 }, { 20, 4 }, { 29, 5 }, { 39, 6 }, { 50, 7 }, { 62, 8 }, { 75, 9 },
        { 89, 10 }, { 103, 11 }, { 117.9, 11 }, { 118, 12 }, { 400, 12 } };
    for (const auto& c : cases)
        EXPECT_EQ(beaufortFromKmh(c.kmh), c.force) << c.kmh;
}

TEST(EQItem, FilteringByMagnitudeAndDistance)
{
    struct Case {
        double magnitude;
        double distance;
        double magnitudeLimit;
        double distanceLimit;
        bool passes;
    };
    // Both limits include their own value: magnitude 2.1 passes a limit of 2.1, and distance 14999
    // passes a limit of 14999. The two rows at distance 20000 differ only in the distance limit,
    // which is what decides them.
    const Case cases[] = {
        { 2.0, 10, 2.1, 15000, false },
        { 2.1, 10, 2.1, 15000, true },
        { 4.5, 20000, 2.0, 15000, true }, // 15000 means no limit
        { 4.5, 20000, 2.0, 14999, false },
        { 4.5, 14999, 2.0, 14999, true },
    };
    for (const auto& c : cases) {
        EQItem quake;
        quake.setM_dM(c.magnitude);
        quake.setM_dDst(c.distance);
        quake.setM_dMagFilter(c.magnitudeLimit);
        quake.setM_dDstFilter(c.distanceLimit);
        EXPECT_EQ(quake.isOkForFiltering(), c.passes) << c.magnitude << " at " << c.distance;
    }
}

TEST(EQItem, TimesCoordinatesAndCopies)
{
    EQItem quake;
    // A time that was never set is absent, not a date at zero seconds.
    EXPECT_EQ(quake.get_dt(), std::nullopt);
    EXPECT_EQ(quake.get_dtCurrent(), std::nullopt);
    quake.setM_d(1000);
    quake.setM_dCurrent(2000);
    quake.setM_dLat(35.5);
    quake.setM_dLon(139.1);
    quake.setM_strEQ(std::string("Honshu"));
    EXPECT_EQ(quake.get_dt(), zx::Date(1000));
    EXPECT_EQ(quake.get_dtCurrent(), zx::Date(2000));
    EXPECT_EQ(quake.getCoordinates(), (EQItem::Coordinate { 35.5, 139.1 }));
    auto copy = quake.copy();
    EXPECT_EQ(copy->m_dLat(), 35.5);
    EXPECT_EQ(copy->m_strEQ(), std::string("Honshu"));
    EXPECT_EQ(copy->m_d(), 1000);
    EXPECT_EQ(copy->getCoordinates(), quake.getCoordinates());
}

TEST(SFeedParams, StationFragmentsAreEncoded)
{
    sFeedParams params;
    // A station that is not set adds no key at all, rather than a key with an empty value.
    EXPECT_EQ(params.getTideStation(), "");
    params.setM_pstrTideStation(std::string("8"));
    params.setM_pstrBuoyStation(std::string("41 002"));
    params.setM_pstrAirStation(std::string("A&sst=1"));
    EXPECT_EQ(params.getTideStation(), ""); // one character adds nothing
    EXPECT_EQ(params.getBuoyStation(), "&sstCode=41%20002");
    EXPECT_EQ(params.getAirStation(), "&aqiCode=A%26sst%3D1"); // never a key of its own
    // The same object now has a longer code, so the fragment that was empty above appears.
    params.setM_pstrTideStation(std::string("9414290"));
    EXPECT_EQ(params.getTideStation(), "&tideCode=9414290");
}

TEST(SWxParams, TextFormRoundTrip)
{
    sWxParams params;
    params.setM_coords({ 59.56, 30.18 });
    // A missing location GUID is written as the text "(null)", and the numbers always carry six
    // decimals.
    EXPECT_EQ(params.toString(),
        R"x(<swxparams locGUID="(null)" type="0" speed="0.000000" lat="59.560000" lon="30.180000"/>)x");

    params.setM_type(sWxParams::kCoordinates);
    params.setM_speed(3.25);
    params.setM_pstrLocationGUID(std::string("AB-12"));
    sWxParams back;
    back.fromString(params.toString());
    EXPECT_EQ(back.m_type(), 1);
    EXPECT_EQ(back.m_speed(), 3.25);
    EXPECT_EQ(back.m_pstrLocationGUID(), std::string("AB-12"));
    // 59.56 has no exact binary form, so the value read back differs from the double that was set,
    // and the expectation must pass through float too. The speed 3.25 is exact in either precision
    // and compares directly.
    EXPECT_EQ(back.m_coords().latitude, static_cast<double>(59.56f)); // single precision
    EXPECT_EQ(back.m_coords().longitude, static_cast<double>(30.18f));

    // The object still holds the values of the parse before. Attributes missing from this text
    // must replace them with defaults, not let the old GUID and position show through.
    back.fromString(R"(<swxparams type="4"/>)");
    EXPECT_EQ(back.m_type(), 4);
    EXPECT_EQ(back.m_pstrLocationGUID(), std::nullopt);
    EXPECT_EQ(back.m_coords(), (sWxParams::Coordinate { 0, 0 }));

    back.setM_coords({ 1, 2 });
    back.clear();
    EXPECT_EQ(back.m_type(), 0);
    EXPECT_EQ(back.m_coords(), (sWxParams::Coordinate { 1, 2 })); // clearing keeps the position
}

TEST(SWxMapParams, RegionQueryByTimeMode)
{
    sWxMapParams params;
    // The LL pair comes out as top and left, the UR pair as bottom and right, so the latitude set
    // here is the larger one.
    params.setM_dLLlt(50.5);
    params.setM_dLLln(10);
    params.setM_dURlt(49.5);
    params.setM_dURln(12);
    params.setM_dX(6);
    params.setM_dY(8);
    params.setM_zoomLevelRequest(7);
    params.setM_iHourlyAmount(24);
    params.setM_iHourlyStep(1);
    params.setM_iDaysAmount(5);
    params.setM_iDaysStep(2);
    const std::string region
        = "top=50.500000&left=10.000000&bottom=49.500000&right=12.000000&numberX=6&numberY=8&zoom=7";
    struct Case {
        int32_t mode;
        std::string query;
    };
    // Mode 2 adds the hourly amount and step, mode 1 the daily ones, both counting from 0. Modes 3
    // and 0 send the region alone, although the amounts are set.
    const Case cases[] = {
        { 2, region + "&hour=0&number=24&step=1" },
        { 1, region + "&day=0&number=5&step=2" },
        { 3, region },
        { 0, region },
    };
    for (const auto& c : cases) {
        params.setM_ewtmMode(c.mode);
        EXPECT_EQ(params.toString(), c.query) << c.mode;
    }
}

TEST(SWxMapParams, ValidCoordinatesNeedOneCorner)
{
    sWxMapParams params;
    EXPECT_FALSE(params.hasValidCoordinates());
    // All four corner values at 0 count as no coordinates; a single one that differs, even by
    // 0.0001, is enough.
    params.setM_dURln(0.0001);
    EXPECT_TRUE(params.hasValidCoordinates());
}

TEST(SWxMapParams, DateRangeStartsADayEarlier)
{
    sWxMapParams params;
    params.setM_dDateFrom(zx::Calendar::gmt().date(2020, 3, 10).timeIntervalSince1970());
    // The end is counted from the start already moved back: 10 March becomes 9 March, and nine
    // days later is 18 March.
    params.setM_iDaysAmount(9);
    EXPECT_EQ(params.getDateRangeString(), "start=2020-03-09T00:00:00&end=2020-03-18T00:00:00");
    // An amount of 0 gives the same range as 9, not an empty one.
    params.setM_iDaysAmount(0);
    EXPECT_EQ(params.getDateRangeString(), "start=2020-03-09T00:00:00&end=2020-03-18T00:00:00");
    params.setM_iDaysAmount(2);
    EXPECT_EQ(params.getDateRangeString(), "start=2020-03-09T00:00:00&end=2020-03-11T00:00:00");

    // A date of 0 makes the range depend on the present time, so the clock is held at 10 June
    // 17:45. The start is then 9 June at midnight, with the time of day dropped.
    zx::ScopedManualClock clock(zx::Calendar::gmt().date(2024, 6, 10, 17, 45).timeIntervalSince1970());
    params.setM_dDateFrom(0); // today, 00:00 UTC
    params.setM_iDaysAmount(1);
    EXPECT_EQ(params.getDateRangeString(), "start=2024-06-09T00:00:00&end=2024-06-10T00:00:00");
}

} // namespace
