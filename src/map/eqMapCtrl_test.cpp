// The earthquake map page: which quakes it shows and how big, what happens to
// the markers of an earlier list, the detail panel as quakes are chosen and the
// map is touched, its status texts, and its reloads against the sample service.

#include "map/AllEarthquakeLocationAnnotationView.h"
#include "map/EQAnnotation.h"
#include "map/EarthquakeLocationAnnotation.h"
#include "map/MapPageTestSupport.h"
#include "map/MoreInfoView.h"
#include "map/TouchView.h"
#include "map/eqMapCtrl.h"

#include "feeds/EQItem.h"
#include "feeds/PageReloaderTestSupport.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/weatherService.h"
#include "settings/observerServiceClient.h"

#include "platform/base/Format.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/layers/AnimationScheduler.h"
#include "platform/map/MapView.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "sample-service/SampleService.h"

#include <algorithm>
#include <cstdlib>

using SC = zx::DeviceProfile::ScreenClass;

namespace {

// One quake as forecastWith takes it. The default coordinates lie 0.2 degrees from the forecast's
// own location in each direction, so a test about filters can leave them out and still get a
// marker near the centre.
struct Quake {
    double magnitude;
    double distance;
    double lat { 40.5 };
    double lon { -74.2 };
};

// Passes the circles' selection changes to the page, as the application's
// delegate and the main screen do.
class SelectionRelay : public zx::ApplicationDelegate, public observerServiceClient {
public:
    void observeValueForKeyPathEx(const std::string& keyPath, const void* object, const zx::PlistDict& change,
        const std::string& context) override
    {
        if (page)
            page->observeValueForKeyPathEx(keyPath, object, change, context);
    }
    // Keeps nothing alive: the test sets it once the page exists and clears it before the page
    // goes. While it is null, a selection change is dropped.
    eqMapCtrl* page { nullptr };
};

// Puts pages into a real key window and keeps hold of each one it makes, so that TearDown can wait
// for their reloads. The settings start from known filters, and tests change them through cfg.
class EQMapTest : public maptest::MapPageTest {
protected:
    void SetUp() override
    {
        MapPageTest::SetUp();
        // The override lasts as long as m_noPause holds the scope. TearDown gives it up only after
        // the pages are gone, so no reload falls back to the usual pause midway.
        m_noPause.emplace(
            zx::AppContext::amended<eqMapCtrl::Hooks>([](eqMapCtrl::Hooks& hooks) { hooks.downloadPause = 0; }));
        // With this baseline a quake of magnitude 2.1 or more is shown at any distance. Tests that
        // are not about filters rely on it: their weakest quake is 2.5.
        cfg->setMagnitude(2.1);
        cfg->setDistance(EQItem::kNoDistanceLimit);
        cfg->savePrefs();
    }

    void TearDown() override
    {
        // A reload still under way must end before its page is released, so each page gets up to
        // 60 seconds. Only then are the pages dropped and the run loop emptied of what they left
        // queued.
        for (const auto& page : m_pages)
            zx::RunLoop::main().runUntil([&] { return !page->isReloading(); }, 60);
        m_pages.clear();
        zx::RunLoop::main().runUntilIdle();
        m_noPause.reset();
        MapPageTest::TearDown();
    }

    // The pages download at once.
    std::optional<zx::AppContext::Scope> m_noPause;

    // The window comes first because its bounds become the page's frame. The default location is a
    // bare code; the loading tests pass the GUID of a saved location instead, and an empty
    // optional stands for no location.
    std::shared_ptr<eqMapCtrl> makeEQPage(const std::optional<std::string>& location = std::string("10001"))
    {
        m_window = zx::Window::create(zx::Screen::mainScreen().bounds());
        m_window->makeKeyAndVisible();
        auto page = eqMapCtrl::create(m_window->bounds(), location, cfg);
        m_window->addSubview(page);
        page->setStatusDelegate(&m_status);
        m_pages.push_back(page);
        return page;
    }

