/*
 * Tests the GeoClue source from D-Bus calls up to the location manager, against a fake service on
 * a private system bus. FakeGeoClue records each call it gets, answers with set values and sends a
 * signal when a test moves it, while a recording delegate keeps what the manager reports. Tests
 * with a manager run the main loop until a condition holds; those that block in waitForLocation()
 * move the fake from a second thread. The bus has to exist before the fake and the source, which
 * both connect to it. Where no bus daemon can run, the parts that need one are skipped.
 */
#include "platform/location/FixedLocationSource.h"
#include "platform/location/GeoClueLocationSource.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationServices.h"

#include "platform/services/testing/PrivateDBus.h"

#include "platform/base/ScopedEnvironment.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace zx;
using zx::testing::FakeDBusService;
using zx::testing::PrivateDBus;

namespace {

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.freedesktop.GeoClue2.Manager">
    <method name="GetClient"><arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Client">
    <method name="Start"/>
    <method name="Stop"/>
    <signal name="LocationUpdated"><arg type="o"/><arg type="o"/></signal>
    <property name="DesktopId" type="s" access="readwrite"/>
    <property name="RequestedAccuracyLevel" type="u" access="readwrite"/>
    <property name="DistanceThreshold" type="u" access="readwrite"/>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Location">
    <property name="Latitude" type="d" access="read"/>
    <property name="Longitude" type="d" access="read"/>
    <property name="Accuracy" type="d" access="read"/>
    <property name="Altitude" type="d" access="read"/>
    <property name="Speed" type="d" access="read"/>
    <property name="Heading" type="d" access="read"/>
    <property name="Timestamp" type="(tt)" access="read"/>
  </interface>
</node>)xml";

constexpr const char* kClient = "/org/freedesktop/GeoClue2/Client/1";
constexpr const char* kLocation = "/org/freedesktop/GeoClue2/Location/1";

// Plays GeoClue with one client and one location object. Its answers may be given on another
// thread than the test's, so the call list has a mutex and the other shared values are atomic.
class FakeGeoClue {
public:
    explicit FakeGeoClue(const std::string& address)
        : m_service(address, "org.freedesktop.GeoClue2", kIntrospection,
            { "/org/freedesktop/GeoClue2/Manager", kClient, kLocation },
            [this](const std::string& path, const std::string&, const std::string& method, GVariant* parameters,
                std::string& errorName) { return answer(path, method, parameters, errorName); })
    { }

    std::vector<std::string> calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    bool started() { return m_started.load(); }
    std::atomic<bool> refuseStart { false };
    // The coordinates are stored before the signal goes out, because the source reacts to it by
    // asking for them with GetAll. The old path is just "/", as the source reads the new one
    // alone.
    void moveTo(double latitude, double longitude)
    {
        m_latitude = latitude;
        m_longitude = longitude;
        m_service.emit(
            kClient, "org.freedesktop.GeoClue2.Client", "LocationUpdated", g_variant_new("(oo)", "/", kLocation));
    }

private:
    // Records the call and then answers it. A null return with errorName filled in refuses the
    // call; Set, Start and Stop have no value to give back.
    GVariant* answer(const std::string& path, const std::string& method, GVariant* parameters, std::string& errorName)
    {
        std::string call = method;
        if (method == "Set") {
            const char *interface, *property;
            GVariant* value;
            // The two strings are borrowed from parameters, but the variant comes with a reference
            // of its own, which is released below.
            g_variant_get(parameters, "(&s&sv)", &interface, &property, &value);
            // Printed without type annotations, so an unsigned 1000 reads "1000" and a string
            // keeps its single quotes, which is the form the expected lists use.
            char* printed = g_variant_print(value, FALSE);
            call += std::string(" ") + property + "=" + printed;
            g_free(printed);
            g_variant_unref(value);
        }
        {
            std::lock_guard lock(m_mutex);
            // Recorded before the call is acted on: once started() is true, "Start" is already in
            // the list, and a refused Start is listed too.
            m_calls.push_back(call);
        }
        if (method == "GetClient")
            return g_variant_new("(o)", kClient);
        if (method == "Start") {
            if (refuseStart) {
                errorName = "org.freedesktop.DBus.Error.AccessDenied";
                return nullptr;
            }
            m_started = true;
        }
        if (method == "GetAll" && path == kLocation) {
            GVariantBuilder properties;
            g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&properties, "{sv}", "Latitude", g_variant_new_double(m_latitude));
            g_variant_builder_add(&properties, "{sv}", "Longitude", g_variant_new_double(m_longitude));
            g_variant_builder_add(&properties, "{sv}", "Accuracy", g_variant_new_double(25.0));
            // The lowest double is how GeoClue says that the altitude is unknown, so the fix
            // should come out with a negative vertical accuracy.
            g_variant_builder_add(&properties, "{sv}", "Altitude", g_variant_new_double(-1.7976931348623157e308));
            g_variant_builder_add(&properties, "{sv}", "Speed", g_variant_new_double(-1));
            g_variant_builder_add(&properties, "{sv}", "Heading", g_variant_new_double(-1));
            g_variant_builder_add(
                &properties, "{sv}", "Timestamp", g_variant_new("(tt)", guint64(1700000123), guint64(500000)));
            // Passing the builder to g_variant_new() ends it and frees its contents, so no
            // separate clear is needed.
            return g_variant_new("(a{sv})", &properties);
        }
        return nullptr;
    }

    std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::atomic<bool> m_started { false };
    std::atomic<double> m_latitude { 0 };
    std::atomic<double> m_longitude { 0 };
    // Declared last so that it is built after, and destroyed before, the members its callback
    // uses.
    FakeDBusService m_service;
};

