// The widget's own position: the tracker's start and refusals, the screening
// of fixes, the 10 s window with its fast and its best fix, the publication in
// the app group, and the controller's fetch that takes a published fix as the
// follow-me location's position when it moved more than 3000 m.
#include "widget/LocationTracker.h"

#include "widget/ILocationStatus.h"
#include "widget/WidgetTestSupport.h"

#include "platform/location/LocationServices.h"
#include "platform/location/ScriptedLocationSource.h"

#include "platform/base/Format.h"

#include <algorithm>
#include <numbers>

namespace {

// Turns each tracker callback into one string in arrival order, so a test can compare the whole
// sequence or count the entries with a given beginning.
class StatusLog : public ILocationStatus {
public:
    void started() override { events.push_back("started"); }
    void succeeded(const std::string& text) override { events.push_back("succeeded " + text); }
    void failed(const std::string& text) override { events.push_back("failed " + text); }
    void stopped() override { events.push_back("stopped"); }
    // Unlike succeeded and failed, no space is added here, so the text must bring its own: the
    // screening test's prefix "updated -(" matches a text that begins with " -(".
    void updated(const std::string& text) override { events.push_back("updated" + text); }
    void reverseGeocoderEvent(const std::optional<zx::Placemark>& mark) override
    {
        events.push_back(mark ? "placemark" : "no placemark");
    }
    // Asking rfind to search from position 0 matches only at the start of an entry. A short prefix
    // covers the longer ones: "succeeded" counts both "succeeded Fast" and "succeeded Norm".
    size_t count(const std::string& prefix) const
    {
        return std::count_if(
            events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
    std::vector<std::string> events;
};

// Gives each test a tracker fed by a scripted location source, with its callbacks recorded in
// m_log. The tracker keeps a plain pointer to m_log, and m_log is destroyed before m_tracker, so
// TearDown has to detach it.
class LocationTrackerTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_source = std::make_shared<zx::ScriptedLocationSource>();
        // The scripted source goes in before the tracker is created, so that whatever the tracker
        // asks of the location services is answered by the script.
        zx::LocationServices::shared().resetForTesting(m_source);
        m_tracker = LocationTracker::create();
        m_tracker->setM_pLocationStatus(&m_log);
    }

    void TearDown() override
    {
        // Follows the owner's order given at LocationTracker: stop while the receiver can still
        // hear it, clear the receiver, then release. The location services are reset only after
        // the tracker has let go.
        m_tracker->stopLocationTracking();
        m_tracker->setM_pLocationStatus(nullptr);
        m_tracker.reset();
        zx::LocationServices::shared().resetForTesting();
        WidgetTest::TearDown();
    }

    // The age is in seconds before the current clock time; a negative age gives a fix stamped in
    // the future.
    zx::Location fix(double latitude, double longitude, double accuracy, double age = 0)
    {
        return zx::Location({ latitude, longitude }, 0, accuracy, 0, zx::Clock::timeNow() - age);
    }

    // Calls the tracker's handler directly, without a run loop turn. The pointer passed is never
    // null: an empty list arrives as a delivery with no fixes in it.
    void deliver(std::vector<zx::Location> fixes)
    {
        m_tracker->locationManager(LocationTracker::sharedLocationManager(), &fixes);
    }

    // Narrows the stored number to float, the precision in which the tracker publishes, so
    // expectations are written as float values.
    static float published(const char* key) { return static_cast<float>(cfgService::sharedGroup()->real(key)); }

