/*
 * Exercises location managers, the geocoder and fixed positions against a scripted source, a
 * manual clock and the main run loop. The fixture resets the shared LocationServices and the loop
 * around each of its tests, so no state carries over. Most tests attach a recording delegate,
 * trigger something, then drain the loop and compare the recorded calls as text. Checks made
 * before the loop runs show that answers are posted and not given inline.
 */
#include "platform/location/FixedLocationSource.h"
#include "platform/location/Geocoder.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationServices.h"
#include "platform/location/ReverseGeocodingProvider.h"
#include "platform/location/ScriptedLocationSource.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace zx;

namespace {

// Records every call as text, in order, and checks it came on the main thread.
class RecordingDelegate : public LocationManagerDelegate {
public:
    void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) override
    {
        std::string batch;
        // Latitudes are cut to whole numbers to keep expectations short, so 45.76 is recorded as
        // 45 and 0.02 as 0. Fixes of one batch share a single event, separated by spaces.
        for (const auto& fix : locations)
            batch += (batch.empty() ? "" : " ") + std::to_string(static_cast<int>(fix.coordinate().latitude));
        record("fix " + batch);
    }
    void locationManagerDidFailWithError(LocationManager&, const LocationError& error) override
    {
        record("error " + std::to_string(error.codeValue()));
    }
    void locationManagerDidChangeAuthorizationStatus(LocationManager&, AuthorizationStatus status) override
    {
        record("auth " + std::to_string(static_cast<int>(status)));
    }
    void record(std::string event)
    {
        // Once a call arrives on another thread the flag stays false, so one check at the end of a
        // test covers all earlier calls.
        onMainThread = onMainThread && RunLoop::isMainThread();
        events.push_back(std::move(event));
    }

    std::vector<std::string> events;
    bool onMainThread { true };
};

// Keeps the single-fix callback's view of the updates.
class SingleFixDelegate : public LocationManagerDelegate {
public:
    void locationManagerDidUpdateToLocation(
        LocationManager&, const Location& newLocation, const std::optional<Location>& oldLocation) override
    {
        // An absent old fix is stored as -1, a latitude the tests using this delegate do not
        // otherwise produce.
        pairs.emplace_back(oldLocation ? oldLocation->coordinate().latitude : -1, newLocation.coordinate().latitude);
    }
    std::vector<std::pair<double, double>> pairs;
};

Location fixAt(double latitude, double longitude = 0, double accuracy = 50)
{
    // The timestamp comes from Clock, which the fixture's manual clock controls.
    return Location({ latitude, longitude }, 0, accuracy, accuracy, Clock::timeNow());
}

class LocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The loop is emptied before the new source is installed, so tasks left by an earlier test
        // cannot run against it.
        RunLoop::main().reset();
        source = std::make_shared<ScriptedLocationSource>();
        LocationServices::shared().resetForTesting(source);
    }
    void TearDown() override
    {
        LocationServices::shared().resetForTesting();
        RunLoop::main().reset();
    }
    void authorize()
    {
        // Draining the loop after the change lets any notification go out before the test attaches
        // its delegate. Otherwise an "auth 3" event could turn up among the expected ones.
        LocationServices::shared().setAuthorizationStatus(AuthorizationStatus::AuthorizedAlways);
        RunLoop::main().runUntilIdle();
    }

    // As a member, the manual clock is in place before SetUp runs and is removed only after
    // TearDown.
    ScopedManualClock clock;
    std::shared_ptr<ScriptedLocationSource> source;
};