    // Builds a feed around (40.7, -74.0), the point the tests expect the location at. An empty
    // list still adds an earthquake item, only without quakes, while withQuakeItem false leaves
    // the item out altogether.
    static std::shared_ptr<cityCode> forecastWith(const std::vector<Quake>& quakes, bool withQuakeItem = true)
    {
        auto forecast = std::make_shared<cityCode>(cityCode::Units {});
        forecast->setM_dLat(40.7);
        forecast->setM_dLon(-74.0);
        if (!withQuakeItem)
            return forecast;
        auto item = std::make_shared<cityDay>(forecast);
        item->setType(cityCode::kEarthquakes);
        forecast->addDay(item);
        for (const auto& quake : quakes) {
            // The attributes go in as text, as loadEQItem takes them. 2.1 is written as 2.100000
            // and reads back as the same double, which the exact comparisons of magnitudes need.
            // Depth, description and time are the same for every quake.
            item->loadEQItem({ { "m", zx::format("%f", quake.magnitude) }, { "dst", zx::format("%f", quake.distance) },
                { "lat", zx::format("%f", quake.lat) }, { "lon", zx::format("%f", quake.lon) },
                { "r", "Near the coast" }, { "d", "10" }, { "dt", "2026-12-13T22:15:00" } });
        }
        return forecast;
    }

    // Sorted, so that the comparisons do not depend on the order in which the page holds its
    // quakes.
    static std::vector<double> shownMagnitudes(const eqMapCtrl& page)
    {
        std::vector<double> magnitudes;
        for (const auto& quake : page.quakeAnnotations())
            magnitudes.push_back(quake->m_dM());
        std::sort(magnitudes.begin(), magnitudes.end());
        return magnitudes;
    }

    // Counts the location's own marker among everything on the map. Quake markers are of another
    // type and stay out, so the answer should be 1 however many quakes are shown and however often
    // a feed is loaded.
    static int locationPoints(const eqMapCtrl& page)
    {
        return static_cast<int>(
            std::count_if(page.m_mapView()->annotations().begin(), page.m_mapView()->annotations().end(),
                [](const auto& annotation) { return std::dynamic_pointer_cast<EQAnnotation>(annotation) != nullptr; }));
    }

    // Gives the run loop 50 milliseconds of real time, then ticks the scheduler once, so timers
    // and animations move on together. Asking for 0.6 seconds makes about twelve such steps.
    static void runAnimations(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.05) {
            zx::RunLoop::main().runFor(0.05);
            zx::AnimationScheduler::shared().tick();
        }
    }

    // The pages get a plain pointer to this recorder. It is declared before the window and the
    // pages, so it is destroyed after them.
    maptest::StatusRecorder m_status;
    std::shared_ptr<zx::Window> m_window;
    std::vector<std::shared_ptr<eqMapCtrl>> m_pages;
};

} // namespace

TEST_F(EQMapTest, TheFiltersKeepQuakesAtTheirLimits)
{
    // Both limits include their own value: 2.1 stays and 2.0 goes, 500 stays and 501 goes. A
    // distance of 15000 works as no limit, since the quake at 20000 is still shown. In the last
    // row each quake fails a different filter, 4.9 by magnitude and 600 by distance, so nothing is
    // left.
    struct Case {
        double magnitudeFilter;
        double distanceFilter;
        std::vector<Quake> quakes;
        std::vector<double> shown;
    } cases[] = {
        { 2.1, 15000, { { 2.1, 100 }, { 2.0, 100 }, { 4.5, 100 } }, { 2.1, 4.5 } },
        { 2.1, 15000, { { 3.0, 14999 }, { 3.1, 20000 } }, { 3.0, 3.1 } },
        { 2.1, 500, { { 3.0, 500 }, { 3.1, 501 } }, { 3.0 } },
        { 5.0, 500, { { 4.9, 10 }, { 5.0, 600 } }, {} },
    };
    // One page serves all the rows, so each load also has to clear away the markers of the row
    // before it.
    auto page = makeEQPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(zx::format("%f %f", c.magnitudeFilter, c.distanceFilter));
        cfg->setMagnitude(c.magnitudeFilter);
        cfg->setDistance(c.distanceFilter);
        cfg->savePrefs();
        // The filters take effect at the load, with no new page needed. The forecast is released
        // at the end of this statement, so the page has to keep for itself whatever it shows
        // later.
        page->loadMap(forecastWith(c.quakes).get());
        EXPECT_EQ(shownMagnitudes(*page), c.shown);
        EXPECT_EQ(page->m_parrEQ().size(), c.quakes.size()) << "the page keeps every quake of the feed";
        EXPECT_EQ(locationPoints(*page), 1);
    }
}

