/*
 * Checks the geocoder against a sample location service: what a reply becomes, which error a
 * failure becomes, and that time-outs and cancellation leave nothing running. A test starts a
 * request with ask, then pumps the main loop until the answer has been written to the current
 * Outcome. Tests that ask repeatedly put a new Outcome in place first, so that waitForAnswer does
 * not return on an earlier answer.
 */
#include "locations/LocationServiceGeocoder.h"
#include "locations/LocationsTestSupport.h"

#include "platform/base/Clock.h"
#include "platform/location/Geocoder.h"
#include "platform/location/LocationServices.h"

#include <memory>
#include <vector>

using namespace locations_test;

namespace {

struct Outcome {
    // Counted rather than flagged, so that a second answer to one request would show.
    int answers { 0 };
    std::vector<zx::Placemark> placemarks;
    std::optional<zx::LocationError> error;
    bool onMainThread { false };
};

class LocationServiceGeocoderTest : public SampleServiceFixture {
protected:
    zx::ReverseGeocodingProvider::Cancel ask(double latitude, double longitude)
    {
        return provider.startReverseGeocode(zx::Location(latitude, longitude),
            [outcome = outcome](std::vector<zx::Placemark> placemarks, std::optional<zx::LocationError> error) {
                ++outcome->answers;
                outcome->placemarks = std::move(placemarks);
                outcome->error = std::move(error);
                outcome->onMainThread = zx::RunLoop::isMainThread();
            });
    }

    bool waitForAnswer()
    {
        // Answers are delivered on the main loop, so waiting has to run that loop; blocking here
        // would keep them from arriving.
        return pumpUntil([&] { return outcome->answers > 0; });
    }

    LocationServiceGeocoder provider;
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

} // namespace

TEST_F(LocationServiceGeocoderTest, ATownsPositionAnswersThatTownsPlacemark)
{
    // Sydney has a state but no ISO code: the code is set from a U.S. location code, not from the
    // presence of a state.
    const struct {
        double latitude, longitude;
        const char* name;
        std::optional<std::string> state;
        const char* country;
        std::optional<std::string> isoCode;
    } cases[] = {
        { 47.37, 8.54, "Zurich", std::nullopt, "Switzerland", std::nullopt },
        { 40.712, -74.0, "New York", "NY", "U.S.", "US" },
        { -33.9, 151.2, "Sydney", "NSW", "Australia", std::nullopt },
    };
    for (auto& c : cases) {
        outcome = std::make_shared<Outcome>();
        ask(c.latitude, c.longitude);
        ASSERT_TRUE(waitForAnswer()) << c.name;
        EXPECT_TRUE(outcome->onMainThread);
        ASSERT_FALSE(outcome->error) << c.name << ": " << outcome->error->description;
        ASSERT_EQ(outcome->placemarks.size(), 1u) << c.name;
        const zx::Placemark& place = outcome->placemarks[0];
        EXPECT_EQ(place.name, c.name);
        EXPECT_EQ(place.locality, c.name);
        EXPECT_EQ(place.administrativeArea, c.state) << c.name;
        EXPECT_EQ(place.country, c.country);
        EXPECT_EQ(place.ISOcountryCode, c.isoCode) << c.name;
        ASSERT_TRUE(place.location);
        // The placemark carries the coordinates in the service's reply, not those asked for, hence
        // the tolerance.
        EXPECT_NEAR(place.location->coordinate().latitude, c.latitude, 0.3);
        EXPECT_NEAR(place.location->coordinate().longitude, c.longitude, 0.3);
    }
    // Asked as the place search asks for nearby places, of the place hosts.
    auto sent = service.requests().back();
    EXPECT_EQ(sent.host, "places.loc1.localhost");
    EXPECT_EQ(sent.parameter("url"), "locfind");
    EXPECT_EQ(sent.parameter("lat"), "-33.90000000");
    EXPECT_EQ(sent.parameter("lon"), "151.20000000");
}

TEST_F(LocationServiceGeocoderTest, TheFirstNamedPlaceIsShownWithoutDirectionControls)
{
    // The first entry has an empty name and must be passed over; the third is named too, and shows
    // that the search stops at the second. The direction controls sit in both the name and the
    // state, as each is cleaned separately.
    service.serveText("/wsi/wsiservices.aspx",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ls>\n<l N=\"\" C=\"Nowhere\"/>\n"
        "<l N=\"\u202EOld Town\u202C\" S=\"\u200FNorth\" C=\"Sampleland\" W=\"ZZXX0001\" Lat=\"1.5\" Lon=\"2.5\"/>\n"
        "<l N=\"Second\" C=\"Sampleland\"/>\n</ls>\n");
    ask(1.5, 2.5);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_FALSE(outcome->error);
    ASSERT_EQ(outcome->placemarks.size(), 1u);
    EXPECT_EQ(outcome->placemarks[0].locality, "Old Town");
    EXPECT_EQ(outcome->placemarks[0].administrativeArea, "North");
    EXPECT_EQ(outcome->placemarks[0].country, "Sampleland");
    EXPECT_FALSE(outcome->placemarks[0].ISOcountryCode);
}

TEST_F(LocationServiceGeocoderTest, AServiceWithoutAPlaceOrAnswerIsANamedError)
{
    const struct {
        zx::SampleFailure failure;
        int status;
        zx::LocationErrorCode code;
    } cases[] = {
        // A service that knows no place near the position answers an empty list.
        { zx::SampleFailure::EmptyDocument, 200, zx::LocationErrorCode::GeocodeFoundNoResult },
        { zx::SampleFailure::Refuse, 0, zx::LocationErrorCode::Network },
        { zx::SampleFailure::Status, 503, zx::LocationErrorCode::Network },
        { zx::SampleFailure::Malformed, 0, zx::LocationErrorCode::Network },
    };
    for (auto& c : cases) {
        // Drops the previous case's failure, so that one failure is in force at a time.
        service.clearBehaviours();
        service.fail("", c.failure, c.status);
        outcome = std::make_shared<Outcome>();
        ask(-48.9, -123.4);
        ASSERT_TRUE(waitForAnswer()) << static_cast<int>(c.failure);
        // Leaves time for a wrong second answer to arrive before the count is checked.
        pumpFor(0.1);
        EXPECT_EQ(outcome->answers, 1);
        EXPECT_TRUE(outcome->placemarks.empty());
        ASSERT_TRUE(outcome->error);
        // An empty list arrives as a result without records, while the other three arrive as
        // lookup errors; the two paths give different codes.
        EXPECT_EQ(outcome->error->code, c.code) << static_cast<int>(c.failure);
        EXPECT_FALSE(outcome->error->description.empty());
    }
}

TEST_F(LocationServiceGeocoderTest, AServiceThatNeverAnswersRunsOutOfTime)
{
    // Installed before asking, so that the request's deadline runs on manual time and the test
    // need not wait a real minute.
    zx::ScopedManualClock clock;
    service.fail("", zx::SampleFailure::NoAnswer);
    service.setNoAnswerLimit(5);
    ask(47.37, 8.54);
    // Time moves on once the service has the request, so the deadline strikes while the lookup is
    // in progress.
    ASSERT_TRUE(pumpUntil([&] { return service.requestCount() > 0; }));
    zx::RunLoop::main().advanceAndRun(LocationServiceGeocoder::kTimeLimit);
    ASSERT_EQ(outcome->answers, 1);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, zx::LocationErrorCode::Network);
}

