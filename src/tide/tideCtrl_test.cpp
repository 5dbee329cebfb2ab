// The tide page: its status reports and age texts over a reload from the
// sample service, the chosen day's hour rule and the two forms of "today",
// data requests of its views, the hand-over of a forecast's tide data, the
// compact station page, its web links, and renders of the page on a 4-inch
// phone and a pad in four languages.
#include "tide/TideViewsTestSupport.h"
#include "tide/UIChartHeaderView.h"
#include "tide/UILineChartViewController.h"
#include "tide/UITideDetailsCtrl.h"
#include "tide/UITideGraphDetailsNowView.h"
#include "tide/UITideGraphDetailsView.h"
#include "tide/tideCtrl.h"

#include "events/ctrlTide.h"
#include "feeds/PageReloaderTestSupport.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"
#include "i18n/LatinDateTexts.h"
#include "sample-service/SampleFeedSections.h"
#include "sample-service/SamplePlaces.h"
#include "sample-service/SampleService.h"
#include "screen-parts/ITideDisplay.h"
#include "screen-parts/clockStatusNotify.h"
#include "screen-parts/ctrlItem.h"
#include "settings/sLocation.h"

#include "platform/base/TimeZone.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Each status report adds one entry to statuses and one to texts, so the same index in both lists
// belongs to the same report. A missing text is kept as an empty string. The page holds its
// delegate as a raw pointer, so a recorder must be detached before it goes out of scope.
class StatusRecorder : public clockStatusNotify {
public:
    void statusChanged(int status, const Text& text) override
    {
        statuses.push_back(status);
        texts.push_back(text.value_or(""));
    }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text& name, const Text&) override
    {
        names.push_back(name.value_or(""));
    }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }

    std::vector<int> statuses;
    std::vector<std::string> texts;
    std::vector<std::string> names;
};

class TidePageTest : public TideChartTest {
protected:
    // Empties the documents folder, apart from the preferences file, after the base has set up.
    // Files written there by an earlier test would otherwise be found by this one, and a reload
    // expected to download could end with a stored copy.
    void SetUp() override
    {
        TideChartTest::SetUp();
        for (const auto& name : zx::FileUtil::listFolder(zx::Paths::documents())) {
            if (name != "zxclockprefs.plist")
                zx::FileUtil::removeTree(zx::FileUtil::join(zx::Paths::documents(), name));
        }
    }
    void TearDown() override
    {
        // The shared application outlives the test, while a launcher set by a test may capture
        // that test's locals by reference, so it is dropped here.
        zx::Application::shared().setURLLauncher(nullptr);
        TideChartTest::TearDown();
    }

    // Puts a city with a chosen day and the moment of that choice into the shared store. Pages are
    // given only its GUID and look the day up there, so these two values decide whether the hour
    // rule keeps the choice.
    std::shared_ptr<sLocation> addCity(double day, double saved)
    {
        auto store = cfgService::sharedCfgService();
        store->loadPrefs();
        auto city = sLocation::init("USNY0996", "New York");
        city->setM_dDate(day);
        city->setM_dSaveDate(saved);
        store->addLocation(city);
        return city;
    }

    // Builds a feed that can be handed straight to Load, with no service or worker involved. The
    // caller owns it and passes a raw pointer. The GUID ties it to a stored city, or to none when
    // a name such as "nowhere" is given.
    static std::unique_ptr<feedInfo> fixtureFeed(const std::string& guid)
    {
        auto feed = std::make_unique<feedInfo>();
        feed->setM_tideItems(loadTideFixture());
        feed->setM_strLocation(std::string("T1"));
        feed->setM_strLocationGUID(guid);
        return feed;
    }
};

