// The air-quality page against the local sample service over real HTTP: the
// status phases of a first load, a fresh stored copy and a forced reload,
// reloads that never overlap, a station code that cannot name a file outside
// the cache, and the age texts.
#include "events/airQualityCtrl.h"

#include "events/EventsTestSupport.h"
#include "events/airCtrl.h"
#include "events/aqInfoCtrl.h"
#include "events/ctrlAir.h"
#include "feeds/PageReloaderTestSupport.h"
#include "feeds/weatherService.h"
#include "sample-service/SampleService.h"
#include "screen-parts/clockStatusNotify.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <cstdlib>

namespace {

// Plays the page's host and keeps what it reports in the order it arrives. Each status adds one
// entry to both lists, so statuses[i] and texts[i] belong to the same report; an absent text
// becomes an empty string and an absent name "(none)", which a test can tell from a real name.
class StatusRecorder : public clockStatusNotify {
public:
    void statusChanged(int status, const Text& text) override
    {
        statuses.push_back(status);
        texts.push_back(text.value_or(""));
    }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text& name, const Text&) override
    {
        names.push_back(name.value_or("(none)"));
    }
    void updateCurrentLocationRequest(const Text&) override { ++positionRequests; }
    void showInfo(int) override { }
    void showNextView(int) override { }

    // Counts the 3s (kStatusCompleted) since the list was last cleared, so a test that clears
    // statuses starts again from one.
    int completed() const { return static_cast<int>(std::count(statuses.begin(), statuses.end(), 3)); }

    std::vector<int> statuses;
    std::vector<std::string> texts;
    std::vector<std::string> names;
    int positionRequests { 0 };
};

class AirPageTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        ASSERT_TRUE(m_service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()).c_str(), 1);
        // Stored feeds left by an earlier test would add a loading phase to a first load, so
        // everything in the documents folder except the preferences file goes.
        for (const auto& name : zx::FileUtil::listFolder(zx::Paths::documents())) {
            if (name != "zxclockprefs.plist")
                zx::FileUtil::removeTree(zx::FileUtil::join(zx::Paths::documents(), name));
        }
        weatherService::resetCountersForTesting();
        m_window = zx::Window::create({ 0, 0, 375, 667 });
        m_window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // The page holds the host as a plain pointer, so it is detached before the page goes.
        // Reloads still running are then waited for while the service is up, and only after that
        // are the service and its port variable taken away.
        if (m_page) {
            m_page->setStatusDelegate(nullptr);
            m_page->removeFromSuperview();
            m_page.reset();
        }
        m_window.reset();
        waitForPageReloads();
        m_service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
        EventsTest::TearDown();
    }

    void openPage(const std::string& station)
    {
        m_page = airQualityCtrl::create({ 0, 0, 250, 400 }, station, false);
        m_page->setStatusDelegate(&m_host);
        m_window->addSubview(m_page);
        // Drops whatever was reported while the page was set up and attached, so the recorded
        // sequence begins with the test's own first reload.
        m_host.statuses.clear();
        m_host.texts.clear();
        m_host.names.clear();
    }

    // Lets `count` reloads complete.
    bool waitForCompletions(int count)
    {
        // Status changes are handed to the main thread, so its run loop has to turn here; a plain
        // blocking wait would never see them arrive.
        return zx::RunLoop::main().runUntil([&] { return m_host.completed() >= count; }, 30);
    }

    zx::SampleService m_service;
    std::shared_ptr<zx::Window> m_window;
    std::shared_ptr<airQualityCtrl> m_page;
    StatusRecorder m_host;
};

TEST_F(AirPageTest, AFirstLoadDownloadsAndShowsTheStationsCards)
{
    openPage("AQ00042");
    m_page->reloadDataBack();
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(m_host.statuses, (std::vector<int> { 1, 3 })) << "nothing stored: no loading phase";
    EXPECT_EQ(m_host.texts.back(), "Now");
    ASSERT_TRUE(m_page->m_dtFeedTime());
    auto* air = m_page->infoView()->airTab();
    EXPECT_FALSE(air->card()->isHidden());
    EXPECT_FALSE(air->card()->indexLabel()->text().empty());
    EXPECT_FALSE(air->sections().empty());
    EXPECT_FALSE(air->placeholder().isShown());
    ASSERT_EQ(m_host.names.size(), 1u) << "the station's name, once";
    EXPECT_NE(m_host.names[0], "(none)");
    EXPECT_EQ(m_page->m_pstrLocationGUID(), "AQ00042") << "the station code names the feed";
}