TEST_F(EQMapTest, CirclesGrowWithTheMagnitudeAndUseTheDevicesImages)
{
    // The side is 24 for each unit of magnitude: 5 gives 120 and 2.5 gives 60. Magnitude 0 would
    // give nothing to see or touch, so it gets 2.4, the side of a magnitude of 0.1.
    EXPECT_DOUBLE_EQ(AllEarthquakeLocationAnnotationView::sideForMagnitude(5), 120);
    EXPECT_DOUBLE_EQ(AllEarthquakeLocationAnnotationView::sideForMagnitude(0), 2.4);
    EXPECT_DOUBLE_EQ(AllEarthquakeLocationAnnotationView::sideForMagnitude(2.5), 60);

    // The tablet takes the larger drawings both selected and not.
    EXPECT_EQ(AllEarthquakeLocationAnnotationView::circleImageName(false, true), "circle@2x.png");
    // The first argument is the selection, which adds _s to the name. The second is the tablet,
    // which adds @2x.
    EXPECT_EQ(AllEarthquakeLocationAnnotationView::circleImageName(true, true), "circle_s@2x.png");
    EXPECT_EQ(AllEarthquakeLocationAnnotationView::circleImageName(false, false), "circle.png");
    EXPECT_EQ(AllEarthquakeLocationAnnotationView::circleImageName(true, false), "circle_s.png");

    auto quake = std::make_shared<EarthquakeLocationAnnotation>(zx::LocationCoordinate2D { 40, -74 });
    // Set before the view is built, because the frame is checked straight after construction, with
    // no map or layout pass to size it later.
    quake->setM_dM(5);
    AllEarthquakeLocationAnnotationView circle(quake, AllEarthquakeLocationAnnotationView::kReuseIdentifier);
    EXPECT_DOUBLE_EQ(circle.frame().width(), 120);
    ASSERT_NE(circle.m_pImage(), nullptr);
    EXPECT_DOUBLE_EQ(circle.m_pImage()->frame().height(), 120);
    ASSERT_NE(circle.m_pImage()->image(), nullptr) << "the circle's picture exists";
    circle.showSelected(true);
    EXPECT_TRUE(circle.isShownSelected());
    // A reused circle goes to another quake, which would look chosen if the selected picture
    // stayed.
    circle.prepareForReuse();
    EXPECT_FALSE(circle.isShownSelected());

    // A quake at a coordinate the store refuses lies at (0, 0).
    EarthquakeLocationAnnotation nowhere({ 95, 200 });
    // 95 lies beyond the 90 degrees of latitude and 200 beyond the 180 of longitude. The pair
    // falls back to zero as a whole; neither value is cut down to its limit.
    EXPECT_EQ(nowhere.coordinate().latitude, 0);
    EXPECT_EQ(nowhere.coordinate().longitude, 0);
}