TEST_F(TidePageTest, AgeTexts)
{
    // The upper limit of each range still belongs to it: 20 seconds is "Now" and 21 is counted, 60
    // stays in seconds and 61 becomes 1 minute, 3600 is 60 minutes. Three days, 259200 seconds,
    // still read as 72 hours, and one second more as 3 days. A negative age, from a clock set
    // back, reads as "Now".
    struct Case {
        double age;
        const char* text;
    } cases[] = {
        { -5, "Now" },
        { 20, "Now" },
        { 21, "updated 21 seconds ago" },
        { 60, "updated 60 seconds ago" },
        { 61, "updated 1 minute ago" },
        { 3600, "updated 60 minutes ago" },
        { 3 * 86400, "updated 72 hours ago" },
        { 3 * 86400 + 1, "updated 3 days ago" },
        { 61 * 86400, "Updated" },
    };
    for (auto& c : cases)
        EXPECT_EQ(tideCtrl::ageText(c.age), c.text) << c.age;
}

TEST_F(TidePageTest, TodayInUTCAndLocallyAtOneInTheMorningTwoHoursEastOfUTC)
{
    // 01:00 on 16 June at UTC+2 is 23:00 on the 15th in UTC.
    double moment = juneDay(15) + 23 * 3600;
    // Both forms of today return a calendar date as its midnight in UTC, so they can be compared
    // with juneDay. Here the offset of 7200 seconds moves 23:00 on the 15th to 01:00 on the 16th,
    // and only the local form changes day.
    EXPECT_DOUBLE_EQ(tideCtrl::todayUTC(moment), juneDay(15));
    EXPECT_DOUBLE_EQ(tideCtrl::todayLocal(moment, 7200), juneDay(16));
    // At 23:30 local time (21:30 UTC) both are the same day.
    moment = juneDay(15) + 21 * 3600 + 1800;
    EXPECT_DOUBLE_EQ(tideCtrl::todayUTC(moment), tideCtrl::todayLocal(moment, 7200));
    // The limit is 3600 seconds in either direction. The last of the three checks has the choice
    // 3601 seconds ahead of the present, which is dropped just like an old one.
    EXPECT_TRUE(tideCtrl::choiceExpired(1000, 1000 + 3601));
    EXPECT_FALSE(tideCtrl::choiceExpired(1000, 1000 + 3599));
    EXPECT_TRUE(tideCtrl::choiceExpired(1000 + 3601, 1000));
}

TEST_F(TidePageTest, AChosenDayLastsAnHour)
{
    // Noon is far from midnight, so the expected date does not hang on a few hours of zone offset.
    double now = juneDay(16) + 12 * 3600;
    m_clock.clock().set(now);
    struct Case {
        double savedAgo;
        // Two seconds apart around the limit: a choice 3599 seconds old keeps 18 June, one 3601
        // seconds old gives way to today, 16 June.
        double shown;
    } cases[] = { { 3599, juneDay(18) }, { 3601, juneDay(16) } };
    for (auto& c : cases) {
        auto city = addCity(juneDay(18), now - c.savedAgo);
        auto page = tideCtrl::create(zx::Rect(0, 0, 375, 667), std::nullopt, city->m_pGUID());
        auto feed = fixtureFeed(*city->m_pGUID());
        // Load runs on this thread, so the graph's day can be read right after it without running
        // the loop.
        page->Load(feed.get());
        EXPECT_DOUBLE_EQ(page->graph()->m_dDatePickerDate(), c.shown) << c.savedAgo;
        EXPECT_NE(page->m_CRC(), 0u);
        auto store = cfgService::sharedCfgService();
        // The store is shared, so without this the city would still be there in the next turn.
        store->deleteLocation(store->getLocationIndex(city->m_pGUID()));
    }
}

