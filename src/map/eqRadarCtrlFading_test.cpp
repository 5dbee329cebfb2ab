// Crowded point bubbles fading out while the map is pinched or tapped, and
// the station spacing by zoom level and detail level.

#include "map/MapPageTestSupport.h"

#include "map/layers/wxLocationAnnotation.h"

#include "feeds/weatherMapItem.h"

#include "platform/map/AnnotationView.h"
#include "platform/map/MapView.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <limits>

namespace {

// Drives the fading check on a shown map page with points placed by distance along one parallel.
// The fixture puts a page in a window, centres it where the points go and marks the last operation
// as a pinch, since the check returns at once otherwise. Distances are fractions of the limits
// computed from the live page, so the cases hold at whatever scale the map has. Views are set to
// alpha 1 first, because the check changes only alphas of exactly 0 or 1. One case calls the
// spacing function with no page.
class MapFadingTest : public maptest::MapPageTest {
protected:
    std::shared_ptr<eqRadarCtrl> shownPage()
    {
        m_window = zx::Window::create(zx::Screen::mainScreen().bounds());
        m_window->makeKeyAndVisible();
        auto page = makePage(std::nullopt, m_window->bounds());
        m_window->addSubview(page);
        page->m_mapView()->setRegion({ { 40.0, -100.0 }, { 10, 10 } });
        page->setM_eptzLastOperation(eqRadarCtrl::kOperationPinch);
        return page;
    }

    // A point `km` east of (40, -100).
    std::shared_ptr<wxLocationAnnotation> addPoint(
        eqRadarCtrl& page, int type, double km, int pop = 0, int source = 0, const char* station = nullptr)
    {
        auto item = std::make_shared<weatherMapItem>(type);
        item->setM_itemType(type);
        item->setM_iPop(pop);
        item->setM_iSrc(source);
        if (station)
            item->setStation(std::string(station));
        // A degree of longitude shrinks with the cosine of the latitude: at 40 degrees it is about
        // 85.3 km, so a point 85.3 km east gets a longitude of about -99.
        double lon = -100.0 + km / (111.32 * std::cos(40.0 * M_PI / 180));
        item->setM_dLat(40.0);
        item->setM_dLon(lon);
        auto point = std::make_shared<wxLocationAnnotation>(zx::LocationCoordinate2D { 40.0, lon });
        point->load(item, nullptr);
        point->setCoordinate({ 40.0, lon });
        page.m_mapView()->addAnnotation(point);
        return point;
    }

    // The pointer does not own the view, so it is good only while something else keeps the view.
    static zx::AnnotationView* viewOf(eqRadarCtrl& page, const std::shared_ptr<wxLocationAnnotation>& point)
    {
        return page.m_mapView()->viewForAnnotation(point.get()).get();
    }

    static void check(eqRadarCtrl& page, const std::shared_ptr<wxLocationAnnotation>& point)
    {
        // -1 makes the check read the zoom from the map itself; waiting for the fade lets the
        // alpha be read at its end value.
        page.wxAnnotationLocationChanged(viewOf(page, point), -1);
        EXPECT_TRUE(finishAnimations("the point's fade"));
    }

    // The same product the check uses, so a point at half of it is near enough to crowd.
    double weatherLimitKm(eqRadarCtrl& page)
    {
        return page.kmPerPixelForTesting() * eqRadarCtrl::getWeatherPointSpacing(page.Mapzoomlevel(), cfg.get());
    }

    double stationLimitKm(eqRadarCtrl& page)
    {
        return page.kmPerPixelForTesting() * eqRadarCtrl::getStationPointSpacing(page.Mapzoomlevel(), 1, cfg.get());
    }

    std::shared_ptr<zx::Window> m_window;
};

} // namespace

TEST_F(MapFadingTest, ALessPopulousCityNextToAVisibleOneFadesAndComesBack)
{
    auto page = shownPage();
    double near = weatherLimitKm(*page) / 2;
    // At 0 km both points would share a position, which the check ignores.
    ASSERT_GT(near, 0);
    auto big = addPoint(*page, wxLocationAnnotation::kForecastCity, 0, 3);
    auto small = addPoint(*page, wxLocationAnnotation::kForecastCity, near, 5);
    auto twin = addPoint(*page, wxLocationAnnotation::kForecastCity, 0, 9);
    ASSERT_NE(viewOf(*page, small), nullptr);
    viewOf(*page, small)->setAlpha(1);
    viewOf(*page, big)->setAlpha(1);
    viewOf(*page, twin)->setAlpha(1);

    check(*page, small);
    EXPECT_EQ(viewOf(*page, small)->alpha(), 0) << "rank 5 next to rank 3";
    check(*page, big);
    EXPECT_EQ(viewOf(*page, big)->alpha(), 1) << "rank 3 stays";
    // By now the city of 5 has faded and the one of 3 is at distance 0, so nothing is left to
    // crowd the 9.
    check(*page, twin);
    EXPECT_EQ(viewOf(*page, twin)->alpha(), 1) << "a point at the very same place never crowds";

    // With the crowding city faded away, the other comes back.
    viewOf(*page, big)->setAlpha(0);
    // The twin is still visible within the limit, but its 9 does not crowd a 5.
    check(*page, small);
    EXPECT_EQ(viewOf(*page, small)->alpha(), 1);

    // Outside a pinch or a tap nothing is checked.
    viewOf(*page, big)->setAlpha(1);
    page->setM_eptzLastOperation(eqRadarCtrl::kOperationPan);
    check(*page, small);
    EXPECT_EQ(viewOf(*page, small)->alpha(), 1);
}