// Keeps every report in order of arrival, so tests can compare whole sequences and notice a report
// too many.
class GeoClueRecordingDelegate : public LocationManagerDelegate {
public:
    void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>& locations) override
    {
        fixes.insert(fixes.end(), locations.begin(), locations.end());
    }
    void locationManagerDidChangeAuthorizationStatus(LocationManager&, AuthorizationStatus status) override
    {
        statuses.push_back(status);
    }
    void locationManagerDidFailWithError(LocationManager&, const LocationError& error) override
    {
        errors.push_back(error.code);
    }
    std::vector<Location> fixes;
    std::vector<AuthorizationStatus> statuses;
    std::vector<LocationErrorCode> errors;
};

class GeoClueTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().reset(); }
    void TearDown() override
    {
        // The shared services outlast a single test, so the source a test put in must not reach
        // the next one.
        LocationServices::shared().resetForTesting();
        RunLoop::main().reset();
    }
    // Runs the main loop while waiting, for up to five seconds; callers assert the result so that
    // a missing event fails the test instead of hanging it.
    bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 5.0); }
};

TEST_F(GeoClueTest, PositionsFromTheSystemBusService)
{
    PrivateDBus bus(G_BUS_TYPE_SYSTEM);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    FakeGeoClue geoclue(bus.address());
    // The fake already owns the service name here, so the first of the two checks in isOffered()
    // is enough.
    ASSERT_TRUE(GeoClueLocationSource::isOffered());

    // The application's own: the desktop entry GeoClue looks up.
    auto source = std::make_shared<GeoClueLocationSource>();
    LocationServices::shared().resetForTesting(source);
    EXPECT_TRUE(LocationManager::locationServicesEnabled());
    LocationManager manager;
    GeoClueRecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.setDesiredAccuracy(kLocationAccuracyHundredMeters);
    manager.requestAlwaysAuthorization();
    manager.startUpdatingLocation();
    ASSERT_TRUE(waitFor([&] { return geoclue.started(); }));
    // The order matters as much as the values: the properties come before Start. The manager asked
    // for a hundred metres, but the default needs raise that to three kilometres, hence level 4,
    // and lift the distance to 1000.
    EXPECT_EQ(geoclue.calls(),
        (std::vector<std::string> { "GetClient", "Set DesktopId='com.tessaly.ZephyrixClock'", "Set RequestedAccuracyLevel=4",
            "Set DistanceThreshold=1000", "Start" }));

    // The signal carries no coordinates; the fix arrives after the source has fetched them from
    // the location object.
    geoclue.moveTo(48.8566, 2.3522);
    ASSERT_TRUE(waitFor([&] { return !delegate.fixes.empty(); }));
    const Location& fix = delegate.fixes[0];
    EXPECT_DOUBLE_EQ(fix.coordinate().latitude, 48.8566);
    EXPECT_DOUBLE_EQ(fix.coordinate().longitude, 2.3522);
    EXPECT_EQ(fix.horizontalAccuracy(), 25.0);
    EXPECT_LT(fix.verticalAccuracy(), 0) << "GeoClue did not know the altitude";
    // The fake's 1700000123 seconds and 500000 microseconds, joined into one number.
    EXPECT_DOUBLE_EQ(fix.timestamp(), 1700000123.5);

    manager.stopUpdatingLocation();
    // Read without waiting, so this also checks that Stop has reached the service by the time
    // stopUpdatingLocation() returns.
    EXPECT_EQ(geoclue.calls().back(), "Stop");
}