TEST_F(TidePageTest, TheDayWaitsForTheTidesToTellThePlacesZone)
{
    // The computer's zone is already on the place's tomorrow; the page loads
    // once before its tides arrive and once with them.
    auto tides = loadTideFixture();
    // 20:00 UTC on 16 June is 10:00 on the 17th in the computer's zone, which is 14 hours ahead of
    // UTC.
    double now = juneDay(16) + 20 * 3600;
    zx::ScopedTimeZone computer(*zx::TimeZone::named("Pacific/Kiritimati"));
    // Guards the test itself: if the computer's zone and the tides' zone gave the same date, the
    // last check would pass whichever of them the page used.
    ASSERT_NE(tideCtrl::todayLocal(now, zx::TimeZone::local().secondsFromGMT()),
        tideCtrl::todayLocal(now, tides->getTimeZoneOffset()));
    m_clock.clock().set(now);
    auto city = addCity(0, 0);
    auto page = tideCtrl::create(zx::Rect(0, 0, 375, 667), std::nullopt, city->m_pGUID());
    // This feed carries no tide items, so the page has no offset for the place yet. A day settled
    // now from the computer's zone would be 17 June and could stick through the second load.
    feedInfo before;
    before.setM_strLocation(std::string("T1"));
    before.setM_strLocationGUID(city->m_pGUID());
    page->Load(&before);
    // The feed is a temporary that dies at the end of this statement, so the check below reads
    // only what the page and its graph have kept.
    page->Load(fixtureFeed(*city->m_pGUID()).get());
    EXPECT_DOUBLE_EQ(page->graph()->m_dDatePickerDate(), tideCtrl::todayLocal(now, tides->getTimeZoneOffset()));
    auto store = cfgService::sharedCfgService();
    store->deleteLocation(store->getLocationIndex(city->m_pGUID()));
}

TEST_F(TidePageTest, AnEventsPanelPageTakesTheFeedsCodeAndACompactPageShowsToday)
{
    double now = juneDay(16) + 12 * 3600;
    m_clock.clock().set(now);
    // With neither a code nor a GUID of its own, the page has to take its location from the feed,
    // which is why the graph must report "T1" below.
    auto page = tideCtrl::create(zx::Rect(0, 0, 375, 667), std::nullopt, std::nullopt);
    EXPECT_EQ(page->m_etcv(), 0);
    auto feed = fixtureFeed("nowhere");
    page->Load(feed.get());
    EXPECT_EQ(page->graph()->location(), std::optional<std::string>("T1"));
    EXPECT_EQ(page->graph()->chartData().size(), 1u);

    // Saved ten seconds ago, this choice passes the hour rule. If the compact page still shows 16
    // June and not the 19th, it is because that form ignores the stored day.
    auto city = addCity(juneDay(19), now - 10);
    auto panel = UITideDetailsCtrl::create(zx::Rect(0, 0, 300, 330), std::string("T1"), std::string("Sandy"), true);
    auto* compact = panel->details();
    EXPECT_EQ(compact->m_etcv(), 1);
    compact->setM_pstrLocationGUID(city->m_pGUID());
    auto cityFeed = fixtureFeed(*city->m_pGUID());
    compact->Load(cityFeed.get());
    EXPECT_DOUBLE_EQ(compact->graph()->m_dDatePickerDate(), juneDay(16));
    // The compact form has the view of the present level in place of the line chart, so code that
    // works with both forms must expect lineChartView to be null.
    EXPECT_FALSE(compact->graph()->lineChartView());
    ASSERT_TRUE(compact->graph()->m_pNowView());
    EXPECT_FALSE(compact->graph()->m_pNowView()->levelLabel()->text().empty());
}

