/*
 * Checks when a geocoder tells its provider to stop and when it runs a completion. The fixture's
 * provider counts stops and its shared completion counts calls, so each test compares two numbers.
 * Completions are posted to the main loop, so told changes only once a test runs that loop, while
 * stops are counted at once.
 */
#include "platform/location/Geocoder.h"
#include "platform/location/LocationServices.h"
#include "platform/location/ReverseGeocodingProvider.h"

#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zx;

namespace {

// Holds its requests until the test answers them, and counts the ones it was
// told to stop; with answerAtOnce it answers inside the call.
class StoppableProvider : public ReverseGeocodingProvider {
public:
    void reverseGeocode(const Location& location, Answer answer) override
    {
        startReverseGeocode(location, std::move(answer));
    }
    Cancel startReverseGeocode(const Location&, Answer answer) override
    {
        // Still returns a way to stop, although nothing is left to do: the geocoder must discard
        // it, and a count above zero would show that it did not.
        if (answerAtOnce) {
            answer({}, LocationError { LocationErrorCode::GeocodeFoundNoResult, "none" });
            return [this] { ++stopped; };
        }
        answers.push_back(std::move(answer));
        return [this] { ++stopped; };
    }
    bool answerAtOnce { false };
    std::vector<Answer> answers;
    int stopped { 0 };
};

class GeocoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        LocationServices::shared().setReverseGeocodingProvider(provider);
    }
    void TearDown() override
    {
        LocationServices::shared().setReverseGeocodingProvider(nullptr);
        RunLoop::main().reset();
    }

    std::shared_ptr<StoppableProvider> provider = std::make_shared<StoppableProvider>();
    int told { 0 };
    Geocoder::Completion completion = [this](const auto&, const auto&) { ++told; };
};

} // namespace

TEST_F(GeocoderTest, TheProviderIsToldToStopWhatNoOneWaitsFor)
{
    Geocoder geocoder;
    geocoder.reverseGeocodeLocation(Location(1, 2), completion);
    geocoder.reverseGeocodeLocation(Location(3, 4), completion);
    geocoder.cancelGeocode();
    // Counted before the loop runs, as cancelling calls the provider directly and only the
    // completions are posted.
    EXPECT_EQ(provider->stopped, 2);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(told, 2);

    auto shortLived = std::make_unique<Geocoder>();
    shortLived->reverseGeocodeLocation(Location(5, 6), completion);
    shortLived.reset();
    EXPECT_EQ(provider->stopped, 3);
    RunLoop::main().runUntilIdle();
    // Still 2: the third request was stopped, but its completion is dropped with its geocoder.
    EXPECT_EQ(told, 2);
}

TEST_F(GeocoderTest, AnsweredRequestsAreNotStopped)
{
    Geocoder geocoder;
    provider->answerAtOnce = true;
    geocoder.reverseGeocodeLocation(Location(1, 2), completion);
    provider->answerAtOnce = false;
    geocoder.reverseGeocodeLocation(Location(3, 4), completion);
    // The request answered at once was never stored, so index 0 is the second one.
    provider->answers[0]({}, std::nullopt);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(told, 2);
    geocoder.cancelGeocode();
    RunLoop::main().runUntilIdle();
    // Both requests were finished before cancelGeocode(), so it neither stops the provider nor
    // tells anyone again.
    EXPECT_EQ(provider->stopped, 0);
    EXPECT_EQ(told, 2);
}

TEST_F(GeocoderTest, AnAnswerOnItsWayIsDroppedWhenTheGeocoderGoes)
{
    // Answered and cancelled answers both wait for the loop; the owner that
    // goes with the geocoder must hear neither.
    for (bool cancelFirst : { false, true }) {
        SCOPED_TRACE(cancelFirst);
        auto geocoder = std::make_unique<Geocoder>();
        provider->answerAtOnce = true;
        geocoder->reverseGeocodeLocation(Location(1, 2), completion);
        // The request is already answered, so cancelling adds no second completion; the one that
        // is posted must be held back when the geocoder is destroyed.
        if (cancelFirst)
            geocoder->cancelGeocode();
        geocoder.reset();
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(told, 0);
    }
}
