/*
 * Checks the foreground getter, the background monitor and the naming of positions by the location
 * service. The first fixture gives a manual clock and an active application, and fix() builds
 * positions of a chosen age against that clock. The tests call the location callbacks directly;
 * those of the getter then step the run loop by hand, while those of the monitor pump until the
 * hand-over arrives. The last fixture installs the program's own geocoder and asks the sample
 * service. Recorders are declared before the getter or monitor that points at them, so they
 * outlive it.
 */
#include "locations/LocationGetter.h"
#include "locations/LocationManager.h"
#include "locations/LocationServiceGeocoder.h"
#include "locations/LocationsTestSupport.h"

#include "platform/base/Clock.h"
#include "platform/location/LocationServices.h"
#include "platform/runtime/Application.h"

#include <cmath>
#include <vector>

using namespace locations_test;

namespace {

// Keeps a failed geocoding as an empty entry, so that a test can tell a report without a place
// from no report.
class RecordingPositions : public LocationGetterDelegate {
public:
    void newPhysicalLocation(const zx::Location& location) override { fixes.push_back(location); }
    void gpsError(const std::string& text) override { errors.push_back(text); }
    void reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark) override
    {
        placemarks.push_back(placemark);
    }
    std::vector<zx::Location> fixes;
    std::vector<std::string> errors;
    std::vector<std::optional<zx::Placemark>> placemarks;
};

class PositioningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The run loop, the location services and the application are shared objects, so what an
        // earlier test left is removed first. The application must then become active, or the
        // getter would drop every fix.
        useTestHome();
        zx::RunLoop::main().reset();
        zx::LocationServices::shared().resetForTesting();
        zx::Application::shared().resetForTesting();
        zx::Application::shared().dispatchDidFinishLaunching({});
        zx::Application::shared().dispatchDidBecomeActive();
        zx::RunLoop::main().runUntilIdle();
    }
    void TearDown() override
    {
        zx::RunLoop::main().reset();
        zx::Application::shared().resetForTesting();
    }

    // A fix `age` seconds old with the given accuracy and speed.
    zx::Location fix(double latitude, double longitude, double accuracy, double age, double speed = -1)
    {
        // One accuracy serves for both directions, and the default speed of -1 means none. An age
        // of 2 puts the timestamp 2 s before the clock's time.
        return zx::Location({ latitude, longitude }, 0, accuracy, accuracy, -1, speed, zx::Clock::timeNow() - age);
    }

    zx::ScopedManualClock clock;
    zx::LocationManager device;
    RecordingPositions heard;
};

} // namespace

TEST_F(PositioningTest, GetterDeliversTheFirstAccurateFreshFixOnce)
{
    LocationGetter getter;
    getter.setDelegate(&heard);
    getter.startUpdates();
    ASSERT_NE(getter.locationManager(), nullptr);
    EXPECT_DOUBLE_EQ(getter.locationManager()->desiredAccuracy(), zx::kLocationAccuracyNearestTenMeters);
    getter.locationManagerDidUpdateToLocation(device, fix(47.37, 8.54, 50, 2), std::nullopt);
    // The second fix is better and fresher, yet didUpdate already drops it: the first acceptable
    // one wins.
    getter.locationManagerDidUpdateToLocation(device, fix(47.38, 8.55, 20, 1), std::nullopt);
    ASSERT_EQ(heard.fixes.size(), 1u);
    EXPECT_DOUBLE_EQ(heard.fixes[0].coordinate().latitude, 47.37);
    EXPECT_FALSE(getter.isTimerRunning());
    // Without a geocoding provider the placemark comes later, as none.
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard.placemarks.size(), 1u);
}

TEST_F(PositioningTest, GetterAcceptanceWindows)
{
    // The limits are 100 m inclusive and 5 s exclusive: 100 m at 4.9 s is delivered, 10 m at 5 s
    // is dropped. At 150 m or -1 the fix is only remembered, and its delivery waits for the timer.
    const struct {
        double accuracy;
        double age;
        bool delivered;
        bool remembered;
    } cases[] = {
        { 50, 2, true, false },
        { 100, 4.9, true, false },
        { 10, 6, false, false },
        { 10, 5, false, false },
        { 150, 2, false, true },
        { -1, 2, false, true },
    };
    for (auto& c : cases) {
        RecordingPositions local;
        LocationGetter getter;
        getter.setDelegate(&local);
        getter.startUpdates();
        getter.locationManagerDidUpdateToLocation(device, fix(51.5, -0.12, c.accuracy, c.age), std::nullopt);
        EXPECT_EQ(local.fixes.size(), c.delivered ? 1u : 0u) << c.accuracy << " " << c.age;
        // Running 3 s on reaches the time limit. A fix already delivered is not repeated, a
        // remembered one is delivered now and a dropped one never.
        zx::RunLoop::main().advanceAndRun(3.0);
        EXPECT_EQ(local.fixes.size(), c.delivered || c.remembered ? 1u : 0u) << c.accuracy << " " << c.age;
        if (c.remembered) {
            EXPECT_EQ(local.fixes[0].horizontalAccuracy(), 0);
            EXPECT_DOUBLE_EQ(local.fixes[0].timestamp(), zx::Clock::timeNow());
        }
    }
}