TEST_F(TidePageTest, RequestsStoreTheDayUnlessAskedNotTo)
{
    zx::SampleService service;
    // The port is known only once the service has started, and it must be in the environment
    // before the page makes its first request.
    ASSERT_TRUE(service.start());
    ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(service.port()).c_str(), 1);
    double now = zx::Date::now().timeIntervalSince1970();
    auto city = addCity(0, now);
    auto page = tideCtrl::create(zx::Rect(0, 0, 375, 667), std::string("USNY0996"), city->m_pGUID());
    auto store = cfgService::sharedCfgService();
    // The flag makes the reload run before the call returns, so the store can be read on the next
    // line. A date of 0 leaves the stored 0 as it was.
    page->requestTideDataFor(0, 0 | ITideViewWithStatus::kOnCallingThread);
    EXPECT_DOUBLE_EQ(store->getLocation(store->getLocationIndex(city->m_pGUID()))->m_dDate(), 0);
    double day = tideCtrl::todayUTC(now) + 86400;
    page->requestTideDataFor(day, ITideViewWithStatus::kNormalReload | ITideViewWithStatus::kOnCallingThread);
    EXPECT_DOUBLE_EQ(store->getLocation(store->getLocationIndex(city->m_pGUID()))->m_dDate(), day);
    // Asks for one day later than the request before, so a stored day that moved would show up in
    // the next check.
    page->requestTideDataFor(day + 86400, 3);
    EXPECT_DOUBLE_EQ(store->getLocation(store->getLocationIndex(city->m_pGUID()))->m_dDate(), day);
    EXPECT_EQ(page->m_esStatus(), tideCtrl::kStatusCompleted);
    // A reload still under way needs the service and its port, so it must end before both are
    // taken away.
    waitForPageReloads();
    service.stop();
    ::unsetenv("ZEPHYRIX_SERVICE_PORT");
}

TEST_F(TidePageTest, StatusSequenceOfADownloadThenOfTheStoredCopy)
{
    zx::SampleService service;
    ASSERT_TRUE(service.start());
    ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(service.port()).c_str(), 1);
    double now = zx::Date::now().timeIntervalSince1970();
    auto city = addCity(0, now);
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    auto page = tideCtrl::create(window->bounds(), std::string("USNY0996"), city->m_pGUID());
    StatusRecorder recorder;
    page->setStatusDelegate(&recorder);
    window->addSubview(page);
    // Setting the delegate and joining the window may already have caused reports. They are
    // cleared so that the lists hold just those of the reload.
    recorder.statuses.clear();
    recorder.texts.clear();
    page->reloadDataBack();
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return page->m_esStatus() == tideCtrl::kStatusCompleted; }, 30));
    // The numbers are tideCtrl's Status values: downloading, then completed. For the stored copy
    // further down, loading (2) takes the place of downloading (1).
    EXPECT_EQ(recorder.statuses, (std::vector<int> { 1, 3 }));
    EXPECT_EQ(recorder.texts.front(), "getting weather now ...");
    EXPECT_EQ(recorder.texts.back(), "Now");
    // A page starts with 9, so 8 shows that the value has been replaced since it was made.
    EXPECT_EQ(page->getExpiredTime(), 8);
    ASSERT_TRUE(page->graph()->lineChartView());
    // Nine days asked for; the station's zone west of UTC moves the window past the data's last hours.
    EXPECT_GE(page->graph()->lineChartView()->sectionCount(), 8);

    // Again a little later: the stored copy is current, nothing is downloaded.
    m_clock.advance(90);
    // Counted before the second reload, so that an unchanged count proves the stored copy was used
    // without asking the service.
    size_t requests = service.requestCount();
    recorder.statuses.clear();
    recorder.texts.clear();
    page->reloadDataBack();
    // Waits for two reports and not for the completed status, which the page still has from the
    // first reload and which would end the wait at once. The 90 seconds that have passed read as 1
    // minute, as whole minutes are counted.
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return recorder.statuses.size() == 2; }, 30));
    EXPECT_EQ(recorder.statuses, (std::vector<int> { 2, 3 }));
    EXPECT_EQ(recorder.texts.back(), "updated 1 minute ago");
    EXPECT_EQ(service.requestCount(), requests);
    // The recorder is declared after the page and so is destroyed first. Detaching it keeps the
    // page from reporting to a dead object.
    page->setStatusDelegate(nullptr);
    waitForPageReloads();
    service.stop();
    ::unsetenv("ZEPHYRIX_SERVICE_PORT");
}

