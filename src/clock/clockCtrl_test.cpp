/*
 * Drives a clock control through reloads, drawing and text layout at a fixed time, with its feed
 * service replaced by one that answers from memory. The fixture installs the replacement through a
 * context scope before a clock exists, and the fake services and the test share one state object,
 * so a test scripts the answers there and later reads back what was asked. The clock's reports
 * land in a recording delegate. A reload test sets the time and the answers, makes a clock, clears
 * the recorded statuses, triggers the reload, then pumps the main loop until status 3 has arrived
 * often enough.
 */
#include "clock/clockCtrl.h"

#include "clock/CircleGradientLayer.h"
#include "clock/ClockTestSupport.h"
#include "screen-parts/clockStatusNotify.h"
#include "settings/cfgService.h"

#include "platform/layers/BasicAnimation.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

class RecordingStatus : public clockStatusNotify {
public:
    void statusChanged(int status, const Text& text) override
    {
        // Both lists grow by one per report, but tests clear only statuses, so after a clear the
        // same index no longer pairs them. Tests therefore read the newest text with back().
        statuses.push_back(status);
        texts.push_back(text);
    }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text& name, const Text&) override
    {
        // Only the fourth argument is kept; a report without a name is recorded as nullopt and
        // still counts as one entry.
        names.push_back(name);
    }
    void updateCurrentLocationRequest(const Text& guid) override { positionRequests.push_back(guid); }
    void showInfo(int) override { }
    void showNextView(int direction) override { pages.push_back(direction); }
    std::vector<int> statuses;
    std::vector<Text> texts;
    std::vector<Text> names;
    std::vector<Text> positionRequests;
    std::vector<int> pages;
};

// Answers a clock's requests from memory: a stored copy (or none) and a download.
struct FakeServiceState {
    // Guards requests and guids, which grow while a reload runs. Tests set the other plain fields
    // before they ask for the reload that reads them.
    std::mutex lock;
    // Left empty, either function makes the matching request return null, which stands for no
    // stored copy or a failed download.
    std::function<std::unique_ptr<feedInfo>()> stored;
    std::function<std::unique_ptr<feedInfo>()> downloaded;
    int errorCode { 0 };
    std::string errorText;
    std::vector<int> requests; // request options in order
    std::vector<std::optional<std::string>> guids; // the locations asked for, in order
    // Counts the services alive right now, not the requests in progress; mostRunning keeps the
    // highest count reached, so a value of 1 proves that no two services ever existed together.
    std::atomic<int> running { 0 };
    std::atomic<int> mostRunning { 0 };
    double downloadDelay { 0 };
    std::atomic<bool> askedOnMain { false }; // a request was made on the main thread
};

class FakeService : public clockFeedService {
public:
    explicit FakeService(std::shared_ptr<FakeServiceState> state)
        : m_state(std::move(state))
    {
        int now = ++m_state->running;
        int most = m_state->mostRunning.load();
        // Raises the peak without a lock. A failed exchange reloads most with the current peak, so
        // the loop ends once this value is stored or another thread has stored one at least as
        // high: with now 2 and a peak of 1 it writes 2, with a peak of 3 it writes nothing.
        while (now > most && !m_state->mostRunning.compare_exchange_weak(most, now)) { }
    }
    ~FakeService() override { --m_state->running; }
    int checkLocation(const Text&) override { return m_state->stored ? 1 : 0; }
    std::unique_ptr<feedInfo> requestService(const Text& guid, int options, int) override
    {
        {
            // The lock covers just the two lists and is released before the delay below, so a slow
            // download does not block a test that reads them.
            std::lock_guard guard(m_state->lock);
            m_state->requests.push_back(options);
            m_state->guids.push_back(guid);
        }
        if (zx::RunLoop::isMainThread())
            m_state->askedOnMain = true;
        // Option 2 is the download; any other option is answered from the stored copy. The delay
        // applies to downloads only.
        if (options == 2) {
            if (m_state->downloadDelay > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(m_state->downloadDelay));
            return m_state->downloaded ? m_state->downloaded() : nullptr;
        }
        return m_state->stored ? m_state->stored() : nullptr;
    }
    int getLastErrorCode() const override { return m_state->errorCode; }
    std::string getLastErrorString() const override { return m_state->errorText; }

private:
    std::shared_ptr<FakeServiceState> m_state;
};

