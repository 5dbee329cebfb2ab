// The forecast page with a weather service answered from memory: the feed
// parts per display mode, the reload result codes and status sequences, the
// age texts, the place-name reports, and how the page ties the strip's
// selection to the detail pager.
#include "forecast/forecastCtrl.h"

#include "platform/ui/Screen.h"

#include "forecast/ForecastTestSupport.h"
#include "forecast/IDetailPager.h"

#include "controls/TransitionImageView.h"

#include "platform/ui/Window.h"
#include "settings/ewtWidgetType.h"

namespace {

// A weather service that answers from memory and remembers what it was asked.
class MemoryFeed : public clockFeedService {
public:
    // Held by shared pointer so a test can change the answers after the page has its service, and
    // can read the recorded requests whichever service object made them. A null forecast stands
    // for a copy that does not exist or a download that fails.
    struct Script {
        std::shared_ptr<cityCode> stored;
        double storedTime { 0 };
        std::shared_ptr<cityCode> downloaded;
        double downloadedTime { 0 };
        std::vector<uint32_t> disableOptions;
        std::vector<int> requestOptions;
        int errorCode { 0 };
    };

    explicit MemoryFeed(std::shared_ptr<Script> script)
        : m_script(std::move(script))
    { }
    void setFeedDisableOptions(uint32_t options) override { m_script->disableOptions.push_back(options); }
    // Answers 1 with a stored copy and 2 without. The reload cases below that have nothing stored
    // expect no request for a stored copy.
    int checkLocation(const Text&) override { return m_script->stored ? 1 : 2; }
    std::unique_ptr<feedInfo> requestService(const Text&, int options, int expiretime) override
    {
        // Recorded before the null return, so a request that gets no answer still counts in the
        // expected lists.
        m_script->requestOptions.push_back(options);
        // Options 1 and 4 read the stored copy; any other value is answered as a download.
        bool stored = options == 1 || options == 4;
        auto forecast = stored ? m_script->stored : m_script->downloaded;
        if (!forecast)
            return nullptr;
        auto info = std::make_unique<feedInfo>();
        info->setM_pCityCode(forecast);
        zx::PlistDict index;
        // The feed time travels as text under "time" and is what the page measures the forecast's
        // age from. Taking it from the script lets a test make either copy as old as it needs.
        index["time"] = zx::PlistValue(zx::format("%f", stored ? m_script->storedTime : m_script->downloadedTime));
        info->setM_info(index);
        info->setExpireTime(expiretime);
        return info;
    }
    int getLastErrorCode() const override { return m_script->errorCode; }
    // Every nonzero code gives the same text, so a test that sees another status text knows the
    // page did not use this one.
    std::string getLastErrorString() const override { return m_script->errorCode ? "Server http error (503)" : ""; }

private:
    std::shared_ptr<Script> m_script;
};

// A detail pager that only records what the page tells it.
class RecordingPager : public IDetailPager {
public:
    std::shared_ptr<zx::View> pagerView() override { return m_view; }
    // The parameter hides the member of the same name, hence the explicit this.
    void setDetailChangedDelegate(IDetailChanged* delegate) override { this->delegate = delegate; }
    void setStatusDelegate(clockStatusNotify*) override { }
    void setDay(ctrlItem* item) override { days.push_back(item); }
    // Shares the list with setDay, so the size of days counts both ways of passing a tile to the
    // pager.
    void setDayEx(ctrlItem* item, int) override { days.push_back(item); }
    void updateDisplay() override { ++displays; }
    void setDetail(int index, double, bool) override { details.push_back(index); }
    void stopTimer(bool) override { }
    void widgetActiveDisplayModeDidChange(int) override { }
    void willChangeVisibility(bool) override { }
    // Tests set last to pretend that a certain page is showing; eventTabSelected reads it to
    // decide whether the strip moves.
    int m_edtLast() const override { return last; }
    // A fixed height that tests can recognise in the result of suggestDetailSize.
    double pulledUpPageHeight() const override { return 600; }