TEST_F(EQMapTest, ANewListOrAFeedWithoutQuakesReplacesTheMarkersOfTheLastOne)
{
    auto page = makeEQPage();
    page->loadMap(forecastWith({ { 3, 10, 40.1, -74.1 }, { 4, 10, 40.2, -74.2 }, { 5, 10, 40.3, -74.3 } }).get());
    EXPECT_EQ(shownMagnitudes(*page), (std::vector<double> { 3, 4, 5 }));
    // One quake after three: a page that only added or overwrote markers would still show some of
    // the old ones here.
    page->loadMap(forecastWith({ { 6, 10, 40.4, -74.4 } }).get());
    EXPECT_EQ(shownMagnitudes(*page), (std::vector<double> { 6 }));
    EXPECT_EQ(locationPoints(*page), 1);

    // A feed without quakes: none stay on the map, the location does.
    page->loadMap(forecastWith({}, false).get());
    EXPECT_TRUE(page->quakeAnnotations().empty());
    EXPECT_TRUE(page->m_parrEQ().empty());
    EXPECT_EQ(locationPoints(*page), 1);

    // No feed at all says nothing new: what is on the map stays.
    page->loadMap(forecastWith({ { 6, 10, 40.4, -74.4 } }).get());
    page->loadMap(nullptr);
    EXPECT_EQ(shownMagnitudes(*page), (std::vector<double> { 6 }));
}