TEST_F(PositioningTest, GetterTimeLimitWithoutAUsableFixKeepsWaiting)
{
    LocationGetter getter;
    getter.setDelegate(&heard);
    getter.startUpdates();
    // Both coordinates are within 0.0001 of 0, so the timer finds nothing to deliver and leaves
    // the device running. The accurate fix after it needs no timer and is delivered.
    getter.locationManagerDidUpdateToLocation(device, fix(0.00005, -0.00003, 1500, 1), std::nullopt);
    zx::RunLoop::main().advanceAndRun(3.5);
    EXPECT_TRUE(heard.fixes.empty());
    EXPECT_TRUE(getter.locationManager()->isUpdatingLocation());
    getter.locationManagerDidUpdateToLocation(device, fix(10, 10, 30, 1), std::nullopt);
    EXPECT_EQ(heard.fixes.size(), 1u);

    // Fixes that arrive while the program is not active are dropped.
    RecordingPositions background;
    LocationGetter second;
    second.setDelegate(&background);
    second.startUpdates();
    zx::Application::shared().dispatchMoveToBackground();
    second.locationManagerDidUpdateToLocation(device, fix(10, 10, 30, 1), std::nullopt);
    EXPECT_TRUE(background.fixes.empty());

    // Stopped right after the start: no delivery and no timer.
    second.stopUpdates();
    EXPECT_FALSE(second.isTimerRunning());
    zx::RunLoop::main().advanceAndRun(4);
    EXPECT_TRUE(background.fixes.empty());
}

TEST_F(PositioningTest, MonitorHandsOverTheBestRecentFixOfABatch)
{
    zx::Application::shared().dispatchMoveToBackground();
    LocationManager monitor;
    monitor.setHandOverTarget(&heard);
    monitor.startMonitoringLocation();
    ASSERT_NE(monitor.anotherLocationManager(), nullptr);
    EXPECT_EQ(monitor.anotherLocationManager()->activityType(), zx::ActivityType::OtherNavigation);
    // The 200 m fix loses to the two of 50 m, and of these the one 1 s old is expected, not the
    // one 5 s old. Its own accuracies are replaced by kBackgroundFixAccuracy.
    monitor.locationManagerDidUpdateLocations(
        device, { fix(40.0, -74.0, 200, 10), fix(40.1, -74.1, 50, 5), fix(40.2, -74.2, 50, 1) });
    ASSERT_TRUE(pumpUntil([&] { return !heard.fixes.empty(); }));
    EXPECT_NEAR(heard.fixes[0].coordinate().latitude, 40.2, 1e-5);
    EXPECT_EQ(heard.fixes[0].horizontalAccuracy(), kBackgroundFixAccuracy);
    EXPECT_EQ(heard.fixes[0].verticalAccuracy(), kBackgroundFixAccuracy);
}