    std::shared_ptr<zx::View> m_view { zx::View::create() };
    IDetailChanged* delegate { nullptr };
    std::vector<ctrlItem*> days;
    std::vector<int> details;
    int displays { 0 };
    int last { 1 };
};

// Installs the factories before any page exists, because a page gets its pager while it is
// created. Tests then fill m_script, call page() and read the results from m_script, m_pager and
// m_log.
class ForecastCtrlTest : public ForecastTest {
protected:
    void SetUp() override
    {
        ForecastTest::SetUp();
        // The clock stands at 13:40, so ages worked out from that time are exact.
        setNow(at(13, 40));
        m_script = std::make_shared<Script>();
        // The service factory captures its own shared pointer to the script, so it does not depend
        // on the fixture member.
        auto script = m_script;
        useHooks<forecastCtrl::Hooks>([this, script](forecastCtrl::Hooks& hooks) {
            hooks.serviceFactory = [script] { return std::make_unique<MemoryFeed>(script); };
            hooks.detailPagerFactory = [this](const zx::Rect&, forecastCtrl&, std::shared_ptr<CTessalyLanguage>,
                                           std::shared_ptr<cfgService>, int, int) {
                // Each page that has a pager replaces this pointer, so m_pager belongs to the
                // newest such page.
                m_pager = std::make_shared<RecordingPager>();
                return m_pager;
            };
        });
        m_window = zx::Window::create({ 0, 0, 375, 667 });
    }
    void TearDown() override
    {
        if (m_page) {
            m_page->removeFromSuperview();
            // m_log is a member of the fixture, so the page must let go of it before the fixture
            // is destroyed.
            m_page->setStatusDelegate(nullptr);
            if (m_page->m_pDaysCtrl())
                m_page->m_pDaysCtrl()->stopTimer();
        }
        m_page.reset();
        m_window.reset();
        ForecastTest::TearDown();
    }

    // Builds a new page and makes it the current one; the returned reference is to the object
    // m_page holds. Mode 0 is the default, and the title is that of a remote alert the strip
    // should look for.
    forecastCtrl& page(int mode = 0, std::optional<std::string> title = std::nullopt)
    {
        m_page = forecastCtrl::create({ 0, 0, 375, 667 }, mode, std::string("10001"), std::string("guid-1"),
            cfgService::sharedCfgService(), std::move(title), 0);
        // Set before the page joins the window, so what the page reports on being shown reaches
        // m_log. ANewPlaceNameIsReportedOnce relies on this.
        m_page->setStatusDelegate(&m_log);
        m_page->setExpiredTime(4); // one hour
        m_window->addSubview(m_page);
        return *m_page;
    }