TEST_F(EQMapTest, StatusTextsFollowTheFeedsAge)
{
    // Ages are in seconds and round down: 59.9 reads as 59 seconds, and 150 is 2.5 minutes but
    // reads as 2. Exactly 3600 still counts as 60 minutes; hours are used by 3661, and 7500 gives
    // 2 of them.
    struct Case {
        double age;
        std::string text;
    } cases[] = {
        { 15, "Now" },
        { 20, "Now" },
        { 45, "updated 45 seconds ago" },
        { 59.9, "updated 59 seconds ago" },
        { 60, "updated 1 minute ago" },
        { 150, "updated 2 minutes ago" },
        { 3600, "updated 60 minutes ago" },
        { 3661, "updated 1 hour ago" },
        { 7500, "updated 2 hours ago" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(eqMapCtrl::ageText(c.age), c.text) << c.age;

    auto page = makeEQPage();
    // Nothing has been loaded, so there is no feed time to work out an age from and completion
    // reads simply as "Updated". A text handed in replaces the standard one, and kStatusNone
    // empties the line.
    page->setStatus(eqMapCtrl::kStatusDownloading, std::nullopt);
    EXPECT_EQ(m_status.lastText(), "getting weather now ...");
    page->setStatus(eqMapCtrl::kStatusCompleted, std::nullopt);
    EXPECT_EQ(m_status.lastText(), "Updated") << "no feed time";
    page->setStatus(eqMapCtrl::kStatusCompleted, std::string("Server error"));
    EXPECT_EQ(m_status.lastText(), "Server error");
    page->setStatus(eqMapCtrl::kStatusNone, std::nullopt);
    EXPECT_EQ(m_status.lastText(), "");
}

TEST_F(EQMapTest, AChosenQuakeRaisesThePanelAndATouchOnTheMapClosesIt)
{
    // The relay has to be the delegate before a quake is selected, because the selection travels
    // from the map to the circle, from there to the relay, and only then to the page, which raises
    // the panel.
    auto relay = std::make_shared<SelectionRelay>();
    zx::Application::shared().setDelegate(relay);
    auto page = makeEQPage();
    relay->page = page.get();
    // Four degrees around the location reach two each way. Both quakes lie within half a degree of
    // it, so their circles are on the visible map.
    page->m_mapView()->setRegion({ { 40.7, -74.0 }, { 4, 4 } });
    page->loadMap(forecastWith({ { 4.2, 35, 40.5, -74.2 }, { 3.0, 80, 41.0, -73.5 } }).get());
    runAnimations(0.6);
    EXPECT_DOUBLE_EQ(page->moreInfoView()->frame().y(), page->panelHiddenY());

    std::shared_ptr<EarthquakeLocationAnnotation> chosen;
    for (const auto& quake : page->quakeAnnotations()) {
        // Found by magnitude, since the order of the page's list is not promised. The exact
        // comparison holds because 4.2 comes back unchanged from its text.
        if (quake->m_dM() == 4.2)
            chosen = quake;
    }
    ASSERT_NE(chosen, nullptr);
    // Selected without animation on the map, but the panel still slides, so its position is read
    // only after the animations have run.
    page->m_mapView()->selectAnnotation(chosen, false);
    runAnimations(0.6);
    auto* panel = page->moreInfoView();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_DOUBLE_EQ(panel->frame().y(), page->panelShownY());
    EXPECT_EQ(panel->m_M()->text(), "4.2");
    EXPECT_EQ(panel->m_dst()->text(), "⇔ 35 km");
    EXPECT_EQ(panel->m_depth()->text(), "↓ 10 km");
    EXPECT_EQ(panel->m_desc()->text(), "Near the coast");
    EXPECT_NE(panel->m_time()->text().find('\n'), std::string::npos) << "time, then date";
    auto circle = std::dynamic_pointer_cast<AllEarthquakeLocationAnnotationView>(
        page->m_mapView()->viewForAnnotation(chosen.get()));
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->isShownSelected());

    // The buttons do not close it.
    zx::Point back = page->backButton()->frame().center();
    zx::Point locate = page->locateButton()->frame().center();
    // The page notices touches in its hit test, so calling that stands in for a finger. The wait
    // afterwards matters: a panel that wrongly began to close would need time to leave its place.
    page->hitTest(back, nullptr);
    page->hitTest(locate, nullptr);
    runAnimations(0.6);
    EXPECT_DOUBLE_EQ(panel->frame().y(), page->panelShownY());

    // A touch on the empty map does.
    page->hitTest({ 20, page->bounds().height() / 2 }, nullptr);
    runAnimations(0.6);
    EXPECT_DOUBLE_EQ(panel->frame().y(), page->panelHiddenY());
    // Closing the panel has to undo the choice in both places, in the circle's picture and in the
    // map's selection.
    EXPECT_FALSE(circle->isShownSelected());
    EXPECT_TRUE(page->m_mapView()->selectedAnnotations().empty());
    EXPECT_EQ(panel->m_M()->text(), "4.2") << "the panel keeps its texts";
    // Cleared while the page still lives, so that a selection change during TearDown cannot reach
    // a page that has gone.
    relay->page = nullptr;
}

TEST_F(EQMapTest, TheQuakeAskedForIsSelectedAfterEachLoadAndOtherwiseTheLocationIsShown)
{
    auto page = makeEQPage();
    page->loadMap(forecastWith({ { 3.3, 10, 38.0, -70.0 } }).get());
    // The page acts only after its own delay, so the test waits a tenth of a second longer. The
    // quake lies 2.7 degrees south and 4 degrees east, far enough to show that the centre is the
    // location and not the quake.
    zx::RunLoop::main().runFor(eqMapCtrl::kSelectionDelay + 0.1);
    zx::CoordinateRegion region = page->m_mapView()->region();
    EXPECT_NEAR(region.center.latitude, 40.7, 0.05);
    EXPECT_NEAR(region.center.longitude, -74.0, 0.05);

    // Longitude comes first here, unlike in the coordinates of the quakes. The point is 0.0005
    // degrees off the quake, so it has to be matched with some tolerance, while the other quake, a
    // whole degree away, must not match.
    page->zoomToEQLocation(-70.0005, 38.0005);
    // Loaded twice because the request outlives a load: the new markers have to be searched for
    // the same quake again.
    for (int load = 0; load < 2; ++load) {
        page->loadMap(forecastWith({ { 3.3, 10, 38.0, -70.0 }, { 2.5, 10, 39.0, -71.0 } }).get());
        EXPECT_TRUE(page->m_mapView()->selectedAnnotations().empty()) << "not before the delay";
        zx::RunLoop::main().runFor(eqMapCtrl::kSelectionDelay + 0.1);
        auto selected = page->m_mapView()->selectedAnnotations();
        ASSERT_EQ(selected.size(), 1u) << load;
        auto quake = std::dynamic_pointer_cast<EarthquakeLocationAnnotation>(selected.front());
        ASSERT_NE(quake, nullptr);
        EXPECT_DOUBLE_EQ(quake->m_dM(), 3.3);
        // Ending the following between the loads does not drop the request, as the second pass
        // expects the same selection.
        page->stopFollowLocation();
    }
}

TEST_F(EQMapTest, BackLocateAndActivation)
{
    struct BackRecorder : maptest::StatusRecorder {
        void backFromMapView() override { ++backs; }
        int backs { 0 };
    } recorder;
    auto page = makeEQPage();
    page->setStatusDelegate(&recorder);
    page->backButton()->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    EXPECT_EQ(recorder.backs, 1);

    page->loadMap(forecastWith({ { 3.3, 10, 38.0, -70.0 } }).get());
    // Moves the map far off first, so that a centre near 40.7 can only come from the locate
    // button.
    page->m_mapView()->setRegion({ { 10, 10 }, { 2, 2 } });
    page->locateButton()->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    runAnimations(1.0);
    EXPECT_NEAR(page->m_mapView()->region().center.latitude, 40.7, 0.05);

    // Activation reads the map style from the saved preferences, so each change is saved before
    // viewActivated. 1 gives the hybrid map and 0 the standard one.
    cfg->setEQMap(1);
    cfg->savePrefs();
    page->viewActivated();
    EXPECT_EQ(page->m_mapView()->mapType(), zx::MapType::Hybrid);
    EXPECT_EQ(recorder.lastStatus(), eqMapCtrl::kStatusNone);
    cfg->setEQMap(0);
    cfg->savePrefs();
    page->viewActivated();
    EXPECT_EQ(page->m_mapView()->mapType(), zx::MapType::Standard);
}

// ---- Reloads against the sample service --------------------------------------------------------

namespace {

class EQMapLoadingTest : public EQMapTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because it writes the settings. The service must be running
        // before its port can be put in the environment, and both must be in place before a test
        // makes a page.
        EQMapTest::SetUp();
        ASSERT_TRUE(m_service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()).c_str(), 1);
        // A feed stored by an earlier test would count as a fresh copy and spare the download that
        // the tests count. The preferences file stays, since it belongs to the set-up.
        for (const auto& name : zx::FileUtil::listFolder(zx::Paths::documents())) {
            if (name != "zxclockprefs.plist")
                zx::FileUtil::removeTree(zx::FileUtil::join(zx::Paths::documents(), name));
        }
        weatherService::resetCountersForTesting();
    }

    void TearDown() override
    {
        // The pages finish while the service can still answer them; stopping it first could leave
        // a reload waiting on a closed port.
        EQMapTest::TearDown();
        waitForPageReloads();
        m_service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
    }

    // Counts only the requests for the forecast page, so anything else the application asks of the
    // service does not disturb the numbers.
    int forecastRequests() const
    {
        int count = 0;
        for (const auto& request : m_service.requests()) {
            if (request.path.find("wsiservices.aspx") != std::string::npos)
                ++count;
        }
        return count;
    }

    // False means the reload was still running after 60 seconds. The idle run afterwards delivers
    // what was queued for the main thread, so the checks see the final statuses.
    bool settled(const std::shared_ptr<eqMapCtrl>& page)
    {
        bool done = zx::RunLoop::main().runUntil([&] { return !page->isReloading(); }, 60);
        zx::RunLoop::main().runUntilIdle();
        return done;
    }

    zx::SampleService m_service;
};

} // namespace