// A forecast needs the town, not the street: whatever accuracy a screen asks
// for, and --print's wait for one fix, GeoClue is asked for its city level,
// and not told of moves under a kilometre.
TEST_F(GeoClueTest, GeoClueIsAskedForTheTownAndNoSmallMoves)
{
    PrivateDBus bus(G_BUS_TYPE_SYSTEM);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    const std::vector<std::string> cityLevel { "Set RequestedAccuracyLevel=4", "Set DistanceThreshold=1000" };
    struct Case {
        const char* who;
        std::optional<double> accuracy; // none: a wait for one fix, as --print waits
    };
    const Case cases[] = {
        { "the follow-me location's request", kLocationAccuracyNearestTenMeters },
        { "the best there is", kLocationAccuracyBest },
        { "a street's accuracy", kLocationAccuracyHundredMeters },
        { "a wait for one fix", std::nullopt },
    };
    for (const auto& c : cases) {
        // A new fake for each case starts with an empty call list and with started() false.
        FakeGeoClue geoclue(bus.address());
        LocationServices::shared().resetForTesting(std::make_shared<GeoClueLocationSource>());
        if (c.accuracy) {
            LocationManager manager;
            GeoClueRecordingDelegate delegate;
            manager.setDelegate(&delegate);
            manager.setDesiredAccuracy(*c.accuracy);
            manager.requestAlwaysAuthorization();
            manager.startUpdatingLocation();
            ASSERT_TRUE(waitFor([&] { return geoclue.started(); })) << c.who;
            manager.stopUpdatingLocation();
        } else {
            // waitForLocation() blocks this thread, so another one has to move the fake. The
            // deadline lets the thread end, and join() return, even if the client is never
            // started.
            std::thread mover([&] {
                auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!geoclue.started() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                geoclue.moveTo(60.17, 24.94);
            });
            // An EXPECT and not an ASSERT, since returning here would destroy a thread that has
            // not been joined and end the whole test program.
            EXPECT_TRUE(LocationServices::shared().waitForLocation(30.0)) << c.who;
            mover.join();
        }
        auto calls = geoclue.calls();
        ASSERT_GE(calls.size(), 4u) << c.who;
        // Entries 0 and 1 are GetClient and the desktop id, so the half-open range from 2 to 4
        // holds exactly the accuracy level and the distance threshold.
        EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.begin() + 4), cityLevel) << c.who;
        // Lets go of this case's source while its fake is still running, before the next pair is
        // made.
        LocationServices::shared().resetForTesting();
    }
}

TEST_F(GeoClueTest, ARefusalFromTheDesktopDeniesTheProgram)
{
    PrivateDBus bus(G_BUS_TYPE_SYSTEM);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    FakeGeoClue geoclue(bus.address());
    // Set before updating starts, so the very first Start is answered with AccessDenied. The
    // source then takes its accessDenied path and not the one for network errors.
    geoclue.refuseStart = true;
    LocationServices::shared().resetForTesting(std::make_shared<GeoClueLocationSource>());
    LocationManager manager;
    GeoClueRecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.requestAlwaysAuthorization();
    manager.startUpdatingLocation();
    ASSERT_TRUE(waitFor([&] { return !delegate.errors.empty(); }));
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Denied);
    // The program's own grant comes first and the desktop's refusal then overrides it; the exact
    // lists also show that each is told once.
    EXPECT_EQ(delegate.statuses,
        (std::vector<AuthorizationStatus> { AuthorizationStatus::AuthorizedAlways, AuthorizationStatus::Denied }));
    EXPECT_EQ(delegate.errors, std::vector<LocationErrorCode> { LocationErrorCode::Denied });
}

TEST_F(GeoClueTest, NotOfferedWithoutTheService)
{
    PrivateDBus bus(G_BUS_TYPE_SYSTEM);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    // The bus itself answers here, so this covers a missing service and not a missing bus.
    // isAvailable() below makes its own probe and keeps the result.
    EXPECT_FALSE(GeoClueLocationSource::isOffered());
    GeoClueLocationSource source;
    EXPECT_FALSE(source.isAvailable());
}