TEST_F(LocationServiceGeocoderTest, ACancelledRequestNeverAnswersAndEndsItsWork)
{
    service.fail("loc1.localhost", zx::SampleFailure::NoAnswer);
    service.setNoAnswerLimit(2);
    // Taken before asking, so the differences below count just the deadline timers of these
    // requests.
    std::size_t scheduled = zx::RunLoop::main().timerCount();

    // Ended by the provider's own handle, and by a geocoder that goes.
    auto cancel = ask(47.37, 8.54);
    ASSERT_TRUE(pumpUntil([&] { return service.requestCount() == 1; }));
    EXPECT_EQ(zx::RunLoop::main().timerCount(), scheduled + 1);
    cancel();

    // A Geocoder asks through the shared provider, so this one is registered for the second half
    // and withdrawn afterwards.
    zx::LocationServices::shared().setReverseGeocodingProvider(std::make_shared<LocationServiceGeocoder>());
    int told = 0;
    auto geocoder = std::make_unique<zx::Geocoder>();
    geocoder->reverseGeocodeLocation(zx::Location(47.37, 8.54), [&](auto&, auto&) { ++told; });
    ASSERT_TRUE(pumpUntil([&] { return service.requestCount() == 2; }));
    geocoder.reset();
    zx::LocationServices::shared().setReverseGeocodingProvider(nullptr);
    // Both deadlines must be gone at once, without pumping, because ending a request invalidates
    // its timer directly.
    EXPECT_EQ(zx::RunLoop::main().timerCount(), scheduled);

    // The first host lets go of both after its limit: the next host, which
    // would answer, is never asked, and no one is told anything.
    pumpFor(2.5);
    EXPECT_EQ(outcome->answers, 0);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(service.requestCount(), 2u);
}