TEST_F(EQMapLoadingTest, TheSampleQuakesArriveAndAFreshStoredCopyIsNotDownloadedAgain)
{
    auto location = addLocation("10001", "New York");
    auto page = makeEQPage(location->m_pGUID());
    page->reloadDataBack();
    ASSERT_TRUE(settled(page));
    // Across these lists a 1 goes with a request to the service: both runs that contain it add one
    // request, and the run without it adds none. Each reload ends with 3.
    EXPECT_EQ(m_status.statuses, (std::vector<int> { 1, 3 })) << "no stored copy yet";
    EXPECT_EQ(forecastRequests(), 1);
    EXPECT_FALSE(page->quakeAnnotations().empty());
    EXPECT_NE(page->m_dLat(), 0);
    EXPECT_TRUE(page->m_dtFeedTime().has_value());
    EXPECT_EQ(m_status.lastText(), "Now");

    // Two reloads at once: the second waits for the first, which reads the
    // fresh stored copy and downloads nothing.
    m_status.statuses.clear();
    page->reloadDataBack();
    // Asked for while the first is still running. The statuses 2, 3, 2, 3 show one reload after
    // the other; overlapping ones would give 2, 2, 3, 3.
    page->reloadDataBack();
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(m_status.statuses, (std::vector<int> { 2, 3, 2, 3 }));
    EXPECT_EQ(forecastRequests(), 1);

    // A forced reload never reads the stored copy first and always downloads.
    m_status.statuses.clear();
    page->reloadDataBackForced();
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(m_status.statuses, (std::vector<int> { 2, 1, 3 }));
    EXPECT_EQ(forecastRequests(), 2);
}