TEST_F(TidePageTest, WebLinksLeaveOnlyForWebAndMailAddresses)
{
    std::vector<std::string> opened;
    // Stands in for the desktop's handler and starts nothing. The address is taken from the last
    // argument, and a call without arguments still adds an entry, so it counts as a launch.
    zx::Application::shared().setURLLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.empty() ? std::string() : argv.back());
        return true;
    });
    auto page = tideCtrl::create(zx::Rect(0, 0, 375, 667), std::nullopt, std::nullopt);
    auto web = zx::WebView::create(zx::Rect(0, 0, 10, 10));
    using NT = zx::WebViewNavigationType;
    // The blank page is the one address here that the web view may load itself. Every case below
    // must return false, whether or not the address is passed on to the desktop.
    EXPECT_TRUE(page->webViewShouldStartLoadWithRequest(*web, "about:blank", NT::Other));
    struct Case {
        const char* url;
        bool leaves;
    } cases[] = {
        { "https://tides.example.org/station", true },
        { "http://example.org", true },
        { "mailto:tides@example.org", true },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "zephyrix-settings://reset", false },
        { "http:/nohost", false },
    };
    // The list is cleared for each address, so an entry in it can come only from the present case.
    // The address with a single slash after "http:" has no host and must not be launched, although
    // its scheme is a permitted one.
    for (auto& c : cases) {
        opened.clear();
        EXPECT_FALSE(page->webViewShouldStartLoadWithRequest(*web, c.url, NT::LinkClicked)) << c.url;
        EXPECT_EQ(!opened.empty(), c.leaves) << c.url;
    }
}

// The parameter is the device's name, which also goes into the name of the picture. Languages are
// looped over inside the test, so one run covers a device in each of them.
class TidePageRenderTest : public TidePageTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(TidePageRenderTest, GraphAndTilesAreLegible)
{
    std::string device = GetParam();
    // The profile has to be chosen before the screen's bounds are read, as window and page are
    // sized from them.
    useProfile(device == "pad" ? zx::DeviceProfile::ScreenClass::Pad9_7 : zx::DeviceProfile::ScreenClass::Phone4);
    m_clock.clock().set(juneDay(16) + 15 * 3600 + 17 * 60);
    // Declared outside the loop because useTideLanguage works on the same scope in each turn and
    // clearTideLanguage needs it at the end.
    std::optional<zx::ScopedLocale> scope;
    for (auto& language : tideLanguages()) {
        SCOPED_TRACE(language.code);
        useTideLanguage(language, scope);
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        auto window = zx::Window::create(bounds);
        window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
        window->makeKeyAndVisible();
        // The page starts 20 points down and is 20 points shorter, so its lower edge meets the
        // window's.
        auto page = tideCtrl::create(zx::Rect(0, 20, bounds.width(), bounds.height() - 20), std::nullopt, std::nullopt,
            std::string("Sandy Hook"));
        window->addSubview(page);
        auto feed = fixtureFeed("nowhere");
        page->Load(feed.get());
        run(0.8);
        auto* graph = page->graph();
        auto* chart = graph->lineChartView();
        ASSERT_TRUE(chart);
        chart->setSliderValue(0.5f);
        zx::OffscreenHost offscreen;
        // Ten steps of a thirtieth of a second give the views a third of a second to follow the
        // slider before the picture is taken.
        for (int i = 0; i < 10; ++i) {
            run(1.0 / 30);
            offscreen.renderFrame();
        }
        auto image = offscreen.renderFrame();
        ASSERT_TRUE(image);
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "tide-render";
        std::filesystem::create_directories(folder);
        offscreen.writePNG((folder / ("page-" + device + "-" + language.code + ".png")).string());
        // The chart, its header and the tiles lie inside the window, one above the other.
        zx::Rect chartRect = chart->convertRectToView(chart->bounds(), nullptr);
        zx::Rect tiles = graph->m_pDetailsView()->convertRectToView(graph->m_pDetailsView()->bounds(), nullptr);
        // Both rectangles were converted to window coordinates, since the page itself is shifted
        // by 20 points. One point of tolerance allows for rounding in the layout.
        EXPECT_LE(chartRect.maxY(), tiles.minY() + 1);
        EXPECT_LE(tiles.maxY(), bounds.height() + 1);
        auto* header = dynamic_cast<UIChartHeaderView*>(chart->headerView());
        ASSERT_TRUE(header);
        EXPECT_FALSE(header->titleLabel().text().empty());
        auto* low = graph->m_pDetailsView()->tile(UITideGraphDetailView::kLow1);
        EXPECT_FALSE(low->timeLabel()->text().empty());
        zx::Rect lowRect = low->convertRectToView(low->bounds(), nullptr);
        EXPECT_GE(lowRect.minX(), 0);
        EXPECT_LE(lowRect.maxX(), bounds.width());
    }
    clearTideLanguage(scope);
}