TEST_F(MapFadingTest, BuoysOfTheSecondSourceGiveWayButSavedStationsNever)
{
    addLocation("42001", "Buoy", 1);
    auto page = shownPage();
    double near = stationLimitKm(*page) / 2;
    ASSERT_GT(near, 0);
    auto water = addPoint(*page, wxLocationAnnotation::kWaterPoint, 0, 0, 1, "41001");
    auto second = addPoint(*page, wxLocationAnnotation::kWaterPoint, near, 0, 2, "41002");
    auto saved = addPoint(*page, wxLocationAnnotation::kWaterPoint, -near, 0, 2, "42001");
    for (const auto& point : { water, second, saved })
        viewOf(*page, point)->setAlpha(1);
    check(*page, second);
    EXPECT_EQ(viewOf(*page, second)->alpha(), 0);
    check(*page, saved);
    EXPECT_EQ(viewOf(*page, saved)->alpha(), 1) << "a saved water station never fades";
    // The saved buoy is still visible nearby, yet source 2 does not crowd source 1.
    check(*page, water);
    EXPECT_EQ(viewOf(*page, water)->alpha(), 1) << "a first-source buoy beside a faded one";
}

TEST_F(MapFadingTest, QueuedBubblesAreCheckedOnThePinchTimerOncePerPosition)
{
    auto page = shownPage();
    double near = weatherLimitKm(*page) / 2;
    auto big = addPoint(*page, wxLocationAnnotation::kForecastCity, 0, 3);
    auto small = addPoint(*page, wxLocationAnnotation::kForecastCity, near, 5);
    viewOf(*page, big)->setAlpha(1);
    viewOf(*page, small)->setAlpha(1);
    page->wxAnnotationLocationChangedDelayed(viewOf(*page, small));
    page->wxAnnotationLocationChangedDelayed(viewOf(*page, small));
    page->wxAnnotationLocationChangedDelayed(viewOf(*page, big));
    // Three calls leave two entries, as the same position was queued twice.
    EXPECT_EQ(page->pendingAnnotationUpdates(), 2u);
    page->onUpdateAnnotationsTimer();
    EXPECT_EQ(page->pendingAnnotationUpdates(), 0u);
    EXPECT_TRUE(finishAnimations("the points' fades"));
    EXPECT_EQ(viewOf(*page, small)->alpha(), 0);
    EXPECT_EQ(viewOf(*page, big)->alpha(), 1);

    page->setM_eptzLastOperation(eqRadarCtrl::kOperationPan);
    page->wxAnnotationLocationChangedDelayed(viewOf(*page, small));
    EXPECT_EQ(page->pendingAnnotationUpdates(), 0u) << "only a pinch or a tap queues";
}

TEST_F(MapFadingTest, StationSpacingByZoomAndDetailLevel)
{
    bool retina = cfgService::isRetinaDisplay();
    double base = retina ? 30 : 20;
    // Zooms on a limit, such as 9, 6 and 3, belong to the band below it. With no settings the
    // level is 50, so at zoom 10 without retina the result is 1.0 * 20 * 0.5 * 5.4 = 54.
    struct Case {
        float zoom;
        double factor;
    } cases[] = { { 10, 1.0 }, { 9, 0.8 }, { 6.5, 0.8 }, { 6, retina ? 1.1 : 1.0 }, { 3.5, retina ? 1.1 : 1.0 },
        { 3, retina ? 1.2 : 1.0 }, { 2, retina ? 2.0 : 1.2 }, { 1, retina ? 2.0 : 1.2 } };
    for (const auto& c : cases)
        EXPECT_NEAR(eqRadarCtrl::getStationPointSpacing(c.zoom, 0, nullptr), c.factor * base * 0.5 * 5.4, 1e-9)
            << c.zoom;
    // The settings store outlives the test: the levels go back as they were.
    int wave = cfg->getWaveDetailLevel();
    int tide = cfg->getTideDetailLevel();
    cfg->setWaveDetailLevel(100);
    // Level 100 counts as 0.9, leaving a tenth of the spacing: 10.8 for a base of 20.
    EXPECT_NEAR(eqRadarCtrl::getStationPointSpacing(10, 1, cfg.get()), base * 0.1 * 5.4, 1e-9);
    cfg->setTideDetailLevel(0);
    // Level 0 gives no finite spacing, so any neighbour is too close.
    EXPECT_EQ(eqRadarCtrl::getStationPointSpacing(10, 2, cfg.get()), std::numeric_limits<double>::infinity());
    cfg->setWaveDetailLevel(wave);
    cfg->setTideDetailLevel(tide);
}
