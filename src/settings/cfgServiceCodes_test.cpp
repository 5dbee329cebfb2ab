/*
 * Pins down how location codes, identifiers, coordinates and locales are classified, mostly
 * through tables of inputs with the expected answer beside them. Many rows sit exactly on a limit
 * or just past it, so a changed comparison shows up at once. Tests that need saved locations add
 * them to the shared store and remove them again, while the follow-me test uses a store of its
 * own.
 */
#include "settings/SettingsTestSupport.h"
#include "settings/cfgCanadaRadar.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Locale.h"

#include <algorithm>

namespace {

using cfgServiceCodes = SettingsTest;

// "1234" and "10001" show that the digit count decides, not the size of the number. "0" counts as
// no number and falls back to provider 1, and only a missing code gives 0.
TEST_F(cfgServiceCodes, ProviderOfACode)
{
    struct Row {
        cfgService::Text code;
        int provider;
    };
    const Row rows[]
        = { { "10001", 1 }, { "106167865", 2 }, { "USNY0996", 1 }, { "CAXX0504", 1 }, { "Current location Foreca", 2 },
              { "Current location Intellicast", 1 }, { "0", 1 }, { "1234", 2 }, { std::nullopt, 0 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code.value_or("nil"));
        EXPECT_EQ(cfgService::getProviderFromLocation(row.code), row.provider);
    }
}

TEST_F(cfgServiceCodes, AnIdentifierStandsForItsLocationsCode)
{
    auto store = cfgService::sharedCfgService();
    auto follow = sLocation::init("Current location Foreca", "Here");
    auto tide = sLocation::init("98101", "Seattle");
    tide->setM_pstrTideCode("9447130");
    tide->setM_pstrBuoyCode("W");
    store->addLocation(follow);
    store->addLocation(tide);

    // Below 30 characters an identifier would be taken for a code and never looked up, so the
    // expectations after this one depend on its length.
    ASSERT_GE(follow->m_pGUID()->size(), 30u);
    EXPECT_EQ(cfgService::getProviderFromLocation(follow->m_pGUID()), 2);
    EXPECT_TRUE(cfgService::isFollowByLocation(follow->m_pGUID()));
    EXPECT_EQ(cfgService::getTideStationFromLocation(tide->m_pGUID()), "9447130");
    EXPECT_EQ(cfgService::getTideStationFromLocation("98101"), "9447130");
    // A one-letter station code is no code.
    EXPECT_EQ(cfgService::getBuoyStationFromLocation("98101"), std::nullopt);
    // No saved location has this code, so there is no station to report.
    EXPECT_EQ(cfgService::getTideStationFromLocation("00000"), std::nullopt);
    EXPECT_EQ(cfgService::getAirStationFromLocation("98101"), std::nullopt);

    // An unknown identifier is read as a code: its leading digits give provider 2.
    std::string unknown = "123456789012345678901234567890AB";
    EXPECT_EQ(cfgService::getProviderFromLocation(unknown), 2);

    // The later entry goes first; deleting index 0 before it would move the other location down to
    // 0.
    store->deleteLocation(1);
    store->deleteLocation(0);
}

// The numeric rows bracket two accepted ranges: up to 100000, and from 104046255 to 105881576,
// both ends included. "0" lies outside them.
TEST_F(cfgServiceCodes, UnitedStatesBoundaries)
{
    struct Row {
        cfgService::Text code;
        bool us;
    };
    const Row rows[] = { { "1", true }, { "100000", true }, { "100001", false }, { "104046254", false },
        { "104046255", true }, { "105881576", true }, { "105881577", false }, { "USCA0987", true }, { "0", false },
        { "GMXX0007", false }, { std::nullopt, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code.value_or("nil"));
        EXPECT_EQ(cfgService::isUS(row.code), row.us);
    }
    EXPECT_TRUE(cfgService::isEU("10001"));
    EXPECT_FALSE(cfgService::isEU(std::nullopt));
    EXPECT_FALSE(cfgService::isEU("10001", nullptr));
}

// The same code changes its answer with the store's last position. Without a store, or before a
// position is known, it is not US, whereas "10001" needs no position at all.
TEST_F(cfgServiceCodes, AFollowMeCodeIsUSWhereItsLastPositionIs)
{
    auto store = makeStore();
    EXPECT_FALSE(cfgService::isUS("Current location Foreca", nullptr));
    EXPECT_FALSE(cfgService::isUS("Current location Foreca", store.get()));
    store->setLastKnownLocation(zx::Location(40.7, -74.0));
    EXPECT_TRUE(cfgService::isUS("Current location Foreca", store.get()));
    store->setLastKnownLocation(zx::Location(35.7, 139.7));
    EXPECT_FALSE(cfgService::isUS("Current location Foreca", store.get()));
    EXPECT_TRUE(cfgService::isUS("10001", store.get()));
}

TEST_F(cfgServiceCodes, RadarRectanglesIncludeTheirEdges)
{
    struct Row {
        double latitude, longitude;
        int mask;
    };
    // The first two rows are opposite corners of the first rectangle, and 50.01 lies just beyond
    // its northern edge. Latitude 24.5 at longitude -155 is too far west for that rectangle but
    // inside the second.
    const Row rows[] = { { 24.0, -50.0, 1 }, { 50.0, -130.0, 1 }, { 50.01, -100.0, 0 }, { 21.3, -157.8, 1 },
        { 61.2, -149.9, 1 }, { 18.0, -66.0, 1 }, { 35.7, 139.7, 2 }, { 45.0, 147.0, 2 }, { 21.99, 139.0, 0 },
        { 51.5, -0.1, 0 }, { 24.5, -155.0, 1 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.latitude << "," << row.longitude);
        EXPECT_EQ(cfgService::isRadarCoord({ row.latitude, row.longitude }), row.mask);
    }
}

// The numeric codes go to the second provider's table and the CAXX codes to the first's, so a
// neighbouring number such as 106167866 must fail on the table alone.
TEST_F(cfgServiceCodes, CanadianCoverage)
{
    EXPECT_TRUE(cfgService::isCanadaRadar("CAXX0001"));
    EXPECT_TRUE(cfgService::isCanadaRadar("CAXX2558"));
    EXPECT_FALSE(cfgService::isCanadaRadar("CAXX0004"));
    EXPECT_FALSE(cfgService::isCanadaRadar("CAXX1")); // only 5 characters
    EXPECT_FALSE(cfgService::isCanadaRadar("USXX0001"));
    EXPECT_TRUE(cfgService::isCanadaRadar("106167865"));
    EXPECT_FALSE(cfgService::isCanadaRadar("106167866"));
    EXPECT_FALSE(cfgService::isCanadaRadar(std::nullopt));
    EXPECT_TRUE(cfgService::isCanadaRadar("106077243", nullptr));
    // The widget type is shared static state, so this comes after the checks that expect coverage;
    // the same code that passed above now fails.
    cfgService::setWidgetType(ewtDayWidget);
    EXPECT_FALSE(cfgService::isCanadaRadar("CAXX0001"));
}

TEST_F(cfgServiceCodes, CanadianTablesStayWithinTheirBounds)
{
    auto stations = cfgCanadaRadar::firstProviderStations();
    // Being sorted is also what makes front and back the lowest and highest station numbers.
    EXPECT_TRUE(std::is_sorted(stations.begin(), stations.end()));
    EXPECT_EQ(stations.front(), 1);
    EXPECT_EQ(stations.back(), 2558);
    for (std::int32_t place : cfgCanadaRadar::secondProviderPlaces()) {
        EXPECT_GE(place, 105881791);
        EXPECT_LE(place, 106696260);
    }
    EXPECT_EQ(cfgCanadaRadar::secondProviderPlaces().front(), 106167865);
}

TEST_F(cfgServiceCodes, GreatCircleDistance)
{
    EXPECT_DOUBLE_EQ(cfgService::gpsDistance(48.0, 11.0, 48.0, 11.0), 0.0);
    EXPECT_NEAR(cfgService::gpsDistance(10.0, 20.0, 11.0, 20.0), 111.13, 0.01);
    // Opposite points on the equator are half a circumference apart, which is the radius times pi.
    // Here a reaches 1, the upper end of the formula.
    EXPECT_NEAR(cfgService::gpsDistance(0.0, 0.0, 0.0, 180.0), 6367.0 * 3.14159265358979, 0.01);
}

TEST_F(cfgServiceCodes, CountryOfTheDeviceLocale)
{
    {
        zx::ScopedLocale us("en_US");
        EXPECT_TRUE(cfgService::checkCountry("US"));
        EXPECT_FALSE(cfgService::checkCountry("us"));
        EXPECT_FALSE(cfgService::checkCountry(std::nullopt));
    }
    // "de" names a language without a region, so neither the empty text nor "DE" may match.
    zx::ScopedLocale german("de");
    EXPECT_FALSE(cfgService::checkCountry(""));
    EXPECT_FALSE(cfgService::checkCountry("DE"));
}

} // namespace