    std::shared_ptr<zx::ScriptedLocationSource> m_source;
    std::shared_ptr<LocationTracker> m_tracker;
    StatusLog m_log;
};

// Both refusals first report started and then failed with the reason. Comparing the whole event
// list also shows that nothing else was reported in between or afterwards.
TEST_F(LocationTrackerTest, ARefusedStartSaysWhyAndTouchesNoManager)
{
    m_source->setAvailable(false);
    m_tracker->startLocationTracking();
    EXPECT_EQ(
        m_log.events, (std::vector<std::string> { "started", "failed ************** locationServicesEnabled false" }));

    m_source->setAvailable(true);
    zx::LocationServices::shared().setAuthorizationStatus(zx::AuthorizationStatus::Denied);
    // Emptied so that the second comparison covers the second start alone.
    m_log.events.clear();
    m_tracker->startLocationTracking();
    EXPECT_EQ(
        m_log.events, (std::vector<std::string> { "started", "failed ************** authorizationStatus failed" }));
    // No timer means that neither refused start opened a window.
    EXPECT_FALSE(LocationShareModel::sharedModel().timer());
}

// Follows one start and its stop: the start makes the tracker the shared manager's delegate and
// opens the window, and the stop undoes both. The manager outlives the tracker, so a delegate left
// set would dangle.
TEST_F(LocationTrackerTest, AStartTracksWithTenMetresAndOpensTheWindow)
{
    m_tracker->startLocationTracking();
    auto& manager = LocationTracker::sharedLocationManager();
    EXPECT_EQ(manager.delegate(), m_tracker.get());
    EXPECT_DOUBLE_EQ(manager.desiredAccuracy(), zx::kLocationAccuracyNearestTenMeters);
    EXPECT_TRUE(manager.isUpdatingLocation());
    EXPECT_TRUE(LocationShareModel::sharedModel().timer());
    m_tracker->stopLocationTracking();
    EXPECT_EQ(manager.delegate(), nullptr);
    EXPECT_FALSE(manager.isUpdatingLocation());
    EXPECT_FALSE(LocationShareModel::sharedModel().timer());
    EXPECT_EQ(m_log.events.back(), "stopped");
}

TEST_F(LocationTrackerTest, FixesAreScreenedByAgeAccuracyAndPlace)
{
    struct Case {
        zx::Location fix;
        bool good;
    } cases[] = {
        { fix(48.85, 2.35, 50, 5.9), true },
        { fix(48.85, 2.35, 50, 6.0), false },
        { fix(48.85, 2.35, 50, -5.5), true },
        { fix(48.85, 2.35, 100), true },
        { fix(48.85, 2.35, 100.01), false },
        { fix(48.85, 2.35, 0), false },
        { fix(48.85, 2.35, -1), false },
        { fix(0, 5, 50), true },
        { fix(0, 0, 50), false },
        // A latitude equal to the longitude is a place like any other.
        { fix(45, 45, 50), true },
    };
    for (const auto& c : cases) {
        size_t before = m_log.events.size();
        deliver({ c.fix });
        ASSERT_GT(m_log.events.size(), before);
        // The screening text is the first event of a delivery. Others may follow it, such as the
        // fast publication, so the entry is found by the count taken before the delivery and not
        // from the end.
        const auto& text = m_log.events[before];
        EXPECT_EQ(text.find("GOOD") != std::string::npos, c.good) << text;
    }
    // Of the ten cases five pass and five are refused, and only those that pass enter the shared
    // list.
    EXPECT_EQ(m_log.count("updated -("), 5u);
    EXPECT_EQ(LocationShareModel::sharedModel().myLocationArray()->size(), 5u);
    EXPECT_EQ(m_tracker->myLastLocation(), zx::LocationCoordinate2D(45, 45));
}

TEST_F(LocationTrackerTest, TheWindowPassesItsFirstFixAtOnceAndItsBestAtTheEnd)
{
    m_tracker->startLocationTracking();
    // The counter runs on through the whole process, so the test works from its present value and
    // does not assume zero.
    int counter = LocationTracker::locationUpdateCounter();
    // The accuracies are 65, 10 and 30: the first fix is the fast one, although the second is the
    // best.
    deliver({ fix(48.8566137, 2.3522, 65), fix(48.1, 2.1, 10), fix(48.2, 2.2, 30) });
    ASSERT_EQ(m_log.count("succeeded Fast"), 1u);
    EXPECT_NE(m_log.events[1].find(zx::format("(%d) GOOD", counter + 1)), std::string::npos);
    // The fast fix is the first one, stored as floats.
    EXPECT_EQ(double(published(LocationFixRecord::kLatitudeKey)), double(48.8566137f));
    EXPECT_EQ(LocationShareModel::sharedModel().myLocationArray()->size(), 3u);
    // A delivery while the window is open starts no second window.
    auto timer = LocationShareModel::sharedModel().timer();
    // An empty delivery goes through the same handler, and the window that is already open must
    // keep its timer.
    deliver({});
    EXPECT_EQ(LocationShareModel::sharedModel().timer(), timer);

    // Ten seconds bring the window timer due. The best fix is the one with accuracy 10, hence
    // latitude 48.1; after it the list is emptied and the manager stops updating.
    zx::RunLoop::main().advanceAndRun(10.0);
    EXPECT_EQ(m_log.count("succeeded Norm"), 1u) << testing::PrintToString(m_log.events);
    EXPECT_FLOAT_EQ(published(LocationFixRecord::kAccuracyKey), 10);
    EXPECT_FLOAT_EQ(published(LocationFixRecord::kLatitudeKey), 48.1f);
    EXPECT_EQ(m_log.count("stopped"), 1u);
    EXPECT_TRUE(LocationShareModel::sharedModel().myLocationArray()->empty());
    EXPECT_FALSE(LocationTracker::sharedLocationManager().isUpdatingLocation());
}

TEST_F(LocationTrackerTest, TheBestFixIsTheMostAccurateAndTheLaterOfEqualOnes)
{
    // With the fast fix marked as done, a delivery only collects, and whatever is published comes
    // from the explicit prepareLocationToServer call.
    LocationShareModel::sharedModel().setBlFastLocationProcessed(true);
    // Both fixes have accuracy 10, so the tie decides: the later one, at latitude 11, is
    // published.
    deliver({ fix(10, 10, 10), fix(11, 11, 10) });
    m_tracker->prepareLocationToServer(false);
    EXPECT_FLOAT_EQ(published(LocationFixRecord::kLatitudeKey), 11);
    // The same best fix again publishes nothing, but the list is emptied.
    deliver({ fix(11, 11, 10) });
    m_log.events.clear();
    m_tracker->prepareLocationToServer(false);
    EXPECT_EQ(m_log.count("succeeded"), 0u);
    EXPECT_TRUE(LocationShareModel::sharedModel().myLocationArray()->empty());
}

TEST_F(LocationTrackerTest, AnEmptyWindowPublishesTheLastFixOrNothing)
{
    m_tracker->prepareLocationToServer(false);
    EXPECT_EQ(m_log.count("succeeded"), 0u);
    // A new tracker has (0, 0) here, so (-1, -1) shows that the call took over the last location,
    // which still stands for no fix.
    EXPECT_EQ(m_tracker->myLocation(), zx::LocationCoordinate2D(-1, -1));

    // With a usable last location the same empty list does lead to a publication.
    m_tracker->setMyLastLocation({ 50.5, 7.5 });
    m_tracker->setMyLastLocationAccuracy(20);
    m_tracker->prepareLocationToServer(false);
    EXPECT_EQ(m_log.count("succeeded Norm"), 1u);
    EXPECT_FLOAT_EQ(published(LocationFixRecord::kLongitudeKey), 7.5f);
}

TEST_F(LocationTrackerTest, ALateWindowIsDroppedWithoutPublishing)
{
    m_tracker->startLocationTracking();
    LocationShareModel::sharedModel().setBlFastLocationProcessed(true);
    deliver({ fix(48.1, 2.1, 10) });
    // Moves the clock 35 s on before the loop runs. The timer was due after 10 s and so fires 25 s
    // late, beyond kLateWindowSeconds: the collected fix is dropped, yet the window still closes
    // and reports stopped.
    m_clock.advance(35);
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(m_log.count("succeeded"), 0u);
    EXPECT_EQ(m_log.count("stopped"), 1u);
    EXPECT_FALSE(LocationShareModel::sharedModel().timer());
}

// A tracker that a late geocoding answer kept alive goes without ending the
// window of the tracker that replaced it.
TEST_F(LocationTrackerTest, AnOldTrackerLeavesTheNewOnesWindow)
{
    auto old = LocationTracker::create();
    m_tracker = LocationTracker::create();
    m_tracker->setM_pLocationStatus(&m_log);
    m_tracker->startLocationTracking();
    // The old tracker goes after the new one has opened its window. Timer and list belong to the
    // shared model, so the old tracker's end must leave both alone.
    old.reset();
    EXPECT_TRUE(LocationShareModel::sharedModel().timer());
    EXPECT_TRUE(LocationShareModel::sharedModel().myLocationArray());
}

TEST_F(LocationTrackerTest, APublishedFixIsGeocoded)
{
    // Suppresses the fast publication, which leaves one publication and thus one geocoding answer
    // to wait for.
    LocationShareModel::sharedModel().setBlFastLocationProcessed(true);
    deliver({ fix(48.1, 2.1, 10) });
    m_tracker->prepareLocationToServer(false);
    EXPECT_TRUE(m_tracker->hasGeocoder());
    // The location is set as soon as the request is made; the answer comes later, from the run
    // loop.
    ASSERT_TRUE(m_tracker->m_pGeocodedLocation());
    // Without a geocoding service the answer is an error: no placemark.
    zx::RunLoop::main().runUntil([&] { return m_log.count("no placemark") == 1; }, 5);
    EXPECT_EQ(m_log.count("no placemark"), 1u);
}

// ---- The controller's fetch

class WidgetFetchTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The follow-me location is stored at (1, 10) with a time 600 s back, and saved before the
        // widget is shown, because showing it loads the settings.
        addLocation("Current location", "Here", true);
        auto cfg = cfgService::sharedCfgService();
        cfg->setLastKnownLocation(zx::Location({ 1.0, 10.0 }, 0, 0, 0, 0, 0, kNow - 600));
        cfg->savePrefsEx(true);
        showWidget(ewtDayWidget, 0, true, false);
    }

    // Publishes a fix `metres` north of the stored position, as another widget does.
    void publishNorth(double metres, double time = kNow)
    {
        // Divides by the length of one degree of latitude, about 111.2 km: 3000.5 m gives about
        // 0.02698 degrees. Rounding to float shifts that by less than a centimetre, so half a
        // metre either side of the limit is still told apart.
        double degrees = metres / (zx::kEarthMeanRadiusMeters * std::numbers::pi / 180.0);
        publish(1.0 + degrees, 10.0, time);
    }

    static void publish(double latitude, double longitude, double time)
    {
        // A second store object on the same path plays the other widget. Its values go through
        // float, as the tracker's do, and synchronize makes them visible to other readers.
        zx::UserDefaults other(cfgService::sharedGroup()->path());
        other.setReal(LocationFixRecord::kLatitudeKey, double(float(latitude)));
        other.setReal(LocationFixRecord::kLongitudeKey, double(float(longitude)));
        other.setReal(LocationFixRecord::kAccuracyKey, 10.0);
        other.setReal(LocationFixRecord::kTimeKey, time);
        ASSERT_TRUE(other.synchronize());
    }

    // Returns 0 when there is no stored position, a value that none of the checks accept, so a
    // lost position fails them.
    static double storedLatitude()
    {
        auto location = cfgService::sharedCfgService()->getLastKnownLocationRetained();
        return location ? location->coordinate().latitude : 0;
    }
};