INSTANTIATE_TEST_SUITE_P(Devices, TidePageRenderTest, ::testing::Values("phone4", "pad"));

} // namespace

namespace {

TEST_F(TidePageTest, TheEventsPanelsTideTabMakesThePageAndHandsItTheTides)
{
    m_clock.clock().set(juneDay(16) + 12 * 3600);
    zx::AppContext context;
    // The order matters: the hook is registered first, then the context is moved into the scope
    // that makes it current, and only then can make find the factory.
    tideCtrl::registerWithEventsPanel(context);
    zx::AppContext::Scope scope(std::move(context));
    ASSERT_TRUE(zx::appHook(&ITideDisplay::Hooks::factory));
    auto display = ITideDisplay::make(zx::Rect(0, 0, 375, 600));
    auto page = std::dynamic_pointer_cast<tideCtrl>(display);
    ASSERT_TRUE(page);
    // The page is its own display view, so the panel can add it directly without a wrapper.
    EXPECT_EQ(display->displayView().get(), page.get());
    EXPECT_EQ(display->m_CRC(), 0u);
    std::shared_ptr<feedInfo> feed = fixtureFeed("nowhere");
    display->Load(feed);
    // The checksum is 0 until tides have been loaded and then equals that of the feed's tide data,
    // which lets the panel tell which tides are shown.
    EXPECT_EQ(display->m_CRC(), feed->m_tideItems()->getCRC());
    EXPECT_EQ(page->graph()->location(), std::optional<std::string>("T1"));
    zx::Rect chart = display->getRectForInteraction();
    // The chart must span most of the 375 points of width but not the full height, so touches
    // below it are left to the rest of the page.
    EXPECT_GT(chart.width(), 300);
    EXPECT_LT(chart.height(), 600);
}

// The events panel's tide tab in Arabic, Japanese and Russian on a computer
// in en_US: no English month, weekday or AM/PM among its drawn texts.
class TideTabInLanguage : public TidePageTest, public testing::WithParamInterface<TideLanguage> { };

TEST_P(TideTabInLanguage, DatesAndTimesAreInTheLanguage)
{
    std::string code = GetParam().code;
    zx::AppContext context;
    tideCtrl::registerWithEventsPanel(context);
    zx::AppContext::Scope scope(std::move(context));
    ::useLanguage(code);
    m_clock.clock().set(juneDay(16) + 9 * 3600);
    zx::Rect bounds = zx::Screen::mainScreen().bounds();
    auto window = zx::Window::create(bounds);
    window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
    // The tab asks for its tide display while it is being made, so the context with the hook must
    // already be current. The next line would fail without it.
    auto tab = ctrlTide::create(zx::Rect(0, 40, bounds.width(), bounds.height() - 40),
        CTessalyLanguage::sharedLanguage(), 0, cfgService::sharedCfgService()->getColorScheme());
    window->addSubview(tab);
    ASSERT_TRUE(tab->display());
    // A forecast tile whose tide station day carries the stored tides.
    auto forecast = std::make_shared<cityCode>();
    auto current = std::make_shared<cityDay>(forecast);
    current->setType(cityCode::kCurrent);
    auto station = std::make_shared<cityDay>(forecast);
    station->setType(cityCode::kTide);
    station->setM_pTideParser(loadTideFixture());
    forecast->addDay(current);
    forecast->addDay(station);
    auto tile = ctrlItem::create({ 0, 0, 62, 176.5 }, 0, CTessalyLanguage::sharedLanguage(), 0, 0);
    // The tile is given the current day, which has no tides of its own. The tab can reach them
    // only through the forecast that both days belong to.
    tile->Load(current, std::nullopt);
    tab->loadTide(*tile);
    ASSERT_TRUE(tab->isDisplayShown());
    window->makeKeyAndVisible();
    zx::OffscreenHost offscreen;
    for (int i = 0; i < 10; ++i) {
        zx::RunLoop::main().advanceAndRun(1.0 / 30);
        offscreen.renderFrame();
    }
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "tide-render";
    std::filesystem::create_directories(folder);
    offscreen.writePNG((folder / ("events-tide-tab-" + code + ".png")).string());
    std::vector<std::string> texts = tidePageTexts(*tab);
    // A page that drew nothing would hold no English texts either, so this check keeps the next
    // one from passing on an empty page.
    EXPECT_GT(texts.size(), 20u);
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // offending texts.
    EXPECT_EQ(latinDateTexts::find(texts), std::vector<std::string> {});
    window->setHidden(true);
}

INSTANTIATE_TEST_SUITE_P(Languages, TideTabInLanguage,
    testing::Values(TideLanguage { "ar", "ar_EG" }, TideLanguage { "ja", "ja_JP" }, TideLanguage { "ru", "ru_RU" }),
    [](const testing::TestParamInfo<TideLanguage>& info) { return std::string(info.param.code); });

} // namespace

