// The map page's memory of each location's region, its locate modes and the
// removal of map content by kind.

#include "map/MapPageTestSupport.h"

#include "map/EarthquakeLocationAnnotation.h"
#include "map/LocationPointAnnotation.h"
#include "map/MKMapViewZoomLevel.h"
#include "map/layers/GeometryAnnotation.h"
#include "map/layers/wxLocationAnnotation.h"

#include "platform/base/Format.h"
#include "platform/map/MapView.h"

#include <cmath>

namespace {

class MapRegionTest : public maptest::MapPageTest {
protected:
    std::shared_ptr<eqRadarCtrl> pageWithRegion(const std::optional<std::string>& region)
    {
        auto location = addLocation("10001", "New York");
        // The text is stored before the page is made, so the page meets it as an already saved
        // region. An empty optional leaves the location without one.
        cfg->setRadarRegionForLocation(cfg->getLocationIndex(location->m_pGUID()), region);
        auto page = makePage(location->m_pGUID());
        // A known place far from the regions in the tests, so that a load which is refused can be
        // told from one that moved the map.
        page->m_mapView()->setRegion({ { 10, 10 }, { 20, 20 } });
        return page;
    }

    // Rounded to a whole level so that the tests can compare for equality even if the map settles
    // slightly off it.
    static double zoom(eqRadarCtrl& page) { return std::round(MKMapViewZoomLevel::getZoomLevel(*page.m_mapView())); }
};

} // namespace