TEST_F(EQMapLoadingTest, TheFiltersOfTheSettingsApplyToTheSampleQuakes)
{
    auto location = addLocation("10001", "New York");
    auto page = makeEQPage(location->m_pGUID());
    page->reloadDataBack();
    ASSERT_TRUE(settled(page));
    // Counted under the baseline filter of 2.1, for comparison with the stricter one below.
    size_t all = page->quakeAnnotations().size();
    ASSERT_GT(all, 0u);
    cfg->setMagnitude(4.0);
    cfg->savePrefs();
    page->reloadDataBack();
    ASSERT_TRUE(settled(page));
    for (const auto& quake : page->quakeAnnotations())
        EXPECT_GE(quake->m_dM(), 4.0);
    // Strictly fewer, so the sample has to contain at least one quake from 2.1 up to just under
    // 4.0. Without this check the loop above would pass even if the filter did nothing to such a
    // sample.
    EXPECT_LT(page->quakeAnnotations().size(), all);
}

// The location's ring reads as the location's saved name, and the picture
// buttons as where they lead, in the interface language.
TEST_F(EQMapTest, TheRingAndThePictureButtonsAreNamedForAReader)
{
    struct Row {
        const char* code;
        const char* locale;
        const char* back;
        const char* locate;
    } rows[] = {
        { "en-US", "en_US", "Days", "Current location" },
        { "ar", "ar_EG", "الأيام", "الموقع الحالي" },
    };
    auto location = addLocation("10001", "New York");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        ::useLanguage(row.code, row.locale);
        // Made anew after each change of language, so that names translated while the page is
        // built come out in that language.
        auto page = makeEQPage(location->m_pGUID());
        page->loadMap(forecastWith({ { 3.3, 10, 38.0, -70.0 } }).get());
        const auto& all = page->m_mapView()->annotations();
        auto ring = std::find_if(all.begin(), all.end(),
            [](const auto& annotation) { return std::dynamic_pointer_cast<EQAnnotation>(annotation) != nullptr; });
        ASSERT_NE(ring, all.end());
        auto view = page->m_mapView()->viewForAnnotation(ring->get());
        ASSERT_TRUE(view);
        // The same in both rows: a saved name belongs to the user and is not translated.
        EXPECT_EQ(view->accessibilityName(), "New York");
        EXPECT_EQ(page->backButton()->accessibilityName(), row.back);
        EXPECT_EQ(page->locateButton()->accessibilityName(), row.locate);
    }
    ::useLanguage("en-US", "en_US");
}