namespace {

// 20:00 on Monday 14 December 2026 in New York, already 01:00 on the 15th in
// UTC, the device's zone here.
constexpr double kNewYorkEvening = 1'797'296'400.0;

// Midnight in UTC of a December date in 2026, the form in which the page and the store hold a
// chosen day.
double december(int day)
{
    return zx::Calendar::gmt().date(2026, 12, day).timeIntervalSince1970();
}

// Runs the page and the sample service at one fixed moment when the place and UTC are on different
// dates, so a day taken from the wrong zone shows as the 15th instead of the 14th.
class TideLocationDayTest : public TidePageTest {
protected:
    void SetUp() override
    {
        TidePageTest::SetUp();
        ASSERT_TRUE(m_service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()).c_str(), 1);
        m_clock.clock().set(kNewYorkEvening);
        // The service needs the same moment as the page's clock, or its feed would be built around
        // a different present than the one the page looks for.
        m_service.setFixedTime(kNewYorkEvening);
    }
    void TearDown() override
    {
        // Reloads have to finish while the service still answers. The base class tears down last,
        // as its set-up came first.
        waitForPageReloads();
        m_service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
        TidePageTest::TearDown();
    }

    // Runs the main loop, where the worker's reports arrive, until the page has completed, and
    // gives false after 30 seconds. It suits the first reload of a page only, as a later one
    // starts with the status already completed.
    static bool completed(const tideCtrl& page)
    {
        return zx::RunLoop::main().runUntil([&] { return page.m_esStatus() == tideCtrl::kStatusCompleted; }, 30);
    }

    zx::SampleService m_service;
};