// A batch without an acceptable fix hands over its last fix, unless that
// fix is no position at all (no accuracy, or exactly 0,0).
TEST_F(PositioningTest, MonitorHandsOverTheLastFixOfABatchWithoutAnAcceptableOne)
{
    zx::Application::shared().dispatchMoveToBackground();
    LocationManager monitor;
    monitor.setHandOverTarget(&heard);
    struct Case {
        const char* name;
        std::vector<zx::Location> batch;
        std::optional<double> latitude; // handed over, or nothing
    };
    // Each case has its own latitudes, so the value handed over shows which fix it came from. In
    // the second case the 50 m fix is 40 s old and is handed over as the last, not as the best.
    const Case cases[] = {
        { "too coarse", { fix(41.0, -74.0, 8000, 1) }, 41.0 },
        { "too old, last of two", { fix(42.0, -74.0, 8000, 1), fix(43.0, -74.0, 50, 40) }, 43.0 },
        { "at 0,0", { fix(0, 0, 50, 1) }, std::nullopt },
        { "invalid", { fix(44.0, -74.0, -1, 1) }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One monitor serves all cases; without the clearing, the wait below could end at once on
        // the fix of an earlier case.
        heard.fixes.clear();
        monitor.locationManagerDidUpdateLocations(device, c.batch);
        if (c.latitude) {
            ASSERT_TRUE(pumpUntil([&] { return !heard.fixes.empty(); }));
            EXPECT_NEAR(heard.fixes.back().coordinate().latitude, *c.latitude, 1e-5);
        } else {
            pumpFor(0.3);
            EXPECT_TRUE(heard.fixes.empty());
        }
    }
    // The restart before any start does nothing.
    monitor.restartMonitoringLocation();
    EXPECT_EQ(monitor.anotherLocationManager(), nullptr);
}

TEST_F(PositioningTest, MonitorComputesTheSpeedFromThePreviousPosition)
{
    zx::Application::shared().dispatchMoveToBackground();
    LocationManager monitor;
    monitor.setHandOverTarget(&heard);
    monitor.locationManagerDidUpdateLocations(device, { fix(45.0, 7.0, 50, 0) });
    ASSERT_TRUE(pumpUntil([&] { return heard.fixes.size() == 1; }));
    clock.advance(100);
    // 1200 m due north, 100 s later, with no speed of its own.
    double metresPerDegree = 6371000.0 * M_PI / 180.0;
    // One degree of latitude is about 111195 m on a sphere of this radius, so 1200 m are about
    // 0.0108 degrees. Going along the meridian leaves longitude out of the distance, and 1200 m in
    // 100 s gives 12 m/s.
    monitor.locationManagerDidUpdateLocations(device, { fix(45.0 + 1200 / metresPerDegree, 7.0, 50, 0) });
    ASSERT_TRUE(pumpUntil([&] { return heard.fixes.size() == 2; }));
    EXPECT_NEAR(heard.fixes[1].speed(), 12.0, 0.1);

    // Both positions have the timestamp 100, so no time has passed to divide by and -1 is
    // expected, though they lie a degree apart.
    zx::Location a({ 1, 1 }, 0, 5, 5, 0, 0, 100);
    zx::Location b({ 1, 2 }, 0, 5, 5, 0, 0, 100);
    EXPECT_EQ(LocationManager::speedTravelledBetweenLocations(a, b), -1.0f);
}

TEST_F(PositioningTest, MonitorInTheForegroundWaitsForTheGeocodingFlag)
{
    auto cfg = cfgService::sharedCfgService();
    // SetUp leaves the application active, and this test does not move it to the background. Two
    // fixes of the same place, accuracy and age are given, so that the flag alone makes the
    // difference.
    cfg->setLastKnownLocationRequiresGeocoding(false);
    LocationManager monitor;
    monitor.setHandOverTarget(&heard);
    monitor.locationManagerDidUpdateLocations(device, { fix(40.0, -74.0, 50, 1) });
    pumpFor(0.3);
    EXPECT_TRUE(heard.fixes.empty());
    cfg->setLastKnownLocationRequiresGeocoding(true);
    monitor.locationManagerDidUpdateLocations(device, { fix(40.0, -74.0, 50, 1) });
    EXPECT_TRUE(pumpUntil([&] { return heard.fixes.size() == 1; }));
    cfg->setLastKnownLocationRequiresGeocoding(false);
    // A resume record carries no position.
    monitor.addResumeLocationToPList();
    pumpFor(0.2);
    EXPECT_EQ(heard.fixes.size(), 1u);
}

namespace {

// The program's own geocoder, asking the sample service.
class PlaceNamingTest : public SampleServiceFixture {
protected:
    void SetUp() override
    {
        SampleServiceFixture::SetUp();
        zx::LocationServices::shared().setReverseGeocodingProvider(std::make_shared<LocationServiceGeocoder>());
    }
    void TearDown() override
    {
        // The provider sits in a shared object, so it is taken out again when the test ends.
        zx::LocationServices::shared().setReverseGeocodingProvider(nullptr);
        SampleServiceFixture::TearDown();
    }
};

} // namespace

TEST_F(PlaceNamingTest, GetterAndMonitorNameTheFixThroughTheLocationService)
{
    const struct {
        bool serviceAnswers;
        std::optional<std::string> name;
    } cases[] = { { true, "Zurich" }, { false, std::nullopt } };
    for (auto& c : cases) {
        // The refusing case has to come last, as nothing in the loop undoes it.
        if (!c.serviceAnswers)
            service.fail("", zx::SampleFailure::Refuse);
        RecordingPositions getterHeard;
        RecordingPositions monitorHeard;
        LocationGetter getter;
        getter.setDelegate(&getterHeard);
        LocationManager monitor;
        getter.reverseGeocode(zx::Location(47.37, 8.54));
        monitor.reverseGeocode(zx::Location(47.37, 8.54), &monitorHeard);
        // The sum could also reach 2 if one recorder heard twice, so each is checked for exactly
        // one entry below.
        ASSERT_TRUE(pumpUntil([&] { return getterHeard.placemarks.size() + monitorHeard.placemarks.size() == 2; }));
        for (auto* heard : { &getterHeard, &monitorHeard }) {
            ASSERT_EQ(heard->placemarks.size(), 1u);
            const auto& placemark = heard->placemarks[0];
            EXPECT_EQ(placemark ? placemark->locality : std::nullopt, c.name);
        }
    }
}