TEST_F(WidgetFetchTest, OnlyAMoveOfMoreThan3000MetresIsTaken)
{
    auto cfg = cfgService::sharedCfgService();
    // The first fix is refused, so the second is still measured from latitude 1.0. The two calls
    // also show that succeeded and failed both lead to a fetch, whatever their text.
    publishNorth(2999.5);
    m_widget->succeeded("Norm");
    EXPECT_DOUBLE_EQ(storedLatitude(), 1.0);
    EXPECT_FALSE(cfg->getLastKnownLocationRequiresGeocoding());

    publishNorth(3000.5);
    m_widget->failed("any");
    EXPECT_GT(storedLatitude(), 1.0);
    EXPECT_TRUE(cfg->getLastKnownLocationRequiresGeocoding());
    auto taken = cfg->getLastKnownLocationRetained();
    // The position taken carries the time of the fix, not the time of the fetch.
    EXPECT_DOUBLE_EQ(taken->timestamp(), kNow);
    EXPECT_DOUBLE_EQ(taken->speed(), 0);
    // The day widget reloads its strip for the new position.
    zx::RunLoop::main().runUntilIdle();
}

TEST_F(WidgetFetchTest, UnusableFixesAndFixesOlderThanTheStoredPositionAreNotTaken)
{
    struct Case {
        double latitude;
        double longitude;
        double time;
    } cases[] = {
        { 0, 0, 0 }, // nothing ever published
        { -1, 5, kNow }, // a tracker without a fix
        { 10, 10, kNow }, // latitude equal to longitude
        { 1.5, 10, kNow - 1200 }, // older than the stored position
        { 91, 10, kNow },
    };
    // Each refusal leaves the stored position at latitude 1.0, so every case starts from the same
    // state. The fetch is stricter than the tracker's screening, which accepts equal latitude and
    // longitude.
    for (const auto& c : cases) {
        publish(c.latitude, c.longitude, c.time);
        m_widget->fetch();
        EXPECT_DOUBLE_EQ(storedLatitude(), 1.0) << c.latitude << " " << c.time;
    }
}