class clockCtrlTest : public ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        m_state = std::make_shared<FakeServiceState>();
        auto state = m_state;
        // The lambda captures its own shared pointer instead of the fixture, so each service it
        // makes keeps the state alive by itself. The hook has to be in place before makeClock, or
        // the clock could pick up another service.
        m_context.emplace(zx::AppContext::amended<clockCtrl::Hooks>([state](clockCtrl::Hooks& hooks) {
            hooks.serviceFactory = [state] { return std::make_unique<FakeService>(state); };
        }));
    }
    void TearDown() override
    {
        // Clocks are detached, settled and released while the replaced factory is still installed;
        // resetting the context first would let leftover work reach a different factory.
        for (auto& clock : m_clocks) {
            clock->removeFromSuperview();
            settle(clock);
        }
        m_clocks.clear();
        m_context.reset();
        ClockTest::TearDown();
    }

    std::shared_ptr<clockCtrl> makeClock()
    {
        auto clock = clockCtrl::create({ 0, 0, 375, 667 }, std::string("2643743"), std::string("guid-1"));
        // The delegate is a fixture member passed by address, so it has to outlive the clocks. It
        // is set before the clock joins the host, so that reports made on joining are recorded
        // too.
        clock->setStatusDelegate(&m_status);
        // With this setting a stored copy 30 seconds old counts as fresh and one 7200 seconds old
        // as stale, which the reload tests rely on.
        clock->setExpiredTime(2);
        m_host->addSubview(clock);
        m_clocks.push_back(clock);
        return clock;
    }

    // Pumps the main loop until the reload reports completion.
    void waitForCompletion(size_t completions = 1)
    {
        // Counts each 3 recorded since statuses was last cleared, so the argument is a running
        // total: a second reload without a clear in between needs 2.
        auto done
            = [&] { return std::count(m_status.statuses.begin(), m_status.statuses.end(), 3) >= long(completions); };
        // A failed ASSERT returns from this helper only, so the calling test continues with its
        // own checks.
        ASSERT_TRUE(zx::RunLoop::main().runUntil(done, 10));
    }

    std::shared_ptr<FakeServiceState> m_state;
    std::vector<std::shared_ptr<clockCtrl>> m_clocks;
    std::optional<zx::AppContext::Scope> m_context;
    RecordingStatus m_status;
    std::shared_ptr<zx::View> m_host { zx::View::create({ 0, 0, 375, 667 }) };
};

TEST_F(clockCtrlTest, AgeTexts)
{
    struct Case {
        double age;
        const char* text;
    };
    // The rows sit on the boundaries. Exactly 20 seconds is still "Now", fractions are cut (59.9
    // gives 59), and hours begin only above 3600, which itself reads as 60 minutes. An age of 61
    // days drops the number, and a negative age, from a feed stamped in the future, reads "Now".
    for (Case c :
        { Case { 20, "Now" }, Case { 20.5, "updated 20 seconds ago" }, Case { 59.9, "updated 59 seconds ago" },
            Case { 60, "updated 1 minute ago" }, Case { 61, "updated 1 minute ago" },
            Case { 3600, "updated 60 minutes ago" }, Case { 3601, "updated 1 hour ago" },
            Case { 3.5 * 86400, "updated 3 days ago" }, Case { 61 * 86400.0, "Updated" }, Case { -30, "Now" } })
        EXPECT_EQ(clockCtrl::ageText(c.age), std::optional<std::string>(c.text)) << c.age;
}

TEST_F(clockCtrlTest, FreshStoredCopyLoadsWithoutDownload)
{
    setNow(at(13, 40));
    double now = at(13, 40).timeIntervalSince1970();
    m_state->stored = [now] { return feedFor(hourlyForecast(at(14, 0)), now - 30); };
    auto clock = makeClock();
    m_status.statuses.clear();
    clock->reloadDataBack();
    waitForCompletion();
    // No 1 appears because nothing is downloaded; the single request with option 1 below confirms
    // it.
    EXPECT_EQ(m_status.statuses, (std::vector<int> { 2, 3 }));
    EXPECT_EQ(m_status.texts.back(), std::optional<std::string>("updated 30 seconds ago"));
    EXPECT_EQ(m_state->requests, (std::vector<int> { 1 }));
    EXPECT_EQ(clock->clock()->getSectorByIndex(2)->getTempText(), "10°C");
    EXPECT_EQ(clock->m_pstrLocationName(), std::optional<std::string>("Fixture Town"));
    // The stored copy is read and parsed on a worker; only its forecast comes to the main thread.
    EXPECT_FALSE(m_state->askedOnMain);
}