TEST_F(MapRegionTest, RegionTextsOutOfRangeOrIncompleteAreRefused)
{
    // The text holds centre latitude, centre longitude, latitude span and longitude span. Each
    // refused case breaks one thing: no text, three numbers, 91, 181, a span of 181, a span of
    // 400, a word. The last case shows that extra blanks and whole numbers are accepted.
    struct Case {
        std::optional<std::string> text;
        bool applied;
    } cases[] = {
        { std::nullopt, false },
        { std::string("40.7 -74.0 2.0"), false },
        { std::string("91 -74.0 2.0 2.0"), false },
        { std::string("40.7 181 2.0 2.0"), false },
        { std::string("40.7 -74.0 181 2.0"), false },
        { std::string("40.7 -74.0 2.0 400"), false },
        { std::string("forty -74.0 2.0 2.0"), false },
        { std::string("40.700000 -74.000000 2.000000 2.000000"), true },
        { std::string("  40.7   -74.0 2 2"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>"));
        auto page = pageWithRegion(c.text);
        // Set beforehand so that an applied region can be seen to clear it.
        page->setFirstStartZoom(true);
        EXPECT_EQ(page->loadRegion(), c.applied);
        zx::CoordinateRegion region = page->m_mapView()->region();
        if (c.applied) {
            EXPECT_NEAR(region.center.latitude, 40.7, 0.05);
            EXPECT_NEAR(region.center.longitude, -74.0, 0.05);
            EXPECT_FALSE(page->m_blFirstStartZoom());
        } else {
            EXPECT_NEAR(region.center.latitude, 10, 0.05) << "the map stays where it was";
        }
        // The pages go before the locations they show. Deleting index 0 until none is left gives
        // the next case an empty list, so its location is the only one again.
        pages.clear();
        while (cfg->count() > 0)
            cfg->deleteLocation(0);
    }
}

TEST_F(MapRegionTest, ARegionAlmostShownLeavesTheMapStillAndASavedOneComesBack)
{
    auto page = pageWithRegion(std::nullopt);
    page->m_mapView()->setRegion({ { 40.7, -74.0 }, { 4, 4 } });
    // Marks the move as the user's, the kind whose region is to be remembered.
    page->setM_eptzLastOperation(eqRadarCtrl::kOperationPan);
    page->saveRegion();
    auto stored = cfg->getRadarRegionForLocation(0);
    ASSERT_TRUE(stored);

    // Read back instead of assumed, since the map may widen the requested 4 by 4 degrees to suit
    // its own shape.
    zx::CoordinateRegion shown = page->m_mapView()->region();
    page->setFirstStartZoom(true);
    // The stored centre is 0.05 degrees off in both directions, against a span of about 4.
    // loadRegion still reports success but must not move the map, which the exact comparison of
    // the latitude checks.
    cfg->setRadarRegionForLocation(0,
        zx::format("%f %f %f %f", shown.center.latitude + 0.05, shown.center.longitude - 0.05, shown.span.latitudeDelta,
            shown.span.longitudeDelta));
    EXPECT_TRUE(page->loadRegion());
    EXPECT_TRUE(page->m_blFirstStartZoom()) << "nothing changed";
    EXPECT_DOUBLE_EQ(page->m_mapView()->region().center.latitude, shown.center.latitude);

    // The saved text brings the region back on another page of the location.
    cfg->setRadarRegionForLocation(0, stored);
    auto other = makePage(page->m_pstrLocationGUID());
    // Starts far from the saved region, so the "almost shown" shortcut cannot apply.
    other->m_mapView()->setRegion({ { -20, 100 }, { 30, 30 } });
    EXPECT_TRUE(other->loadRegion());
    EXPECT_NEAR(other->m_mapView()->region().center.latitude, 40.7, 0.1);
    EXPECT_NEAR(other->m_mapView()->region().center.longitude, -74.0, 0.1);
}

TEST_F(MapRegionTest, LocateModesZoomAsTheButtonAndTheDefaultsSay)
{
    auto page = pageWithRegion(std::nullopt);
    zx::LocationCoordinate2D device { 40.7, -74.0 };
    // Without a saved region, mode 2 goes to the given place.
    page->zoomToUserLocation(2, device);
    EXPECT_NEAR(page->m_mapView()->region().center.latitude, 40.7, 0.05);
    EXPECT_EQ(zoom(*page), 5);
    // In mode 1 the resulting zoom depends on the starting one: from 6 it goes to 5, from 10 and
    // from 5 to 7. Modes 3 and 4 ignore the device's position and go to fixed centres at zoom 1
    // and 2.
    struct Case {
        int mode;
        unsigned startZoom;
        double lat;
        double lon;
        double zoom;
    } cases[] = {
        { 1, 6, 40.7, -74.0, 5 },
        { 1, 10, 40.7, -74.0, 7 },
        { 1, 5, 40.7, -74.0, 7 },
        { 3, 6, 0, 0, 1 },
        { 4, 6, 39.0, -100.0, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zx::format("mode %d from %d", c.mode, static_cast<int>(c.startZoom)));
        // All cases share one page, so each begins by putting the map at a fixed centre and its
        // own zoom; otherwise the case before would decide the result.
        MKMapViewZoomLevel::setCenterCoordinate(*page->m_mapView(), { 20, 20 }, c.startZoom, false);
        page->setM_eptzLastOperation(eqRadarCtrl::kOperationPage);
        page->zoomToUserLocation(c.mode, device);
        zx::CoordinateRegion region = page->m_mapView()->region();
        EXPECT_NEAR(region.center.latitude, c.lat, 0.05);
        EXPECT_NEAR(region.center.longitude, c.lon, 0.05);
        EXPECT_EQ(zoom(*page), c.zoom);
    }
    // A zoom the page makes counts as a pinch, so the new region is remembered.
    MKMapViewZoomLevel::setCenterCoordinate(*page->m_mapView(), { 20, 20 }, 3, false);
    // Set to the page's own kind first, so that the pinch found afterwards can only come from
    // zoomToUserLocation.
    page->setM_eptzLastOperation(eqRadarCtrl::kOperationPage);
    page->zoomToUserLocation(1, device);
    EXPECT_EQ(page->m_eptzLastOperation(), eqRadarCtrl::kOperationPinch);
    page->mapViewRegionDidChangeAnimated(*page->m_mapView(), false);
    auto stored = cfg->getRadarRegionForLocation(0);
    ASSERT_TRUE(stored);
    // rfind with position 0 can match only at the start, which makes this a test for the prefix
    // "40.7", the latitude.
    EXPECT_EQ(stored->rfind("40.7", 0), 0u) << *stored;
}

TEST_F(MapRegionTest, AMoveThePageMakesSavesNothingAndAPanSavesTheRegion)
{
    auto page = pageWithRegion(std::nullopt);
    // The same callback is used for both halves of the test; the last operation alone decides
    // whether the region is stored.
    page->setM_eptzLastOperation(eqRadarCtrl::kOperationPage);
    page->m_mapView()->setRegion({ { 30, -90 }, { 4, 4 } });
    page->mapViewRegionDidChangeAnimated(*page->m_mapView(), false);
    EXPECT_FALSE(cfg->getRadarRegionForLocation(0));

    page->setM_eptzLastOperation(eqRadarCtrl::kOperationPan);
    page->m_mapView()->setRegion({ { 31, -91 }, { 4, 4 } });
    page->mapViewRegionDidChangeAnimated(*page->m_mapView(), false);
    auto stored = cfg->getRadarRegionForLocation(0);
    // Stops the test here if nothing was stored, because the next line dereferences the value.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->rfind("31.", 0), 0u) << *stored;
}

TEST_F(MapRegionTest, RemovalByKindTakesOnlyWhatItNames)
{
    auto page = pageWithRegion(std::nullopt);
    auto* map = page->m_mapView();
    // The content below is only counted, not drawn.
    map->setDelegate(nullptr);
    std::vector<zx::LocationCoordinate2D> corners { { 38, -102 }, { 38, -98 }, { 42, -98 }, { 42, -102 } };
    auto radar = std::make_shared<GeometryAnnotation>(corners, "usrad", std::string("r"), GeometryAnnotation::kRadar);
    auto satellite
        = std::make_shared<GeometryAnnotation>(corners, "goes", std::string("g"), GeometryAnnotation::kSatellite);
    // This point is expected to go with the radar, although it is an annotation and not an
    // overlay.
    auto ring = std::make_shared<LocationPointAnnotation>(zx::LocationCoordinate2D { 40, -100 });
    auto city = std::make_shared<wxLocationAnnotation>(zx::LocationCoordinate2D { 40.5, -100 });
    city->setM_itemType(wxLocationAnnotation::kForecastCity);
    auto quake = std::make_shared<EarthquakeLocationAnnotation>(zx::LocationCoordinate2D { 41, -100 });
    map->addOverlay(radar);
    map->addOverlay(satellite);
    map->addAnnotations({ ring, city, quake });

    // Two overlays become one and three annotations become two: the radar area and the location
    // point leave, while the satellite area, the city and the quake stay.
    page->removeAllAnnotations(mapLayerRemoveKind(MapLayer::kRadar));
    EXPECT_EQ(map->overlays().size(), 1u);
    EXPECT_EQ(map->overlays().front(), satellite);
    EXPECT_EQ(map->annotations().size(), 2u) << "the location point went with the radar";
    page->removeAllAnnotations(mapLayerRemoveKind(MapLayer::kQuakes));
    // An assertion, as front() on an empty list would be undefined behaviour.
    ASSERT_EQ(map->annotations().size(), 1u);
    EXPECT_EQ(map->annotations().front(), city);
    page->removeAllAnnotations(eqRadarCtrl::kRemoveAll);
    EXPECT_TRUE(map->annotations().empty());
    EXPECT_TRUE(map->overlays().empty());
    // Connects the map to its page again, undoing the detachment made before the content was
    // added.
    map->setDelegate(page.get());
}
