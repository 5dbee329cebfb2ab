// A clock's reload over real HTTP against the local sample service: the
// status sequence of a first download, of a fresh stored copy and of a stale
// one, and a failed download that keeps the stored forecast on the face.
#include "clock/clockCtrl.h"

#include "clock/ClockTestSupport.h"
#include "feeds/PageReloaderTestSupport.h"
#include "feeds/weatherService.h"
#include "sample-service/SampleService.h"
#include "screen-parts/clockStatusNotify.h"
#include "screen-parts/weatherServiceFeed.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Keeps what the clock reports, in call order. Statuses and texts grow in step until reload()
// clears the statuses alone, so texts and names run on across the reloads of one test and are
// mostly read from the back.
class StatusLog : public clockStatusNotify {
public:
    void statusChanged(int status, const Text& text) override
    {
        statuses.push_back(status);
        texts.push_back(text.value_or("<none>"));
    }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text& name, const Text&) override
    {
        names.push_back(name.value_or("<none>"));
    }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }

    std::vector<int> statuses;
    std::vector<std::string> texts;
    std::vector<std::string> names;
};

class ClockReloadTest : public ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        // The port is known only once the service runs, and the environment variable set next
        // needs it.
        ASSERT_TRUE(m_service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()).c_str(), 1);
        // A forecast left by an earlier test would make the first reload report status 2 before
        // anything else, where the tests expect 1, 3. Only the preferences file is kept.
        for (const auto& name : zx::FileUtil::listFolder(zx::Paths::documents())) {
            if (name != "zxclockprefs.plist")
                zx::FileUtil::removeTree(zx::FileUtil::join(zx::Paths::documents(), name));
        }
        weatherService::resetCountersForTesting();
        // Held in a member because the amended hooks must outlast SetUp; TearDown ends them with
        // reset().
        m_context.emplace(zx::AppContext::amended<clockCtrl::Hooks>(
            [](clockCtrl::Hooks& hooks) { hooks.serviceFactory = weatherServiceFeed::make; }));
        setNow(at(13, 40));
        m_clock = clockCtrl::create({ 0, 0, 375, 667 }, std::string("10001"), std::string("10001"));
        m_clock->setStatusDelegate(&m_log);
        m_clock->setExpiredTime(4); // one hour
        m_host->addSubview(m_clock);
    }
    // The order matters: the clock is settled and released and running page reloads are waited for
    // while the hooks and the service still exist.
    void TearDown() override
    {
        m_clock->removeFromSuperview();
        settle(m_clock);
        m_clock.reset();
        waitForPageReloads();
        m_context.reset();
        m_service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
        ClockTest::TearDown();
    }

    // One reload, answered over the wire: the statuses it reported.
    std::vector<int> reload()
    {
        // Without this, the 3 left by the previous reload would end the wait below at once.
        m_log.statuses.clear();
        m_clock->reloadDataBack();
        bool done = zx::RunLoop::main().runUntil(
            [&] { return std::count(m_log.statuses.begin(), m_log.statuses.end(), 3) > 0; }, 20);
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value. After a timeout the statuses so far are still returned.
        EXPECT_TRUE(done);
        return m_log.statuses;
    }

    // Counts from the start of the service, not per reload: a reload served from the stored copy
    // leaves the number as it was.
    size_t forecastRequests() const
    {
        auto requests = m_service.requests();
        return std::count_if(requests.begin(), requests.end(),
            [](const zx::SampleRequest& r) { return r.path.find("wsiservices.aspx") != std::string::npos; });
    }

    // A sector counts by its temperature text alone; whether it is hidden is not looked at.
    int shownSectorsWithValues() const
    {
        int shown = 0;
        for (int i = 0; i < CClock::kSectorCount; ++i) {
            CSector* sector = m_clock->clock()->getSectorByIndex(i);
            shown += !sector->getTempText().empty() ? 1 : 0;
        }
        return shown;
    }

    zx::SampleService m_service;
    // Declared before the clock, which is given its address, so it is destroyed after it.
    StatusLog m_log;
    std::shared_ptr<zx::View> m_host { zx::View::create({ 0, 0, 375, 667 }) };
    std::shared_ptr<clockCtrl> m_clock;
    std::optional<zx::AppContext::Scope> m_context;
};