TEST_F(clockCtrlTest, StaleStoredCopyDownloadsAndLoadsTwice)
{
    setNow(at(13, 40));
    double now = at(13, 40).timeIntervalSince1970();
    m_state->stored = [now] { return feedFor(hourlyForecast(at(14, 0)), now - 7200); };
    m_state->downloaded = [now] {
        auto forecast = hourlyForecast(at(14, 0));
        // The stored forecast shows 10 degrees in sector 2, so a high of 25 in the first entry
        // tells the downloaded result apart from it.
        forecast->m_pDays()[0]->setM_hi(25);
        return feedFor(forecast, now);
    };
    auto clock = makeClock();
    m_status.statuses.clear();
    clock->reloadDataBack();
    waitForCompletion();
    // The stored copy is reported first with 2, the download follows with 1, and a single 3 closes
    // both, so one completion is enough to wait for.
    EXPECT_EQ(m_status.statuses, (std::vector<int> { 2, 1, 3 }));
    EXPECT_EQ(m_status.texts.back(), std::optional<std::string>("Now"));
    EXPECT_EQ(m_state->requests, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(clock->clock()->getSectorByIndex(2)->getTempText(), "25°C");
}

TEST_F(clockCtrlTest, MissingPositionAsksForOneAndShowsNoError)
{
    setNow(at(13, 40));
    // Neither function is set, so both requests return null and the clock has only the error code
    // to go by. This code makes it ask the delegate for a position and show "Updated" in place of
    // the error text.
    m_state->errorCode = clockCtrl::kNoLastKnownLocation;
    m_state->errorText = "no position";
    auto clock = makeClock();
    m_status.statuses.clear();
    clock->reloadDataBack();
    waitForCompletion();
    EXPECT_EQ(m_status.statuses, (std::vector<int> { 1, 3 }));
    EXPECT_EQ(m_status.texts.back(), std::optional<std::string>("Updated"));
    EXPECT_EQ(m_status.positionRequests, (std::vector<std::optional<std::string>> { std::string("guid-1") }));

    // With a different code the same unchanged error text is shown. The wait is for 2 because the
    // first completion is still in the list.
    m_state->errorCode = 1002;
    clock->reloadDataBack();
    waitForCompletion(2);
    EXPECT_EQ(m_status.texts.back(), std::optional<std::string>("no position"));
}

// Reloads asked for while one runs wait in the clock's queue, not each on a
// thread of its own.
// A reload that brings no forecast reports no place name while the system's
// geocoder is turned off (the feed is then the only namer), and reports the
// missing name otherwise.
TEST_F(clockCtrlTest, WithoutAForecastTheNameIsReportedOnlyWhileTheGeocoderNames)
{
    setNow(at(13, 40));
    // Each row pairs a geocoder setting with the number of name reports expected: one for 0 and 1,
    // none for 2 and 3.
    const std::pair<int, size_t> rows[] = { { 0, 1 }, { 1, 1 }, { 2, 0 }, { 3, 0 } };
    for (auto [geocoder, reports] : rows) {
        SCOPED_TRACE(geocoder);
        cfgService::sharedCfgService()->setGeoServicesType(geocoder);
        m_state->errorCode = 1002;
        m_state->errorText = "Server http error (503)";
        // Names are cleared before the clock is made, unlike statuses, so a name reported during
        // creation would also count towards the expected number.
        m_status.names.clear();
        auto clock = makeClock();
        m_status.statuses.clear();
        clock->reloadDataBack();
        waitForCompletion();
        EXPECT_EQ(m_status.texts.back(), std::optional<std::string>("Server http error (503)"));
        ASSERT_EQ(m_status.names.size(), reports);
        if (reports) {
            EXPECT_EQ(m_status.names.back(), std::nullopt);
        }
        clock->removeFromSuperview();
    }
    // The configuration service is shared beyond this test, so the setting is put back to 0 for
    // whatever runs next.
    cfgService::sharedCfgService()->setGeoServicesType(0);
}

TEST_F(clockCtrlTest, QueuedReloadsHoldNoThreadsWhileTheyWait)
{
    setNow(at(13, 40));
    double now = at(13, 40).timeIntervalSince1970();
    m_state->downloaded = [now] { return feedFor(hourlyForecast(at(14, 0)), now); };
    // Linux lists one entry per thread of the process in this directory, so the distance is the
    // current thread count.
    auto threads = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}); };
    auto clock = makeClock();
    // Taken after the clock is made, so threads started by its creation belong to the baseline.
    auto before = threads();
    constexpr int kReloads = 12;
    for (int i = 0; i < kReloads; ++i)
        clock->reloadDataBackForced();
    // The main loop has not been pumped yet, so the reloads are still pending. One thread for each
    // would add up to 12; at most one extra is allowed.
    EXPECT_LE(threads() - before, 1);
    m_status.statuses.clear();
    // Waiting for all 12 completions also shows that queued reloads are neither dropped nor
    // merged.
    waitForCompletion(kReloads);
    EXPECT_EQ(m_state->mostRunning.load(), 1);
}

