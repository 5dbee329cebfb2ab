// The layer loaders: thinning of crowded points and the page's own point.

#include "map/MapPageTestSupport.h"

#include "map/LocationPointAnnotation.h"
#include "map/MKMapViewZoomLevel.h"

#include "map/layers/wxLocationAnnotation.h"

#include "feeds/airMapLocations.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherMapItem.h"
#include "feeds/weatherMapItems.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/location/Location.h"
#include "platform/map/MapView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using maptest::MapPageTest;

namespace {

// The test points are laid out from this centre: SetUp puts the map here, and at(0) lands exactly
// on it.
constexpr double kCentreLat = 40.0;
constexpr double kCentreLon = -100.0;

// Degrees of latitude for a distance in kilometres, as the page measures it.
double degreesFor(double km)
{
    // Dividing by the page's own length of one degree of latitude keeps test distances in step
    // with the distances the loaders compare. If that degree measures about 111 km, 200 km becomes
    // about 1.8 degrees.
    return km / cfgService::gpsDistance(0, 0, 1, 0);
}

// Gives the loader tests a page with a fixed region. A test first works out the spacing limit at
// the current zoom, then places points at fractions or multiples of it, hands them to a loader and
// reads the surviving annotations back through shown(). Because positions scale with the limit,
// the expected results don't hang on particular spacing numbers.
class MapLoadersTest : public MapPageTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the following lines use the inherited cfg and
        // makePage.
        MapPageTest::SetUp();
        cfg->setAlertAppFeatures(kAllMapLayerBits);
        cfg->setWXMapTimeMode(3);
        page = makePage(std::string("10001"));
        page->m_mapView()->setRegion({ { kCentreLat, kCentreLon }, { 10, 10 } });
        // The requested region is copied from the map, so it is not all zero and a load leaves the
        // map where it is. Were the zoom to change during a load, the limits computed beforehand
        // would no longer fit.
        page->setM_regionRequest(page->m_mapView()->region());
        page->setM_eptzLastOperation(eqRadarCtrl::kOperationPage);
    }

    // Turns a spacing in pixels into kilometres at the map's present zoom. The result holds just
    // for the region set at the time of the call, so set the region first.
    double km(double spacing) const { return MKMapViewZoomLevel::getKmPerPixel(*page->m_mapView()) * spacing; }
    double weatherLimit() const { return km(eqRadarCtrl::getWeatherPointSpacing(page->Mapzoomlevel(), cfg.get())); }
    // The kind selects the station layer: these tests pass 1 for water stations, 2 for tide
    // stations and 3 for air stations.
    double stationLimit(int kind) const
    {
        return km(eqRadarCtrl::getStationPointSpacing(page->Mapzoomlevel(), kind, cfg.get()));
    }

    // A point this many kilometres north of the centre.
    static std::string at(double kmNorth)
    {
        // Writes the position as a pair of XML attributes to drop into an element. The longitude
        // stays fixed, so the distance between two points is simply the difference of their
        // kmNorth values.
        return zx::format("lat=\"%f\" lon=\"%f\"", kCentreLat + degreesFor(kmNorth), kCentreLon);
    }

    static std::shared_ptr<weatherMapItems> points(int kind, const std::string& body)
    {
        // The kind given here must match the loader the list is meant for. An empty body is
        // accepted too: it still has to parse, and gives a list without points.
        auto items = std::make_shared<weatherMapItems>(kind);
        // A failed expectation here marks the test as failed but does not stop it, so the list is
        // returned in either case.
        EXPECT_TRUE(items->loadFromXML("<m>" + body + "</m>"));
        return items;
    }

    // The names (or station codes) of the map's points of a kind, sorted.
    std::vector<std::string> shown(int kind) const
    {
        std::vector<std::string> names;
        for (const auto& annotation : page->m_mapView()->annotations()) {
            // The map holds other kinds of annotation as well; the cast yields null for those and
            // they are skipped.
            auto point = std::dynamic_pointer_cast<wxLocationAnnotation>(annotation);
            if (!point || point->m_itemType() != kind)
                continue;
            // The station code wins over the title, so a station that has both is listed by its
            // code. A point with neither shows up as an empty string rather than being dropped
            // silently.
            names.push_back(point->m_sStation() ? *point->m_sStation() : point->m_pTitle().value_or(""));
        }
        // Sorting makes the comparisons independent of the order in which the page adds its
        // annotations.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::shared_ptr<eqRadarCtrl> page;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(MapLoadersTest, OfTwoNearbyCitiesTheMorePopulousStaysAndOneOnTopOfAnotherNeverShows)
{
    double limit = weatherLimit();
    // With a limit of zero, Small and Far would fall on the same spot as Big and the test would
    // prove nothing.
    ASSERT_GT(limit, 0);
    // Small lies at half the limit from Big and has fewer people, so it goes. Twin shares Big's
    // coordinates and goes too. Far has the smallest population of all, yet stays, because at
    // twice the limit it has no rival.
    page->loadWeatherMap(points(weatherMapItem::kForecastPoint,
        "<l " + at(0) + " name=\"Big\" pop=\"900\"/>" + "<l " + at(limit * 0.5) + " name=\"Small\" pop=\"100\"/>"
            + "<l " + at(0) + " name=\"Twin\" pop=\"50\"/>" + "<l " + at(limit * 2) + " name=\"Far\" pop=\"10\"/>"));
    EXPECT_EQ(shown(wxLocationAnnotation::kForecastCity), (Names { "Big", "Far" }));
}

TEST_F(MapLoadersTest, ADetailLevelOfZeroLeavesOneCity)
{
    cfg->setTextSetting(Setting::MapDetailLevel, std::string("0"));
    // Detail level 0 makes the spacing infinite, so no distance is enough for a second city: Far
    // is dropped even at 2000 km.
    EXPECT_TRUE(std::isinf(eqRadarCtrl::getWeatherPointSpacing(5, cfg.get())));
    page->loadWeatherMap(points(weatherMapItem::kForecastPoint,
        "<l " + at(0) + " name=\"Big\" pop=\"900\"/>" + "<l " + at(2000) + " name=\"Far\" pop=\"100\"/>"));
    EXPECT_EQ(shown(wxLocationAnnotation::kForecastCity), (Names { "Big" }));
    // Unsets the detail level again, so the zero does not outlast this test in the settings.
    cfg->setTextSetting(Setting::MapDetailLevel, std::nullopt);
}

TEST_F(MapLoadersTest, TwoNearbyBuoysOfOneSourceKeepTheFirstAndASourceTwoBuoyJoinsAnother)
{
    double limit = stationLimit(1);
    // Both buoys have source 1 and lie half a limit apart. No population or index ranks them, so
    // the order in the list decides and A stays.
    page->loadSST(points(weatherMapItem::kStation,
        "<l " + at(0) + " station=\"A\" src=\"1\"/>" + "<l " + at(limit * 0.5) + " station=\"B\" src=\"1\"/>"));
    EXPECT_EQ(shown(wxLocationAnnotation::kWaterPoint), (Names { "A" }));

    // Under the pan operation the second load adds to what is shown instead of starting over,
    // which is why A is still expected although the second list holds just C.
    page->setM_eptzLastOperation(eqRadarCtrl::kOperationPan);
    // C sits exactly where B was refused, half a limit from A, and differs in its source: 2
    // instead of 1. That alone lets it in.
    page->loadSST(points(weatherMapItem::kStation, "<l " + at(limit * 0.5) + " station=\"C\" src=\"2\"/>"));
    EXPECT_EQ(shown(wxLocationAnnotation::kWaterPoint), (Names { "A", "C" }));
}

TEST_F(MapLoadersTest, ASavedWaterStationIsNeverThinnedOut)
{
    // The saved location lies at 1, 1, far from the feed's B, so it is the station code that ties
    // them together. The feed and the saved location must still yield a single B in the result.
    addLocation("B", "My buoy", 1, 1, 1);
    double limit = stationLimit(1);
    page->loadSST(points(weatherMapItem::kStation,
        "<l " + at(0) + " station=\"A\" src=\"1\"/>" + "<l " + at(limit * 0.5) + " station=\"B\" src=\"1\"/>"));
    EXPECT_EQ(shown(wxLocationAnnotation::kWaterPoint), (Names { "A", "B" }));
}

TEST_F(MapLoadersTest, OfTwoNearbyAirStationsTheHigherIndexStaysAndOneWithoutIndexIsThinnedOnlyOnTop)
{
    double limit = stationLimit(3);
    auto stations = std::make_shared<airMapLocations>();
    // An AQI of -10000 marks a station without an index. High (80) beats low (50) at half a limit.
    // None lies a quarter of a limit from both and still stays, while ontop shares high's
    // coordinates and is left out.
    stations->loadFromXML("<AQIRegion>" + zx::format("<AirQuality %@ stationCode=\"low\" AQI=\"50\"/>", at(0))
        + zx::format("<AirQuality %@ stationCode=\"high\" AQI=\"80\"/>", at(limit * 0.5))
        + zx::format("<AirQuality %@ stationCode=\"none\" AQI=\"-10000\"/>", at(limit * 0.25))
        + zx::format("<AirQuality %@ stationCode=\"ontop\" AQI=\"-10000\"/>", at(limit * 0.5)) + "</AQIRegion>");
    page->loadAir(stations);
    EXPECT_EQ(shown(wxLocationAnnotation::kAirStation), (Names { "high", "none" }));
}

// The layers load side by side: an air station beside a city is marked to
// stand aside whether its layer came before the city's or after it, else its
// index lies on the city's value.
TEST_F(MapLoadersTest, AnAirStationBesideACityStandsAsideWhicheverLayerComesFirst)
{
    // Builds a new list on each call, so the two cases share no station objects. Near is 2 km from
    // the city and far is 200 km from it.
    auto stations = [] {
        auto list = std::make_shared<airMapLocations>();
        list->loadFromXML("<AQIRegion>" + zx::format("<AirQuality %@ stationCode=\"near\" AQI=\"60\"/>", at(2))
            + zx::format("<AirQuality %@ stationCode=\"far\" AQI=\"70\"/>", at(200)) + "</AQIRegion>");
        return list;
    };
    auto city = [] { return points(weatherMapItem::kForecastPoint, "<l " + at(0) + " name=\"City\" pop=\"1\"/>"); };
    struct Case {
        const char* order;
        bool airFirst;
    } cases[] = { { "air, then cities", true }, { "cities, then air", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        // Each order needs a new page, since annotations left from the previous case would hide
        // whether the second layer to load did the marking.
        page = makePage(std::string("10001"));
        page->m_mapView()->setRegion({ { kCentreLat, kCentreLon }, { 10, 10 } });
        page->setM_regionRequest(page->m_mapView()->region());
        page->setM_eptzLastOperation(eqRadarCtrl::kOperationPage);
        if (c.airFirst)
            page->loadAir(stations());
        page->loadWeatherMap(city());
        if (!c.airFirst)
            page->loadAir(stations());
        // Keyed by station code and holding the flag as 0 or 1, so one comparison checks both that
        // the two stations are present and that only near is marked.
        std::map<std::string, int> crowded;
        for (const auto& annotation : page->m_mapView()->annotations()) {
            auto point = std::dynamic_pointer_cast<wxLocationAnnotation>(annotation);
            if (point && point->m_itemType() == wxLocationAnnotation::kAirStation && point->m_sStation())
                crowded[*point->m_sStation()] = point->m_blCloseToOtherAnnotation();
        }
        // The same result is required for both orders, so loading cities has to update air
        // stations already on the map, not just those that come later.
        EXPECT_EQ(crowded, (std::map<std::string, int> { { "far", 0 }, { "near", 1 } }));
    }
}

TEST_F(MapLoadersTest, ASavedAirStationIsAnAirQualityPointWithItsCode)
{
    // The third argument is the location's type, 3 for air and 2 for tide, followed by latitude
    // and longitude. Both places lie one degree from the centre, inside the region shown.
    addLocation("AQ-1234", "Downtown air", 3, kCentreLat, kCentreLon + 1);
    addLocation("TIDE-9", "Harbour", 2, kCentreLat, kCentreLon - 1);
    // Both feeds are empty, so the points can come only from the saved locations. Each loader must
    // pick its own type: the air list must not contain the tide station, nor the other way round.
    page->loadAir(std::make_shared<airMapLocations>());
    page->loadTide(points(weatherMapItem::kTideStation, ""));
    EXPECT_EQ(shown(wxLocationAnnotation::kAirStation), (Names { "AQ-1234" }));
    EXPECT_EQ(shown(wxLocationAnnotation::kTideStation), (Names { "TIDE-9" }));
}

TEST_F(MapLoadersTest, ATideStationNearAnotherIsLeftOut)
{
    double limit = stationLimit(2);
    // T2 is half a limit from T1 and goes. T3, at three limits, is clear of both.
    page->loadTide(points(weatherMapItem::kTideStation,
        "<l " + at(0) + " station=\"T1\"/>" + "<l " + at(limit * 0.5) + " station=\"T2\"/>" + "<l " + at(limit * 3)
            + " station=\"T3\"/>"));
    EXPECT_EQ(shown(wxLocationAnnotation::kTideStation), (Names { "T1", "T3" }));
}

TEST_F(MapLoadersTest, AnAllZeroRequestedRegionWithoutAStoredOneZoomsToTheLocation)
{
    auto location = addLocation("72201", "Miami", 0, 25.77, -80.19);
    auto fresh = makePage(location->m_pGUID());
    // An all-zero region stands for no request, so the load falls back to the page's location,
    // here at latitude 25.77.
    fresh->setM_regionRequest({});
    // The list is empty on purpose: the zoom must happen even when the layer brings no points.
    fresh->loadTide(points(weatherMapItem::kTideStation, ""));
    EXPECT_NEAR(fresh->m_mapView()->centerCoordinate().latitude, 25.77, 0.01);
    // A real requested region leaves the map where it is.
    fresh->m_mapView()->setRegion({ { 10, 10 }, { 5, 5 } });
    fresh->setM_regionRequest(fresh->m_mapView()->region());
    fresh->loadTide(points(weatherMapItem::kTideStation, ""));
    EXPECT_NEAR(fresh->m_mapView()->centerCoordinate().latitude, 10, 0.01);
}

// ---- The page's own point -----------------------------------------------------------------------

namespace {

// Builds a forecast feed with one current item and twelve hourly ones. The guid ties the feed to a
// saved location, and the page files the resulting point under it. The offset defaults agree with
// each other: 60 minutes and 1 hour.
std::shared_ptr<feedInfo> forecastFeed(
    const std::string& code, const std::string& guid, double lat, double lon, int gmtMinutes = 60, int gmtHours = 1)
{
    auto forecast = std::make_shared<cityCode>(cityCode::Units {});
    forecast->setM_sLocCode(code);
    forecast->setM_sLocNameW(std::string("Forecast Name"));
    forecast->setM_sLocStateW(std::string("NY"));
    forecast->setM_dLat(lat);
    forecast->setM_dLon(lon);
    forecast->setM_GMTMin(gmtMinutes);
    forecast->setM_GMT(gmtHours);
    auto now = std::make_shared<cityDay>(forecast);
    now->setType(cityCode::kCurrent);
    now->setM_dt(zx::Date::fromTimeIntervalSince1970(zx::Clock::timeNow()));
    // The fraction is there to show how the point's whole-number temperature is formed: 21.6 is
    // expected to come out as 21, not 22.
    now->setM_hi(21.6);
    now->setM_icon(32);
    forecast->addDay(now);
    // Rounds down to the full hour, so that steps 1 to 12 all lie in the future. At 10:20 they run
    // from 11:00 to 22:00.
    double hour = std::floor(zx::Clock::timeNow() / 3600) * 3600;
    for (int i = 1; i <= 12; ++i) {
        auto item = std::make_shared<cityDay>(forecast);
        item->setType(cityCode::kHour);
        item->setM_dt(zx::Date::fromTimeIntervalSince1970(hour + i * 3600));
        item->setM_hi(15 + i);
        item->setM_icon(30);
        forecast->addDay(item);
    }
    auto feed = std::make_shared<feedInfo>();
    feed->setM_pCityCode(forecast);
    feed->setM_strLocation(code);
    feed->setM_strLocationGUID(guid);
    return feed;
}

} // namespace

TEST_F(MapPageTest, TheOwnPointShowsTheSavedNameAndTheEditedNameWins)
{
    auto plain = addLocation("10001", "New York City");
    auto edited = addLocation("02108", "Home");
    edited->setM_blEdited(true);
    auto page = makePage(plain->m_pGUID());
    page->LoadFCastData(forecastFeed("10001", *plain->m_pGUID(), 40.7, -74));
    page->LoadFCastData(forecastFeed("02108", *edited->m_pGUID(), 42.36, -71.06));
    const auto& points = page->m_parrWxCurrentLocation();
    // Stops the test unless both points exist, because the at() calls below throw on a missing
    // key.
    ASSERT_EQ(points.size(), 2u);
    auto own = points.at(*plain->m_pGUID());
    // The feed calls itself "Forecast Name", so this shows the saved name taking precedence, while
    // the state, checked next, does come from the feed.
    EXPECT_EQ(own->m_strName(), std::optional<std::string>("New York City"));
    EXPECT_EQ(own->m_strState(), std::optional<std::string>("NY"));
    // For the page's own point the population field carries a mark instead of a head count. The
    // thinning test further down recognises the point by it.
    EXPECT_EQ(own->m_iPop(), eqRadarCtrl::kOwnLocationMark);
    EXPECT_EQ(own->m_iTempC(), 21);
    EXPECT_EQ(points.at(*edited->m_pGUID())->m_strName(), std::optional<std::string>("Home"));
}

TEST_F(MapPageTest, AMinuteOffsetBelowADayTakesTheHourOffset)
{
    auto location = addLocation("10001", "New York");
    auto page = makePage(location->m_pGUID());
    // A day has 1440 minutes. At -1441 the minute offset is out of range and the hours are used:
    // -5 * 60 = -300. At exactly -1440, checked next, the minute value is still accepted as it is.
    page->LoadFCastData(forecastFeed("10001", *location->m_pGUID(), 40.7, -74, -1441, -5));
    EXPECT_EQ(page->m_parrWxCurrentLocation().at(*location->m_pGUID())->m_iGmtMin(), -300);
    page->LoadFCastData(forecastFeed("10001", *location->m_pGUID(), 40.7, -74, -1440, -5));
    EXPECT_EQ(page->m_parrWxCurrentLocation().at(*location->m_pGUID())->m_iGmtMin(), -1440);
}

TEST_F(MapPageTest, TheFirstForecastOfTheLocationCentresTheMapOnceAndAnotherLocationsNever)
{
    auto location = addLocation("10001", "New York");
    auto other = addLocation("72201", "Miami");
    auto page = makePage(location->m_pGUID());
    // Miami's feed arrives first on purpose: it must neither move the map nor use up the one first
    // zoom, which is kept for the page's own location.
    page->LoadFCastData(forecastFeed("72201", *other->m_pGUID(), 25.77, -80.19));
    EXPECT_TRUE(page->m_blFirstStartZoom()) << "another location's feed never zooms";
    page->LoadFCastData(forecastFeed("10001", *location->m_pGUID(), 40.7, -74));
    EXPECT_FALSE(page->m_blFirstStartZoom());
    EXPECT_NEAR(page->m_mapView()->centerCoordinate().latitude, 40.7, 0.01);
    EXPECT_NEAR(page->Mapzoomlevel(), 5, 0.5);
    // Moves the map away, as a user would, so that a second zoom to latitude 40.7 would be
    // noticed.
    page->m_mapView()->setCenterCoordinate({ 30, -90 });
    page->LoadFCastData(forecastFeed("10001", *location->m_pGUID(), 40.7, -74));
    EXPECT_NEAR(page->m_mapView()->centerCoordinate().latitude, 30, 0.01) << "the first zoom happens once";
}

TEST_F(MapPageTest, TheOwnPointPushesNearbyCitiesAway)
{
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kWeather));
    cfg->setWXMapTimeMode(3);
    auto location = addLocation("10001", "New York");
    auto page = makePage(location->m_pGUID());
    page->LoadFCastData(forecastFeed("10001", *location->m_pGUID(), 40.7, -74));
    // Taken after LoadFCastData, because the first forecast moves and zooms the map. An earlier
    // copy would describe the old region.
    page->setM_regionRequest(page->m_mapView()->region());
    auto items = std::make_shared<weatherMapItems>(weatherMapItem::kForecastPoint);
    // Nearby is 0.05 degrees north of the own point, roughly 5.5 km, and goes despite its eight
    // million people: population does not count against the own point. Same lies right on it. Far
    // is on the other coast and stays.
    items->loadFromXML(zx::format("<m><l lat=\"40.75\" lon=\"-74.0\" name=\"Nearby\" pop=\"8000000\"/>"
                                  "<l lat=\"40.7\" lon=\"-74.0\" name=\"Same\" pop=\"10\"/>"
                                  "<l lat=\"34.05\" lon=\"-118.24\" name=\"Far\" pop=\"3900000\"/></m>"));
    page->loadWeatherMap(items);
    std::vector<std::string> names;
    for (const auto& annotation : page->m_mapView()->annotations()) {
        // The own point is told apart by its mark rather than its title, so the expected list does
        // not depend on the name it shows.
        if (auto point = std::dynamic_pointer_cast<wxLocationAnnotation>(annotation))
            names.push_back(point->m_iPop() == eqRadarCtrl::kOwnLocationMark ? "own" : point->m_pTitle().value_or(""));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Far", "own" }));
}

TEST_F(MapPageTest, TheOwnPointTakesHourlyStepsInTheHourModeAndNoneForNow)
{
    auto location = addLocation("10001", "New York");
    auto page = makePage(location->m_pGUID());
    struct Case {
        int timeMode;
        bool steps;
    } cases[] = { { 2, true }, { 3, false } };
    // The settings, the item and the requested type are all set to the same mode. The feed holds
    // hourly data in both cases, so the missing steps in mode 3 come from the mode and not from a
    // lack of data.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeMode);
        cfg->setWXMapTimeMode(c.timeMode);
        auto point = std::make_shared<weatherMapItem>(weatherMapItem::kForecastPoint);
        point->setWXTimeMode(c.timeMode);
        auto feed = forecastFeed("10001", *location->m_pGUID(), 40.7, -74);
        page->loadWxToItem(feed.get(), eqRadarCtrl::getWeatherTypeForWeatherTimeMode(c.timeMode), 0, point.get());
        EXPECT_EQ(point->getSubItems()->getCount() > 0, c.steps);
    }
    cfg->setWXMapTimeMode(3);
}