// A fix hours old, though newer than the stored position, is where the device was last seen.
TEST_F(WidgetFetchTest, AnOldFixNewerThanTheStoredPositionIsTaken)
{
    auto cfg = cfgService::sharedCfgService();
    // Stored three hours back, against a fix two hours old: only the order of the two times
    // counts. Half a degree is about 55 km, well over the distance limit.
    cfg->setLastKnownLocation(zx::Location({ 1.0, 10.0 }, 0, 0, 0, 0, 0, kNow - 3 * 3600));
    publish(1.5, 10, kNow - 2 * 3600);
    m_widget->fetch();
    EXPECT_NEAR(storedLatitude(), 1.5, 1e-6);
}

// A stored position that stands for none, such as (-1, -1), gives way to a
// usable fix far from it.
TEST_F(WidgetFetchTest, AStoredPositionOfMinusOneIsReplaced)
{
    auto cfg = cfgService::sharedCfgService();
    cfg->setLastKnownLocation(zx::Location({ -1.0, -1.0 }, 0, 0, 0, 0, 0, kNow - 60));
    publish(1.5, 10, kNow);
    m_widget->fetch();
    EXPECT_NEAR(storedLatitude(), 1.5, 1e-6);
}

// Without a stored position there is nothing to measure a move from, so even a fix far away is
// left alone.
TEST_F(WidgetFetchTest, WithoutAStoredPositionNothingIsTaken)
{
    auto cfg = cfgService::sharedCfgService();
    cfg->setLastKnownLocation(std::nullopt);
    publishNorth(50000);
    m_widget->fetch();
    EXPECT_FALSE(cfg->getLastKnownLocationRetained());
}

// Another widget publishes between this widget's settings load and its save:
// the save keeps the newer fix.
TEST_F(WidgetFetchTest, AWidgetSaveKeepsAFixPublishedSinceItsLoad)
{
    publishNorth(100, kNow - 60);
    showWidget(ewtDayWidget, 0, true, false); // loads the settings from the group
    // Arrives after the load, so the settings in memory still hold the fix 100 m away, stamped 60
    // s earlier.
    publishNorth(5000, kNow);
    cfgService::sharedCfgService()->savePrefsEx(true);
    // A fresh store object reads what was really saved, not the values this widget holds in
    // memory.
    zx::UserDefaults reader(cfgService::sharedGroup()->path());
    EXPECT_DOUBLE_EQ(reader.real(LocationFixRecord::kTimeKey), kNow);
    m_widget->fetch();
    // 5000 m is about 0.045 degrees, so the newer fix gives about 1.045. The older one, 100 m
    // away, would not have been taken at all.
    EXPECT_GT(storedLatitude(), 1.04);
}

} // namespace