TEST_F(AirPageTest, AFreshStoredCopyIsShownWithoutADownloadAndAForcedReloadDownloads)
{
    openPage("AQ00042");
    m_page->reloadDataBack();
    ASSERT_TRUE(waitForCompletions(1));
    size_t requests = m_service.requestCount();
    m_host.statuses.clear();

    setNow(at(13, 41));
    m_page->reloadDataBack();
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(m_host.statuses, (std::vector<int> { 2, 3 }));
    EXPECT_EQ(m_service.requestCount(), requests) << "a copy younger than three minutes is enough";

    m_host.statuses.clear();
    m_host.names.clear();
    m_page->reloadDataBackForced();
    ASSERT_TRUE(waitForCompletions(1));
    // A forced reload still shows the stored copy first (2), then downloads although that copy is
    // fresh (1), then completes (3).
    EXPECT_EQ(m_host.statuses, (std::vector<int> { 2, 1, 3 }));
    EXPECT_GT(m_service.requestCount(), requests);
    EXPECT_EQ(m_host.names.size(), 1u) << "a forced reload reports the name again";
}

TEST_F(AirPageTest, TwoReloadsRunOneAfterTheOther)
{
    openPage("AQ00042");
    // Both reloads are submitted before the main loop turns, so the second is requested while the
    // first has not yet been reported as complete.
    m_page->reloadDataBack();
    m_page->reloadDataBackForced();
    ASSERT_TRUE(waitForCompletions(2));
    // The first reload ends (3) before the second starts.
    auto firstEnd = std::find(m_host.statuses.begin(), m_host.statuses.end(), 3);
    ASSERT_NE(firstEnd, m_host.statuses.end());
    EXPECT_EQ(std::vector<int>(m_host.statuses.begin(), firstEnd + 1), (std::vector<int> { 1, 3 }));
    // The second reload starts with 2 because it finds the copy the first one stored; had they
    // overlapped, the phases would mix or the 2 would be absent.
    EXPECT_EQ(std::vector<int>(firstEnd + 1, m_host.statuses.end()), (std::vector<int> { 2, 1, 3 }));
}

TEST_F(AirPageTest, AStationCodeCannotNameAFileOutsideTheCacheAndIsSentEncoded)
{
    std::string documents = zx::Paths::documents();
    std::string parent = zx::FileUtil::join(documents, "..");
    auto before = zx::FileUtil::listFolder(parent);
    // One code covers both uses: "../" would climb out of the folder if it went into a file name
    // unchanged, while the space and "&sst=1" would split the query if sent unencoded. Encoded,
    // they read %20, %26 and %3D.
    openPage("../AQ 7&sst=1");
    m_page->reloadDataBack();
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(zx::FileUtil::listFolder(parent), before) << "nothing lands beside the cache folder";
    bool sentEncoded = false;
    // The code may travel in any of the requests, so one match among them is enough.
    for (const auto& request : m_service.requests())
        sentEncoded |= request.query.find("AQ%207%26sst%3D1") != std::string::npos;
    EXPECT_TRUE(sentEncoded);
    EXPECT_EQ(m_service.requests().back().query.find("&sst=1"), std::string::npos);
}

TEST_F(AirPageTest, AgeTexts)
{
    struct Case {
        double age;
        const char* text;
    };
    // The cases sit on the borders between units. Up to 20 seconds, or a feed time ahead of the
    // clock, reads "Now"; fractions are cut, so 59.5 gives 59 seconds and 90 minutes give 1 hour.
    // Exactly 3600 seconds still counts in minutes and two days still in hours, while 61 days drop
    // the number altogether.
    for (Case k : { Case { -30, "Now" }, Case { 20, "Now" }, Case { 21, "updated 21 seconds ago" },
             Case { 59.5, "updated 59 seconds ago" }, Case { 60, "updated 1 minute ago" },
             Case { 3600, "updated 60 minutes ago" }, Case { 90 * 60, "updated 1 hour ago" },
             Case { 5 * 3600, "updated 5 hours ago" }, Case { 2 * 86400, "updated 48 hours ago" },
             Case { 4 * 86400, "updated 4 days ago" }, Case { 61 * 86400, "Updated" } })
        EXPECT_EQ(airQualityCtrl::ageText(k.age), k.text) << k.age;
}

TEST_F(AirPageTest, FaceUpChangesNothing)
{
    openPage("AQ00042");
    zx::Rect before = m_page->frame();
    // The page was opened at 250 by 400 in a larger window, so a layout for the screen would show
    // up as a changed frame.
    m_page->setupDisplayMode(5);
    EXPECT_EQ(m_page->frame(), before);
    m_page->setupDisplayMode(3);
    EXPECT_NE(m_page->frame(), before) << "a real turn lays the page out for the screen";
}

} // namespace