TEST(MapPageTimeModes, EachTimeModeAsksForItsItemType)
{
    // The mapping is a static function that needs no page, so this test does without the fixture.
    // Mode 3 is the one that yields no hourly steps above.
    EXPECT_EQ(eqRadarCtrl::getWeatherTypeForWeatherTimeMode(1), cityCode::kDay);
    EXPECT_EQ(eqRadarCtrl::getWeatherTypeForWeatherTimeMode(2), cityCode::kHour);
    EXPECT_EQ(eqRadarCtrl::getWeatherTypeForWeatherTimeMode(3), cityCode::kCurrent);
}

TEST_F(MapPageTest, AFollowMeLocationsPointsFollowTheDeviceAndAFixedLocationsNeverMove)
{
    struct Case {
        const char* code;
        bool follows;
    } cases[] = { { "Current location", true }, { "10001", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto location = addLocation(c.code, "Here");
        auto page = makePage(location->m_pGUID());
        // The code "Current location" is what makes a location follow the device. The page then
        // reports mode 1, and -1 for a fixed place.
        EXPECT_EQ(page->m_eslShowLocationMode(), c.follows ? 1 : -1);
        // Two different kinds of annotation start at the same place, since both the ring and the
        // weather point have to move with the device.
        auto ring = std::make_shared<LocationPointAnnotation>(zx::LocationCoordinate2D { 40.7, -74 });
        auto own = std::make_shared<wxLocationAnnotation>(zx::LocationCoordinate2D { 40.7, -74 });
        auto item = std::make_shared<weatherMapItem>(weatherMapItem::kForecastPoint);
        item->setM_dLat(40.7);
        item->setM_dLon(-74);
        // The mark and the code together make this the page's own point for the case at hand, as
        // opposed to an ordinary city.
        item->setM_iPop(eqRadarCtrl::kOwnLocationMark);
        item->setcodewsi(std::string(c.code));
        own->load(item, nullptr);
        page->m_mapView()->addAnnotations({ ring, own });

        // The device position must be on the map before syncCurrentLocation runs, as that call
        // takes it from there. It is far from 40.7, so a point that moved cannot be mistaken for
        // one that stayed.
        page->m_mapView()->userLocation()->setLocation(zx::Location(35.1, -90.0));
        page->syncCurrentLocation();
        double expected = c.follows ? 35.1 : 40.7;
        EXPECT_NEAR(ring->coordinate().latitude, expected, 1e-9);
        EXPECT_NEAR(own->coordinate().latitude, expected, 1e-9);
        EXPECT_NEAR(page->m_dUserLocationLat(), 35.1, 1e-9) << "the device position is kept either way";
    }
}
