// A forecast page's reload over real HTTP against the local sample service:
// the status sequence of a first download, of a fresh stored copy and of a
// stale one, the strip filled from the answer, and a failed download that
// keeps the stored forecast in the strip.
#include "forecast/forecastCtrl.h"

#include "forecast/ForecastTestSupport.h"
#include "sample-service/SampleService.h"

#include "feeds/PageReloaderTestSupport.h"
#include "feeds/weatherService.h"
#include "screen-parts/weatherServiceFeed.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Each reload runs in the background while the test drives the main run loop until the final
// status arrives. The clock is set by hand, so a copy goes stale without waiting.
class ForecastReloadTest : public ForecastTest {
protected:
    void SetUp() override
    {
        ForecastTest::SetUp();
        // The service has to be running first, because its port is handed on through the
        // environment below.
        ASSERT_TRUE(m_service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()).c_str(), 1);
        // Removes stored forecasts left by earlier tests, so that the first reload really
        // downloads. The preferences file stays.
        for (const auto& name : zx::FileUtil::listFolder(zx::Paths::documents())) {
            if (name != "zxclockprefs.plist")
                zx::FileUtil::removeTree(zx::FileUtil::join(zx::Paths::documents(), name));
        }
        weatherService::resetCountersForTesting();
        useHooks<forecastCtrl::Hooks>([](forecastCtrl::Hooks& hooks) {
            hooks.serviceFactory = [] { return std::make_unique<weatherServiceFeed>(); };
        });
        setNow(at(13, 40));
        m_page = forecastCtrl::create({ 0, 0, 375, 667 }, 0, std::string("10001"), std::string("10001"),
            cfgService::sharedCfgService(), std::nullopt, 0);
        m_page->setStatusDelegate(&m_log);
        m_page->setExpiredTime(4); // one hour
        m_host->addSubview(m_page);
    }
    void TearDown() override
    {
        m_page->removeFromSuperview();
        // Waits up to 10 seconds until the fixture holds the last reference, so no reload is still
        // using the page when its delegate and timer are taken away.
        EXPECT_TRUE(zx::RunLoop::main().runUntil([&] { return m_page.use_count() == 1; }, 10));
        m_page->setStatusDelegate(nullptr);
        m_page->m_pDaysCtrl()->stopTimer();
        m_page.reset();
        // Reloads have to finish before the service they talk to is stopped.
        waitForPageReloads();
        m_service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
        ForecastTest::TearDown();
    }

    // Returns the statuses of this call alone. Status 3 ends a reload, so the wait counts as many
    // of them as reloads were started, for at most 20 seconds.
    std::vector<int> reload(bool twice = false)
    {
        m_log.statuses.clear();
        m_page->reloadDataBack();
        if (twice)
            m_page->reloadDataBack();
        size_t wanted = twice ? 2 : 1;
        bool done = zx::RunLoop::main().runUntil(
            [&] { return size_t(std::count(m_log.statuses.begin(), m_log.statuses.end(), 3)) >= wanted; }, 20);
        EXPECT_TRUE(done);
        return m_log.statuses;
    }

    // Counts by path, so other requests to the service do not disturb the numbers.
    size_t forecastRequests() const
    {
        auto requests = m_service.requests();
        return std::count_if(requests.begin(), requests.end(),
            [](const zx::SampleRequest& r) { return r.path.find("wsiservices.aspx") != std::string::npos; });
    }

    zx::SampleService m_service;
    StatusRecorder m_log;
    std::shared_ptr<zx::View> m_host { zx::View::create({ 0, 0, 375, 667 }) };
    std::shared_ptr<forecastCtrl> m_page;
};

TEST_F(ForecastReloadTest, DownloadThenFreshCopyThenStaleCopyOverTheWire)
{
    // Nothing is stored yet, so the sequence has no 2 and goes straight to the download.
    EXPECT_EQ(reload(), (std::vector<int> { 1, 3 }));
    EXPECT_EQ(forecastRequests(), 1u);
    EXPECT_EQ(m_log.texts.back(), "Now");
    EXPECT_GE(m_page->m_pDaysCtrl()->itemCount(), 6);
    EXPECT_EQ(m_page->m_pDaysCtrl()->getItemAt(0)->m_ewType(), cityCode::kCurrent);
    ASSERT_FALSE(m_log.names.empty());

    // Ten minutes is 600 of the 3600 seconds allowed: the copy is used and the request count stays
    // at 1.
    setNow(at(13, 50));
    EXPECT_EQ(reload(), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(forecastRequests(), 1u);
    EXPECT_EQ(m_log.texts.back(), "updated 10 minutes ago");

    // From 13:40 to 14:41 is 3660 seconds, one minute over the limit, so the stored copy is read
    // first and then replaced by a second download.
    setNow(at(14, 41));
    EXPECT_EQ(reload(), (std::vector<int> { 2, 1, 3 }));
    EXPECT_EQ(forecastRequests(), 2u);
    EXPECT_EQ(m_log.texts.back(), "Now");
}

TEST_F(ForecastReloadTest, TwoReloadsRunOneAfterTheOther)
{
    // Overlapping reloads would mix their statuses, for instance two 1s before the first 3, and
    // could send two requests.
    auto statuses = reload(true);
    // The second reload starts only when the first has completed: it finds the fresh copy.
    EXPECT_EQ(statuses, (std::vector<int> { 1, 3, 2, 3 }));
    EXPECT_EQ(forecastRequests(), 1u);
}

TEST_F(ForecastReloadTest, AFailedDownloadKeepsTheStoredForecastInTheStrip)
{
    ASSERT_EQ(reload(), (std::vector<int> { 1, 3 }));
    int tiles = m_page->m_pDaysCtrl()->itemCount();
    // Eighty minutes after the download the copy is stale, which forces the request that is set to
    // fail.
    setNow(at(15, 0));
    m_service.fail("", zx::SampleFailure::Status, 503);
    // A failed download gives the same sequence as a successful one, so the failure shows only in
    // the text, and the tile count proves the strip was not emptied.
    EXPECT_EQ(reload(), (std::vector<int> { 2, 1, 3 }));
    EXPECT_NE(m_log.texts.back(), "Now");
    EXPECT_FALSE(m_log.texts.back().empty());
    EXPECT_EQ(m_page->m_pDaysCtrl()->itemCount(), tiles);
}

} // namespace