// The reload copies the location it asks for on the main thread as it starts,
// so a change made before then is the one it uses.
TEST_F(clockCtrlTest, AReloadAsksForTheLocationTheClockHasWhenItStarts)
{
    setNow(at(13, 40));
    auto clock = makeClock();
    clock->reloadDataBackForced();
    // Changed after the reload was requested but before the main loop is pumped, so the request
    // has to carry guid-2 and not guid-1.
    clock->setM_pstrLocationGUID(std::string("guid-2"));
    m_status.statuses.clear();
    waitForCompletion();
    std::lock_guard guard(m_state->lock);
    EXPECT_EQ(m_state->guids.back(), std::optional<std::string>("guid-2"));
}

TEST_F(clockCtrlTest, ReloadsRunOneAtATimeAndTheNewestResultStays)
{
    setNow(at(13, 40));
    double now = at(13, 40).timeIntervalSince1970();
    std::atomic<int> served { 0 };
    // Holds each download for 0.05 seconds, so two reloads running side by side would overlap and
    // push mostRunning to 2.
    m_state->downloadDelay = 0.05;
    // Captures served by reference, so the test must not return before both downloads are done;
    // the wait for two completions sees to that. The counter is atomic because downloads run off
    // the main thread.
    m_state->downloaded = [now, &served] {
        int n = ++served;
        auto forecast = hourlyForecast(at(14, 0));
        // The first download served gives 1 and the next gives 2, so reading 2 degrees at the end
        // means the later result was not overwritten by the earlier one.
        forecast->m_pDays()[0]->setM_hi(n == 1 ? 1 : 2);
        return feedFor(forecast, now);
    };
    auto clock = makeClock();
    clock->reloadDataBackForced();
    clock->reloadDataBackForced();
    waitForCompletion(2);
    EXPECT_EQ(m_state->mostRunning.load(), 1);
    EXPECT_EQ(clock->clock()->getSectorByIndex(2)->getTempText(), "2°C");
}