// A position set on purpose wins; GeoClue answers otherwise unless it is
// pinned off; with neither there is no source at all.
TEST_F(GeoClueTest, TheSourceTheEnvironmentCallsFor)
{
    PrivateDBus bus(G_BUS_TYPE_SYSTEM);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    struct Case {
        std::optional<std::string> position;
        std::optional<std::string> geoclue;
        bool serviceRuns;
        std::string source;
    };
    // The second row shows that a set position needs neither the service nor the pin, the fifth
    // that "0" turns off a service that is running, and the sixth that text which is no position
    // gives no fixed source.
    const Case cases[] = {
        { "47.37,8.54", std::nullopt, true, "fixed" },
        { "47.37,8.54", "0", false, "fixed" },
        { std::nullopt, std::nullopt, true, "geoclue" },
        { std::nullopt, "1", true, "geoclue" },
        { std::nullopt, "0", true, "none" },
        { "north of here", std::nullopt, false, "none" },
        { std::nullopt, std::nullopt, false, "none" },
    };
    for (const auto& c : cases) {
        // Optional so that a row can go without the service; leaving the iteration destroys the
        // fake, so a later row does not find it still running.
        std::optional<FakeGeoClue> geoclue;
        if (c.serviceRuns)
            geoclue.emplace(bus.address());
        ScopedEnvironment position("ZEPHYRIX_POSITION", c.position ? *c.position : "");
        // Emplaced in both branches, so that a value in the environment of whoever runs the tests
        // does not decide a row without a pin.
        std::optional<ScopedEnvironment> pin;
        if (c.geoclue)
            pin.emplace("ZEPHYRIX_GEOCLUE", *c.geoclue);
        else
            pin.emplace("ZEPHYRIX_GEOCLUE", std::nullopt);
        auto source = LocationServices::defaultSource();
        EXPECT_EQ(source ? source->name() : "none", c.source)
            << c.position.value_or("-") << " / " << c.geoclue.value_or("-");
        // The cast gives null for the other sources and for none, so the coordinate is checked
        // just for the rows that expect "fixed".
        if (auto* fixed = dynamic_cast<FixedLocationSource*>(source.get())) {
            EXPECT_DOUBLE_EQ(fixed->coordinate().latitude, 47.37);
        }
    }
}

// A console program waits for the first fix on its own thread, with no main loop.
TEST_F(GeoClueTest, AProgramWithoutAMainLoopWaitsForTheFirstFix)
{
    LocationServices::shared().resetForTesting(
        std::make_shared<FixedLocationSource>(LocationCoordinate2D { 47.37, 8.54 }));
    auto fixed = LocationServices::shared().waitForLocation(5.0);
    ASSERT_TRUE(fixed);
    EXPECT_DOUBLE_EQ(fixed->coordinate().longitude, 8.54);

    LocationServices::shared().resetForTesting(nullptr);
    EXPECT_FALSE(LocationServices::shared().waitForLocation(5.0)) << "no source answers at once";

    // The bus is made only now, so the checks above, which need no daemon, run even where the rest
    // is skipped.
    PrivateDBus bus(G_BUS_TYPE_SYSTEM);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    FakeGeoClue geoclue(bus.address());
    LocationServices::shared().resetForTesting(std::make_shared<GeoClueLocationSource>());
    std::thread mover([&] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!geoclue.started() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        geoclue.moveTo(60.17, 24.94);
    });
    auto moved = LocationServices::shared().waitForLocation(30.0);
    // Joined before the assertion: a failing ASSERT returns from the test, and destroying a thread
    // that can still be joined ends the program.
    mover.join();
    ASSERT_TRUE(moved);
    EXPECT_DOUBLE_EQ(moved->coordinate().latitude, 60.17);
    EXPECT_EQ(geoclue.calls().back(), "Stop") << "the source is stopped once the fix is in";

    // The same source is used a second time, so this also covers starting again after a stop. The
    // wait must end with no fix, through the refusal and not the thirty seconds.
    geoclue.refuseStart = true;
    EXPECT_FALSE(LocationServices::shared().waitForLocation(30.0)) << "a refusal ends the wait";
}

} // namespace