TEST_F(ClockReloadTest, DownloadThenFreshCopyThenStaleCopyOverTheWire)
{
    // Nothing stored: straight to the download.
    EXPECT_EQ(reload(), (std::vector<int> { 1, 3 }));
    EXPECT_EQ(forecastRequests(), 1u);
    EXPECT_EQ(m_log.texts.back(), "Now");
    EXPECT_GE(shownSectorsWithValues(), 12);
    ASSERT_FALSE(m_log.names.empty());
    EXPECT_NE(m_log.names.back(), "<none>");

    // Ten minutes later the stored copy is fresh: no request goes out.
    setNow(at(13, 50));
    EXPECT_EQ(reload(), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(forecastRequests(), 1u);
    EXPECT_EQ(m_log.texts.back(), "updated 10 minutes ago");

    // An hour after the download the copy is stale: shown first, then replaced.
    setNow(at(14, 41));
    // 14:41 is 61 minutes after the download at 13:40, just past the hour: 2 for the stored copy,
    // 1 for the download, 3 at the end.
    EXPECT_EQ(reload(), (std::vector<int> { 2, 1, 3 }));
    EXPECT_EQ(forecastRequests(), 2u);
    EXPECT_EQ(m_log.texts.back(), "Now");
}

TEST_F(ClockReloadTest, FailedDownloadKeepsTheStoredForecastAndShowsTheError)
{
    ASSERT_EQ(reload(), (std::vector<int> { 1, 3 }));
    int before = shownSectorsWithValues();
    setNow(at(15, 0));
    m_service.fail("", zx::SampleFailure::Status, 503);
    // The same sequence as a successful refresh, since 3 ends a failed reload too. Only the text
    // tells them apart.
    EXPECT_EQ(reload(), (std::vector<int> { 2, 1, 3 }));
    EXPECT_NE(m_log.texts.back(), "Now");
    EXPECT_NE(m_log.texts.back(), "<none>");
    EXPECT_FALSE(m_log.texts.back().empty());
    EXPECT_EQ(shownSectorsWithValues(), before) << "the stored forecast stays on the face";
}

TEST_F(ClockReloadTest, AnAnswerWithoutAForecastKeepsTheFaceAndShowsTheServicesErrorAlone)
{
    ASSERT_EQ(reload(), (std::vector<int> { 1, 3 }));
    int before = shownSectorsWithValues();
    // Keeps the comparisons below from passing with an empty face before and after.
    ASSERT_GE(before, 12);
    int minutes = 0;
    for (auto failure : { zx::SampleFailure::Portal, zx::SampleFailure::EmptyDocument, zx::SampleFailure::AbsurdValues,
             zx::SampleFailure::Malformed }) {
        SCOPED_TRACE(static_cast<int>(failure));
        // Each round moves 80 minutes on, to 15:00, 16:20, 17:40 and 19:00, so the copy from 13:40
        // is past its hour every time.
        minutes += 80;
        setNow(at(13, 40).addingTimeInterval(minutes * 60));
        m_service.fail("", failure);
        auto statuses = reload();
        EXPECT_EQ(statuses.back(), 3);
        // rfind with position 0 can match only at the very start, so this checks the message's
        // prefix.
        EXPECT_EQ(m_log.texts.back().rfind("The service sent ", 0), 0u) << m_log.texts.back();
        // The stored copy's age, counted in seconds from 13:40, must not be mixed into the error.
        EXPECT_EQ(m_log.texts.back().find(*clockCtrl::ageText(minutes * 60)), std::string::npos) << m_log.texts.back();
        EXPECT_EQ(shownSectorsWithValues(), before) << "the stored forecast stays on the face";
    }
}

// The transport's own message is the status text, as it stands.
TEST_F(ClockReloadTest, AnUnreachableServiceShowsTheTransportsMessage)
{
    ASSERT_EQ(reload(), (std::vector<int> { 1, 3 }));
    setNow(at(13, 40).addingTimeInterval(80 * 60));
    m_service.fail("", zx::SampleFailure::Refuse);
    EXPECT_EQ(reload().back(), 3);
    EXPECT_EQ(m_log.texts.back(), "The network connection was lost.");
}

TEST_F(ClockReloadTest, WhileADomainFailsTheStatusStaysOnDownloading)
{
    // These failures are tied to two host names; the reload must still end with a forecast and
    // report 1 only once, not again for each failing host.
    m_service.fail("svc1.localhost", zx::SampleFailure::Refuse);
    m_service.fail("svc2.localhost", zx::SampleFailure::EmptyDocument);
    // reload() does not clear the texts, and the whole list is compared below.
    m_log.texts.clear();
    EXPECT_EQ(reload(), (std::vector<int> { 1, 3 }));
    EXPECT_EQ(m_log.texts, (std::vector<std::string> { "getting weather now ...", "Now" }));
    EXPECT_GE(shownSectorsWithValues(), 12);
}

// The share text of a second-provider place names that provider's channel,
// and every hour it lists gives its geomagnetic index.
TEST_F(ClockReloadTest, AWorldProviderPlacesShareTextNamesItsChannelAndEveryHoursGeomagneticIndex)
{
    // The clock from SetUp is taken down and settled first, as this test needs one for another
    // place.
    m_clock->removeFromSuperview();
    settle(m_clock);
    m_service.setFixedTime(zx::Date::now().timeIntervalSince1970());
    m_clock = clockCtrl::create({ 0, 0, 375, 667 }, std::string("100002643743"), std::string("100002643743"));
    m_clock->setStatusDelegate(&m_log);
    m_host->addSubview(m_clock);
    ASSERT_EQ(reload().back(), 3);
    std::string text = m_clock->clock()->getWeatherDescription();
    const std::string channel = "Channel: Foreca\n\r";
    // The subtraction below is unsigned: a shorter text would wrap it round and make substr throw.
    ASSERT_GE(text.size(), channel.size());
    EXPECT_EQ(text.substr(text.size() - channel.size()), channel) << text;
    int lines = 0;
    for (auto at = text.find("Geomagnetic: "); at != std::string::npos; at = text.find("Geomagnetic: ", at + 1)) {
        ++lines;
        // "Geomagnetic: " is 13 characters long, so at + 13 is the first character of the value.
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[at + 13]))) << text.substr(at, 20);
    }
    // Also fails when the label is never found, in which case the loop checks nothing.
    EXPECT_EQ(lines, 12) << text;
}

} // namespace