TEST_F(LocationTest, ScriptedFixesAndFailuresArriveInOrderOnTheMainLoop)
{
    authorize();
    // Each delay counts from the step before it, so these four steps fall due at 1, 2, 4 and 5
    // seconds. Advancing by 1.5 therefore releases only the first, and the further 10 seconds
    // release the rest.
    source->addLocation(1, fixAt(10));
    source->addError(1, { LocationErrorCode::LocationUnknown, "no fix yet" });
    source->addLocations(2, { fixAt(20), fixAt(30) });
    source->addError(1, { LocationErrorCode::Network, "lost" });

    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.setDesiredAccuracy(kLocationAccuracyNearestTenMeters);
    manager.startUpdatingLocation();
    EXPECT_TRUE(source->isRunning());
    EXPECT_EQ(source->lastRequest().desiredAccuracy, kLocationAccuracyNearestTenMeters);

    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(delegate.events.empty()) << "nothing before its time";
    RunLoop::main().advanceAndRun(1.5);
    EXPECT_EQ(delegate.events, std::vector<std::string> { "fix 10" });
    RunLoop::main().advanceAndRun(10);
    // The two fixes added together arrive as one event, and the LocationUnknown error (0) does not
    // end the updates that follow it.
    EXPECT_EQ(delegate.events, (std::vector<std::string> { "fix 10", "error 0", "fix 20 30", "error 2" }));
    EXPECT_TRUE(delegate.onMainThread);
    ASSERT_TRUE(manager.location());
    EXPECT_EQ(manager.location()->coordinate().latitude, 30);

    // From a worker thread too, the delegate hears it on the main loop.
    std::thread([&] { source->emitLocations({ fixAt(40) }); }).join();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.events.back(), "fix 40");
    EXPECT_TRUE(delegate.onMainThread);

    manager.stopUpdatingLocation();
    EXPECT_FALSE(source->isRunning());
    // The source no longer runs, so a step added with no delay must not reach the delegate even
    // after time passes.
    source->addLocation(0, fixAt(50));
    RunLoop::main().advanceAndRun(5);
    EXPECT_EQ(delegate.events.back(), "fix 40");
}

TEST_F(LocationTest, StoppingDropsFixesAlreadyOnTheirWay)
{
    authorize();
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    // The fix is emitted while the manager is active, but the loop runs only after the stop.
    // Delivery must therefore look at the manager's state when the task runs, not when it was
    // posted.
    source->emitLocations({ fixAt(10) });
    manager.stopUpdatingLocation();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(LocationTest, SingleFixCallbackSeesThePreviousFix)
{
    authorize();
    LocationManager manager;
    SingleFixDelegate delegate;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    // Two batches are queued before the loop runs. The second must see 2, the last fix of the
    // first batch, as its predecessor, while the very first fix has none and yields -1.
    source->emitLocations({ fixAt(1), fixAt(2) });
    source->emitLocations({ fixAt(3) });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.pairs, (std::vector<std::pair<double, double>> { { -1, 1 }, { 1, 2 }, { 2, 3 } }));
}

TEST_F(LocationTest, DistanceFilterAndSignificantChanges)
{
    authorize();
    LocationManager standard;
    RecordingDelegate standardEvents;
    standard.setDelegate(&standardEvents);
    standard.setDistanceFilter(1000);
    standard.startUpdatingLocation();

    LocationManager significant;
    RecordingDelegate significantEvents;
    significant.setDelegate(&significantEvents);
    significant.startMonitoringSignificantLocationChanges();

    // 0.001 degree of latitude is about 111 m, 0.01 about 1.1 km.
    source->emitLocations({ fixAt(0), fixAt(0.001), fixAt(0.006), fixAt(0.02) });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(standardEvents.events, std::vector<std::string> { "fix 0 0" });
    ASSERT_TRUE(standard.location());
    EXPECT_DOUBLE_EQ(standard.location()->coordinate().latitude, 0.02);
    ASSERT_TRUE(significant.location());
    EXPECT_EQ(significantEvents.events.size(), 1u);
    EXPECT_DOUBLE_EQ(significant.location()->coordinate().latitude, 0.02);
    EXPECT_EQ(source->startCount(), 1) << "one source run serves both managers";
}

TEST_F(LocationTest, AuthorisationFlow)
{
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    EXPECT_TRUE(LocationManager::locationServicesEnabled());
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::NotDetermined);

    // Updates asked for before the answer wait for it.
    manager.startUpdatingLocation();
    EXPECT_FALSE(source->isRunning());
    // Both requests are made before the loop runs and the first one wins: the status becomes
    // AuthorizedWhenInUse (4), with a single notification.
    manager.requestWhenInUseAuthorization();
    manager.requestAlwaysAuthorization();
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::NotDetermined) << "answered later";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::AuthorizedWhenInUse);
    EXPECT_EQ(delegate.events, std::vector<std::string> { "auth 4" });
    // The manager did not have to start again; its earlier start took effect once permission was
    // given.
    EXPECT_TRUE(source->isRunning());

    // A decided status is not asked again.
    manager.requestAlwaysAuthorization();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.events.size(), 1u);

    // The desktop's agent withdraws the permission: the status changes and
    // the running manager hears a Denied error.
    source->addAccessDenied(0);
    RunLoop::main().advanceAndRun(1);
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Denied);
    // The delegate hears the new status before the error that follows from it.
    EXPECT_EQ(delegate.events, (std::vector<std::string> { "auth 4", "auth 2", "error 1" }));
    EXPECT_FALSE(source->isRunning());

    manager.stopUpdatingLocation();
    // The status is already Denied here, so start() posts the refusal itself and the source is
    // left stopped.
    manager.startMonitoringSignificantLocationChanges();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.events.back(), "error 1");
    EXPECT_FALSE(source->isRunning());
}