    using Script = MemoryFeed::Script;
    std::shared_ptr<Script> m_script;
    std::shared_ptr<RecordingPager> m_pager;
    std::shared_ptr<zx::Window> m_window;
    std::shared_ptr<forecastCtrl> m_page;
    StatusRecorder m_log;
};

TEST_F(ForecastCtrlTest, FeedPartsPerDisplayMode)
{
    // The expected masks below hold with this setting off; it is turned on again at the end
    // because the configuration service is shared.
    cfgService::sharedCfgService()->setEQEnabled(false);
    struct Case {
        int widgetType;
        int mode;
        uint32_t parts;
    };
    for (Case c : { Case { 0, 0, 1 }, Case { 0, 1, 761 }, Case { 0, 2, 761 }, Case { 0, 4, 761 }, Case { 0, 7, 761 },
             Case { 0, 8, 761 }, Case { 2, 5, 763 }, Case { 2, 0, 763 }, Case { 1, 7, 765 }, Case { 4, 8, 749 } }) {
        SCOPED_TRACE(testing::Message() << "widget " << c.widgetType << ", mode " << c.mode);
        // The widget type is global and has to be set before the page is built. It goes back to
        // ewtApplication after each case so that the next test does not inherit it.
        cfgService::setWidgetType(c.widgetType);
        m_script->disableOptions.clear();
        page(c.mode).startBackReloadDataWithOptions(forecastCtrl::kReloadStoredOnly);
        // An empty list would make the back() below undefined, so the test stops here instead.
        ASSERT_FALSE(m_script->disableOptions.empty());
        EXPECT_EQ(m_script->disableOptions.back(), c.parts);
        cfgService::setWidgetType(ewtApplication);
    }
    cfgService::sharedCfgService()->setEQEnabled(true);
}

// With an expiry of 3600 seconds, an age of 600 is fresh and 7200 is stale. Each row gives the
// result code, the statuses sent to the delegate and the options the service was asked with.
TEST_F(ForecastCtrlTest, ResultCodesAndStatusesForEveryReloadOption)
{
    double now = at(13, 40).timeIntervalSince1970();
    struct Case {
        int option;
        double storedAge; // -1: nothing stored
        bool downloadAnswers;
        int code;
        std::vector<int> statuses;
        std::vector<int> requests;
    };
    // In these rows status 2 comes first whenever a stored copy exists, 1 goes with each download
    // request and 3 closes every reload. Option 0 at age 7200 reads the copy (request 1), finds it
    // stale and downloads (request 2); the code is 1 if the download answers and 2 if not. Option
    // 1 goes straight to the download, and option 2 never downloads.
    const Case cases[] = {
        { 0, 600, true, 1, { 2, 3 }, { 1 } },
        { 0, 7200, true, 1, { 2, 1, 3 }, { 1, 2 } },
        { 0, 7200, false, 2, { 2, 1, 3 }, { 1, 2 } },
        { 0, -1, true, 1, { 1, 3 }, { 2 } },
        { 1, 600, true, 1, { 2, 1, 3 }, { 2 } },
        { 2, 600, true, 1, { 2, 3 }, { 1 } },
        { 2, 7200, true, 1, { 2, 3 }, { 1 } }, // the stored copy counts as never expiring

        { 2, -1, true, 0, { 3 }, {} },
        { 3, 600, true, 1, { 2, 3 }, { 4 } },
        { 3, 7200, true, 1, { 2, 1, 3 }, { 4, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << ", stored age " << c.storedAge);
        m_script->stored = c.storedAge < 0 ? nullptr : weekForecast(at(13, 40));
        m_script->storedTime = now - c.storedAge;
        m_script->downloaded = c.downloadAnswers ? weekForecast(at(13, 40), 5) : nullptr;
        m_script->downloadedTime = now;
        // Cleared before the page is built, so a request made by creating the page would also fail
        // the case.
        m_script->requestOptions.clear();
        forecastCtrl& p = page();
        // Cleared after the page is built, so that only the reload's own statuses are compared.
        m_log.statuses.clear();
        EXPECT_EQ(p.startBackReloadDataWithOptions(c.option), c.code);
        EXPECT_EQ(m_log.statuses, c.statuses);
        EXPECT_EQ(m_script->requestOptions, c.requests);
    }
    // A widget judges its stored copy by its own expiry: an old one reads as stale.
    cfgService::setWidgetType(ewtDayWidget);
    m_script->stored = weekForecast(at(13, 40));
    m_script->storedTime = now - 7200;
    m_script->requestOptions.clear();
    // The copy is 7200 seconds old against a limit of 3600, and the single request shows that no
    // download was tried.
    EXPECT_EQ(page(5).startBackReloadDataWithOptions(forecastCtrl::kReloadStoredOnly), 2);
    EXPECT_EQ(m_script->requestOptions, (std::vector<int> { 1 }));
    cfgService::setWidgetType(ewtApplication);
}

// The download is three days old, far over the one hour limit. The strip shows one tile more than
// the days asked for: 7 days give 8 tiles and 3 days give 4, which tells the two forecasts apart.
TEST_F(ForecastCtrlTest, AForcedReloadShowsADownloadWithoutFeedTime)
{
    double now = at(13, 40).timeIntervalSince1970();
    m_script->stored = weekForecast(at(13, 40), 7);
    m_script->storedTime = now - 7200;
    m_script->downloaded = weekForecast(at(13, 40), 3);
    m_script->downloadedTime = now - 3 * 86400;
    forecastCtrl& p = page();
    EXPECT_EQ(p.startBackReloadDataWithOptions(forecastCtrl::kReloadNormal), 2) << "an expired download is dropped";
    EXPECT_EQ(p.m_pDaysCtrl()->itemCount(), 8);
    // Runs on the same page after the normal reload, so the change from 8 tiles to 4 comes from
    // the forced reload alone.
    EXPECT_EQ(p.startBackReloadDataWithOptions(forecastCtrl::kReloadForced), 1);
    EXPECT_EQ(p.m_pDaysCtrl()->itemCount(), 4) << "a forced download is shown even when it is old";
}

TEST_F(ForecastCtrlTest, AgeTexts)
{
    struct Case {
        double age;
        const char* text;
    };
    // The values sit on the edges between units. Up to 20 seconds, and for times in the future,
    // the text is "Now"; 60 seconds is already a minute, but 3600 is still minutes and 3601 the
    // first hour. Fractions are cut off, so 59.9 gives 59. Hours are the largest unit: 604800 /
    // 3600 = 168.
    for (Case c : { Case { 20, "Now" }, Case { -30, "Now" }, Case { 20.5, "updated 20 seconds ago" },
             Case { 59.9, "updated 59 seconds ago" }, Case { 60, "updated 1 minute ago" },
             Case { 61, "updated 1 minute ago" }, Case { 3600, "updated 60 minutes ago" },
             Case { 3601, "updated 1 hour ago" }, Case { 7 * 86400, "updated 168 hours ago" } })
        EXPECT_EQ(forecastCtrl::ageText(c.age).value_or("<nil>"), c.text) << c.age;

    forecastCtrl& p = page();
    p.setStatusCompleted(std::nullopt);
    EXPECT_EQ(m_log.texts.back(), "Updated") << "no feed time";
    p.setStatusDownloading();
    EXPECT_EQ(m_log.texts.back(), "getting weather now ...");
}

TEST_F(ForecastCtrlTest, ErrorsBecomeTheStatusTextAndAMissingPositionAsksForOne)
{
    // Neither a stored copy nor a download is set, so each reload fails and the page has to turn
    // to the error code.
    m_script->errorCode = 1002;
    forecastCtrl& p = page();
    p.startBackReloadDataWithOptions(forecastCtrl::kReloadNormal);
    EXPECT_EQ(m_log.texts.back(), "Server http error (503)");
    // The running service reads the changed code through the shared script. The service still
    // offers its 503 text, but for this code the page asks for a position and shows "Updated".
    m_script->errorCode = forecastCtrl::kNoLastKnownLocation;
    p.startBackReloadDataWithOptions(forecastCtrl::kReloadNormal);
    EXPECT_EQ(m_log.positionRequests, 1);
    EXPECT_EQ(m_log.texts.back(), "Updated");
}

TEST_F(ForecastCtrlTest, ANewPlaceNameIsReportedOnce)
{
    m_script->downloaded = weekForecast(at(13, 40));
    m_script->downloadedTime = at(13, 40).timeIntervalSince1970();
    forecastCtrl& p = page();
    // Shown before any feed, the page reports that it has no name yet.
    EXPECT_EQ(m_log.names, (std::vector<std::string> { "<none>" }));
    p.startBackReloadDataWithOptions(forecastCtrl::kReloadNormal);
    EXPECT_EQ(m_log.names, (std::vector<std::string> { "<none>", "Fixture Town" }));
    // Activating the page again with the same name must not add a second report.
    p.viewActivated();
    EXPECT_EQ(m_log.names.size(), 2u);
    // A new forecast object is made because the page was given the first one by shared pointer;
    // renaming that one could change the forecast already shown.
    m_script->downloaded = weekForecast(at(13, 40));
    m_script->downloaded->setM_sLocName(std::string("Other Town"));
    p.startBackReloadDataWithOptions(forecastCtrl::kReloadForced);
    EXPECT_EQ(m_log.names.back(), "Other Town");
}

// ---- Selection and the pager -----------------------------------------------------------------------

TEST_F(ForecastCtrlTest, TheDefaultSelectionIsTheAlertTileAndARepeatIsNotPassedOn)
{
    auto forecast = weekForecast(at(13, 40));
    addAlert(forecast, "Flood Warning", at(13, 40));
    m_script->downloaded = forecast;
    m_script->downloadedTime = at(13, 40).timeIntervalSince1970();
    // The title differs from the alert's in case only, so the test also covers a lookup that
    // ignores case.
    forecastCtrl& p = page(0, std::string("FLOOD WARNING"));
    ASSERT_TRUE(m_pager);
    // The strip needs its tiles before -1 can be resolved to the one with the alert.
    p.startBackReloadDataWithOptions(forecastCtrl::kReloadNormal);
    p.selectedItem(-1);
    EXPECT_GE(p.m_iSelected(), 0);
    ctrlItem* chosen = p.m_pDaysCtrl()->getItemAt(p.m_iSelected());
    ASSERT_TRUE(chosen);
    EXPECT_GT(chosen->m_iAlertCount(), 0);
    EXPECT_EQ(m_pager->days.back(), chosen);
    // The tile knows whose forecast it shows: the events panel's tabs store for that location.
    EXPECT_EQ(chosen->m_pstrLocation(), std::optional<std::string>("10001"));
    EXPECT_EQ(chosen->m_pstrLocationGUID(), std::optional<std::string>("guid-1"));
    size_t told = m_pager->days.size();
    // An index equal to the current one returns early in selectedItem, so the pager's list must
    // not grow.
    p.selectedItem(p.m_iSelected());
    EXPECT_EQ(m_pager->days.size(), told);
    p.selectedItem(-1);
    EXPECT_EQ(m_pager->days.size(), told + 1) << "-1 confirms the selection";
}

TEST_F(ForecastCtrlTest, ReportsOfAStripOutsideTheMainScreenSelectTheFirstTile)
{
    m_script->downloaded = weekForecast(at(13, 40));
    m_script->downloadedTime = at(13, 40).timeIntervalSince1970();
    forecastCtrl& p = page(1);
    EXPECT_FALSE(p.m_pDetails()) << "compact pages have no pager";
    EXPECT_FALSE(p.upperArrow());
    p.startBackReloadDataWithOptions(forecastCtrl::kReloadNormal);
    // Tile 3 is reported, yet the page settles on 0, since this mode is not the main screen's.
    p.m_pDaysCtrl()->didSelectAtIndex(*p.m_pDaysCtrl()->scrollCtrl(), 3);
    EXPECT_EQ(p.m_iSelected(), 0);
    // Neither call has a pager to go to; the test passes if both simply return.
    p.setDetail(1, false);
    p.stopTimer(true);
}

// A tablet's pages are shorter than the page: the events page is given the
// room down to the strip, or to the bottom with the strip away, so its longer
// tabs (the pollutant rows, the archive's legend, the quake list) are not cut
// over a blank band. A phone keeps the pages' own heights.
TEST_F(ForecastCtrlTest, TheEventsPageTakesTheTabletsRoom)
{
    // The profile, the cached device values and the screen are changed before the window and page
    // are built, since their layout depends on the device.
    zx::DeviceProfile::setCurrent(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Pad12_9));
    cfgService::resetDeviceCaches();
    zx::Screen::mainScreen().refresh();
    m_window = zx::Window::create({ 0, 0, 1024, 1366 });
    // Built directly because page() uses a phone's size. The page is 1316 high, the number the
    // expected heights start from.
    m_page = forecastCtrl::create({ 0, 0, 1024, 1316 }, 0, std::string("10001"), std::string("guid-1"),
        cfgService::sharedCfgService(), std::nullopt, 0);
    m_window->addSubview(m_page);
    forecastCtrl& p = *m_page;
    double strip = p.m_pDaysCtrl()->frame().height();
    struct Case {
        int index;
        int tab;
        bool stripAway;
        double height;
    };
    const Case cases[] = { { 2, 8, false, 1316 - strip }, { 2, 1, false, 1316 - strip }, { 2, 2, true, 1316 },
        { 3, 2, true, 1316 }, { 1, 1, false, 0 }, { 0, 1, false, 0 } };
    for (const auto& c : cases) {
        // Set before eventTabSelected, which reads it to decide whether the tab concerns the
        // strip.
        m_pager->last = c.index;
        p.eventTabSelected(c.tab);
        // Puts the strip where the case wants it, whatever the tab did. Case { 1, 1, false } needs
        // this: with last at 1 the tab change leaves the strip below the screen, where the case
        // before put it.
        p.hideDays(c.stripAway);
        EXPECT_DOUBLE_EQ(p.suggestDetailSize(c.index).height, c.height) << c.index << " tab " << c.tab;
    }
}

TEST_F(ForecastCtrlTest, PagerPagesMoveTheStripAndAreRememberedAsTheStartPage)
{
    auto cfg = cfgService::sharedCfgService();
    forecastCtrl& p = page();
    ctrlDays* days = p.m_pDaysCtrl();
    zx::Rect onScreen = days->frame();
    EXPECT_DOUBLE_EQ(onScreen.maxY(), 667);
    // The first argument is the page about to show; page 3 sends the strip away whatever the
    // events tab.
    p.detailWillSelected(3, 2);
    EXPECT_TRUE(days->isMovedBelowScreen());
    EXPECT_GE(days->frame().origin.y, 667);
    EXPECT_EQ(p.suggestDetailSize(3).height, 600);
    // A repeated hide must not overwrite the saved origin; the comparison with onScreen below
    // would fail if it did.
    p.hideDays(true);
    EXPECT_TRUE(days->isMovedBelowScreen());
    p.detailWillSelected(1, 3);
    EXPECT_FALSE(days->isMovedBelowScreen());
    EXPECT_EQ(days->frame(), onScreen);
    EXPECT_EQ(p.suggestDetailSize(3).height, 0);

    cfg->setDetail(0);
    p.detailSelected(2);
    EXPECT_EQ(cfg->getDetail(), 2);
    p.detailSelected(1);
    EXPECT_EQ(cfg->getDetail(), 1);
    EXPECT_TRUE(p.upperArrow()->isImage());
    p.detailSelected(0);
    EXPECT_EQ(cfg->getDetail(), 0);

    // With page 2 showing, tab 3 lies in the range 2 to 7 and hides the strip. Tab 6 is then
    // stored as 1, outside that range, and brings it back.
    m_pager->last = 2;
    p.eventTabSelected(3);
    EXPECT_TRUE(days->isMovedBelowScreen()) << "the archive tab needs the whole height";
    p.eventTabSelected(6);
    EXPECT_EQ(p.m_currentEventTab(), 1) << "a collapsed list outside the pulled-up page counts as the alerts tab";
    EXPECT_FALSE(days->isMovedBelowScreen());

    // This page replaces the one behind p and days, so neither is used from here on.
    auto& now = page(8);
    cfg->setDetail(0);
    now.detailSelected(1);
    EXPECT_EQ(cfg->getDetail(), 0) << "the now widget keeps no start page";
}

} // namespace