TEST_F(clockCtrlTest, MinuteHandCrossesTheHourForwards)
{
    setNow(at(13, 59));
    auto clock = makeClock();
    double now = at(13, 59).timeIntervalSince1970();
    // The test keeps ownership and passes a raw pointer to Load, so the feed stays alive until the
    // test ends.
    std::unique_ptr<feedInfo> feed = feedFor(hourlyForecast(at(14, 0)), now);
    clock->Load(feed.get());
    clock->drawArrows2ForMainThread(clock->bounds(), true);
    // Six degrees per minute: 59 * 6 = 354.
    EXPECT_EQ(clock->minuteAngle(), 354);
    setNow(at(14, 0));
    clock->drawArrows2ForMainThread(clock->bounds(), true);
    EXPECT_EQ(clock->minuteAngle(), 0);
    auto move = std::dynamic_pointer_cast<zx::BasicAnimation>(
        clock->minuteHand()->layer().animationForKey("rotateAnimation"));
    ASSERT_TRUE(move);
    // The animation starts at 354 degrees in radians and ends at a full turn, not at 0, which
    // would sweep the hand backwards around the dial. The end value is 6.28 exactly: 2 * pi,
    // 6.283185, would miss the 1e-6 tolerance.
    EXPECT_NEAR(move->fromValue().toDouble(), 6.178466, 1e-6);
    EXPECT_NEAR(move->toValue().toDouble(), 6.28, 1e-6);
    // A timer tick within a second of a forced drawing draws nothing, even across a minute.
    setNow(at(14, 0).addingTimeInterval(59.6));
    clock->drawArrows2ForMainThread(clock->bounds(), true);
    setNow(at(14, 1).addingTimeInterval(0.2));
    clock->drawArrows2ForMainThread(clock->bounds(), false);
    EXPECT_EQ(clock->minuteAngle(), 0);
    // The forced drawing was at 14:00:59.6. The tick at 14:01:00.2 came 0.6 seconds later and was
    // skipped; this one comes 1.1 seconds later and draws minute 1, which is 6 degrees.
    setNow(at(14, 1).addingTimeInterval(0.7));
    clock->drawArrows2ForMainThread(clock->bounds(), false);
    EXPECT_EQ(clock->minuteAngle(), 6);
}

TEST_F(clockCtrlTest, RingFollowsTheModes)
{
    setNow(at(13, 40));
    auto clock = makeClock();
    double now = at(13, 40).timeIntervalSince1970();
    auto feed = feedFor(hourlyForecast(at(14, 0)), now);
    clock->Load(feed.get());
    clock->redrawFace();
    EXPECT_TRUE(clock->ring()->isHidden());
    // Felt temperature with UV as the second mode: the ring charts UV.
    cfgService::sharedCfgService()->set2ClockMode(3);
    clock->selectedValueType(1);
    EXPECT_FALSE(clock->ring()->isHidden());
    EXPECT_EQ(clock->ring()->m_ecm(), 3);
    // The second mode is still 3, yet the ring now charts 2, so this selected type takes
    // precedence over the second mode.
    clock->selectedValueType(2);
    EXPECT_EQ(clock->ring()->m_ecm(), 2);
    // Without a second mode, type 7 leaves the ring nothing to chart. This also leaves the shared
    // setting at 0 for later tests.
    cfgService::sharedCfgService()->set2ClockMode(0);
    clock->selectedValueType(7);
    EXPECT_TRUE(clock->ring()->isHidden());
}

TEST_F(clockCtrlTest, DescriptionLineCount)
{
    setNow(at(13, 40));
    auto clock = makeClock();
    // Fifteen characters are the longest text kept on one line; the sixteenth brings the second.
    clock->updateSkyTextRect(std::string(15, 'x'));
    EXPECT_EQ(clock->skyText()->numberOfLines(), 1);
    clock->updateSkyTextRect(std::string(16, 'x'));
    EXPECT_EQ(clock->skyText()->numberOfLines(), 2);
    // Characters count, not bytes: six Japanese ones stay on one line.
    clock->updateSkyTextRect("\u6674\u308c\u6642\u3005\u66c7\u308a");
    // These characters take three bytes each in UTF-8, 18 in total, so a byte count would pass 15
    // and give two lines. It also shows the count going back from 2 to 1.
    EXPECT_EQ(clock->skyText()->numberOfLines(), 1);
}

} // namespace

namespace {

TEST_F(clockCtrlTest, TheUpdateClockFaceNotificationReloads)
{
    setNow(at(13, 40));
    double now = at(13, 40).timeIntervalSince1970();
    m_state->downloaded = [now] { return feedFor(hourlyForecast(at(14, 0)), now); };
    auto clock = makeClock();
    m_status.statuses.clear();
    // The test never calls a reload itself, so the statuses below can only come from the clock
    // observing this notification. With no stored copy there is no 2, just the download and its
    // completion.
    zx::NotificationCenter::defaultCenter().post(clockCtrl::kUpdateClockFaceNotification);
    waitForCompletion();
    EXPECT_EQ(m_status.statuses, (std::vector<int> { 1, 3 }));
    EXPECT_EQ(clock->clock()->getSectorByIndex(2)->getTempText(), "10°C");
}

} // namespace