TEST_F(LocationTest, ARefusedRequest)
{
    // Sets the answer the simulated user will give, which has to happen before the request is
    // made.
    LocationServices::shared().setAuthorizationAnswer(AuthorizationStatus::Denied);
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.requestAlwaysAuthorization();
    // The status is still NotDetermined at this point, so start() does not refuse. The error comes
    // only once the answer is known, after the status event, and the source is never started.
    manager.startUpdatingLocation();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.events, (std::vector<std::string> { "auth 2", "error 1" }));
    EXPECT_EQ(source->startCount(), 0);
}

TEST_F(LocationTest, WithoutASourceServicesAreDisabledAndNoPlaceIsMadeUp)
{
    // Replaces the scripted source from SetUp with none at all.
    LocationServices::shared().resetForTesting(nullptr);
    EXPECT_FALSE(LocationManager::locationServicesEnabled());
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.requestAlwaysAuthorization();
    manager.startUpdatingLocation();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::NotDetermined);
    // The request leaves the status undecided and sends no "auth" event; the one error comes from
    // the refused start.
    EXPECT_EQ(delegate.events, std::vector<std::string> { "error 1" });

    Geocoder geocoder;
    int calls = 0;
    std::optional<LocationError> error;
    // The completion must run exactly once, on the main thread, with no placemarks and a Network
    // error. The call counter is checked before and after the loop runs to show that it is
    // deferred.
    geocoder.reverseGeocodeLocation(fixAt(48), [&](const std::vector<Placemark>& placemarks, const auto& e) {
        ++calls;
        EXPECT_TRUE(placemarks.empty());
        EXPECT_TRUE(RunLoop::isMainThread());
        error = e;
    });
    EXPECT_EQ(calls, 0) << "never inline";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, LocationErrorCode::Network);
    EXPECT_FALSE(geocoder.isGeocoding());

    // An unavailable source counts as none.
    auto offline = std::make_shared<ScriptedLocationSource>();
    offline->setAvailable(false);
    LocationServices::shared().resetForTesting(offline);
    EXPECT_FALSE(LocationManager::locationServicesEnabled());
}

// Holds each request and its answer callback without replying, so a test chooses when, in which
// order and from which thread the service responds.
class ManualProvider : public ReverseGeocodingProvider {
public:
    void reverseGeocode(const Location& location, Answer answer) override
    {
        asked.push_back(location);
        answers.push_back(std::move(answer));
    }
    std::vector<Location> asked;
    std::vector<Answer> answers;
};