TEST_F(TideLocationDayTest, TheTabOpensOnThePlacesDayAndShowsItsNow)
{
    // The last choice is older than an hour: the page picks today afresh.
    auto city = addCity(december(10), kNewYorkEvening - 2 * 3600);
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    auto page = tideCtrl::create(window->bounds(), std::string("USNY0996"), city->m_pGUID());
    window->addSubview(page);
    page->reloadDataBack();
    ASSERT_TRUE(completed(*page));
    auto* graph = page->graph();
    // The stored 10 December is two hours old and is dropped. The place is five hours behind UTC,
    // so 01:00 on the 15th becomes 20:00 on the 14th. The new day must also reach the store, as
    // the next check shows.
    EXPECT_DOUBLE_EQ(graph->m_dDatePickerDate(), december(14));
    auto store = cfgService::sharedCfgService();
    EXPECT_DOUBLE_EQ(store->getLocation(store->getLocationIndex(city->m_pGUID()))->m_dDate(), december(14));
    // The chart stands at the present moment, on the place's Monday.
    ASSERT_TRUE(graph->lineChartView());
    EXPECT_GE(graph->getCurrentIndexForDate(kNewYorkEvening), 0);
    // The visible date is read with the GMT calendar, so it must carry the place's wall clock. The
    // plain moment, 01:00 UTC on the 15th, would give december(15) here.
    EXPECT_DOUBLE_EQ(
        zx::Calendar::gmt().startOfDay(zx::Date(graph->m_dDateVisible())).timeIntervalSince1970(), december(14));
    store->deleteLocation(store->getLocationIndex(city->m_pGUID()));
}

TEST_F(TideLocationDayTest, TheMapsStationPanelShowsTheLevelAndClockOfThePlacesNow)
{
    struct Case {
        const char* code;
        double moment;
        const char* clock; // the place's wall clock then
    };
    // Sixteen hours after 20:00 is noon on the next day, 17:00 in UTC, so one place is tried on
    // both sides of its midnight.
    const double newYorkNoon = kNewYorkEvening + 16 * 3600;
    // At 01:00 UTC the expected clocks stand for offsets of -5, +9, +10 and -8 hours, so the
    // places lie on both sides of UTC and on two different dates.
    for (const Case& c : { Case { "USNY0996", kNewYorkEvening, "8:00 PM" },
             Case { "USNY0996", newYorkNoon, "12:00 PM" }, Case { "JAXX0085", kNewYorkEvening, "10:00 AM" },
             Case { "ASXX0112", kNewYorkEvening, "11:00 AM" }, Case { "USCA0638", kNewYorkEvening, "5:00 PM" } }) {
        SCOPED_TRACE(testing::Message() << c.code << " at " << c.clock);
        m_clock.clock().set(c.moment);
        m_service.setFixedTime(c.moment);
        // The leading "T" turns the sample place's code into that of its tide station. The last
        // argument asks for the compact form, which has the view of the present level read below.
        auto panel = UITideDetailsCtrl::create(
            zx::Rect(0, 0, 300, 330), "T" + std::string(c.code), std::string("Harbour"), true);
        auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->addSubview(panel);
        panel->load();
        ASSERT_TRUE(completed(*panel->details()));
        auto* now = panel->details()->graph()->m_pNowView();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->timeLabel()->text(), c.clock);
        // The expected level comes from the function for the sample's tides at the exact moment,
        // divided by 100 to give metres.
        double metres = zx::SampleFeedSections::tideHeight(zx::SamplePlaces::forCode(c.code), c.moment) / 100.0;
        std::string level = now->levelLabel()->text();
        ASSERT_FALSE(level.empty());
        // The conversion reads the leading number and stops at the unit. It would throw on an
        // empty text, hence the check before it.
        double shown = std::stod(level);
        if (level.find("ft") != std::string::npos)
            shown /= 3.2808399;
        // The tolerance leaves room for a label rounded to two decimals, which can be off by 0.005
        // metres. A reading taken in feet is already back in metres here.
        EXPECT_NEAR(shown, metres, 0.006) << level;
    }
}

} // namespace