TEST_F(LocationTest, GeocoderAnswersOnceOnTheMainThreadAndCancels)
{
    auto provider = std::make_shared<ManualProvider>();
    LocationServices::shared().setReverseGeocodingProvider(provider);
    Geocoder geocoder;
    std::vector<std::string> results;
    auto completion = [&](const std::vector<Placemark>& placemarks, const std::optional<LocationError>& error) {
        EXPECT_TRUE(RunLoop::isMainThread());
        // The locality is dereferenced unchecked, so each placemark handed to this completion
        // needs one.
        results.push_back(error ? "error " + std::to_string(error->codeValue())
                                : (placemarks.empty() ? std::string("none") : *placemarks.front().locality));
    };
    geocoder.reverseGeocodeLocation(fixAt(45), completion);
    geocoder.reverseGeocodeLocation(fixAt(46), completion);
    // Both requests reach the provider at once, without waiting for the first to be answered.
    ASSERT_EQ(provider->answers.size(), 2u);
    EXPECT_TRUE(geocoder.isGeocoding());

    Placemark lyon;
    lyon.locality = "Lyon";
    lyon.ISOcountryCode = "FR";
    // Joining the worker before the loop runs makes sure the answer has been handed over by then,
    // so the result does not depend on thread timing.
    std::thread([&] { provider->answers[0]({ lyon }, std::nullopt); }).join();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(results, std::vector<std::string> { "Lyon" });

    // Only the second request is still open, so a single GeocodeCanceled (10) is reported, and the
    // first result is not repeated.
    geocoder.cancelGeocode();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(results, (std::vector<std::string> { "Lyon", "error 10" }));
    // The service's late answer to a cancelled request is not told.
    provider->answers[1]({ lyon }, std::nullopt);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(results.size(), 2u);
    EXPECT_FALSE(geocoder.isGeocoding());

    // A geocoder that goes drops what it has not told yet.
    auto shortLived = std::make_unique<Geocoder>();
    shortLived->reverseGeocodeLocation(fixAt(47), completion);
    // The answer arrives while the geocoder still exists, but the geocoder is destroyed before the
    // loop can pass it on, so the completion must stay silent.
    provider->answers[2]({ lyon }, std::nullopt);
    shortLived.reset();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(LocationTest, FixedPositionFromTheEnvironmentOrASetting)
{
    struct Case {
        const char* text;
        bool valid;
        double latitude, longitude, accuracy;
    };
    // Two numbers are enough, and the accuracy then defaults to 10 m. Spaces around numbers are
    // accepted, while a latitude above 90, an accuracy of 0, text that is not a number, and too
    // few or too many fields are all rejected.
    const Case cases[] = {
        { "48.8566,2.3522", true, 48.8566, 2.3522, kLocationAccuracyNearestTenMeters },
        { " -33.9 , 151.2 , 65", true, -33.9, 151.2, 65 },
        { "91,0", false, 0, 0, 0 },
        { "10", false, 0, 0, 0 },
        { "10,20,0", false, 0, 0, 0 },
        { "10,abc", false, 0, 0, 0 },
        { "10,20,30,40", false, 0, 0, 0 },
        { "", false, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        auto parsed = FixedLocationSource::parse(c.text);
        // Ends the test at the first case whose outcome differs, so the value checks below run
        // only on results that agree with the table.
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (!parsed)
            continue;
        EXPECT_DOUBLE_EQ(parsed->coordinate().latitude, c.latitude) << c.text;
        EXPECT_DOUBLE_EQ(parsed->coordinate().longitude, c.longitude) << c.text;
        EXPECT_DOUBLE_EQ(parsed->accuracy(), c.accuracy) << c.text;
    }

    setenv("ZEPHYRIX_POSITION", "45.76,4.84", 1);
    auto fromEnvironment = FixedLocationSource::fromEnvironment();
    // The variable is removed before anything is asserted, so a failure cannot leave it set for
    // other tests.
    unsetenv("ZEPHYRIX_POSITION");
    ASSERT_TRUE(fromEnvironment);
    EXPECT_EQ(fromEnvironment->coordinate(), (LocationCoordinate2D { 45.76, 4.84 }));

    // The fixed position takes the place of the scripted source, and one fix arrives without time
    // being advanced.
    LocationServices::shared().useFixedPosition({ 45.76, 4.84 });
    authorize();
    LocationManager manager;
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.events, std::vector<std::string> { "fix 45" });
    ASSERT_TRUE(manager.location());
    // Exact equality is possible because the manual clock stands still between making the fix and
    // this check.
    EXPECT_EQ(manager.location()->timestamp(), Clock::timeNow());
    EXPECT_EQ(manager.location()->horizontalAccuracy(), kLocationAccuracyNearestTenMeters);
}

// Runs without the fixture, since values alone are tested and no manager or source is involved.
TEST(LocationValueTest, DistanceAndDefaults)
{
    Location paris(48.8566, 2.3522);
    Location london(51.5074, -0.1278);
    // The expected distance is about 343.5 km, with 1.5 km of tolerance.
    EXPECT_NEAR(paris.distanceFromLocation(london), 343500, 1500);
    EXPECT_EQ(paris.distanceFromLocation(paris), 0);
    EXPECT_EQ(paris.horizontalAccuracy(), 0);
    // A default-made fix has accuracy -1, meaning not known, whereas one made from a latitude and
    // longitude has accuracy 0.
    Location unknown;
    EXPECT_LT(unknown.horizontalAccuracy(), 0);
    EXPECT_LT(unknown.speed(), 0);
}

} // namespace
