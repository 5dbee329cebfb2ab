/*
 * Drives the push alert screen, the watch screen and the location list through their handlers,
 * then checks the stored settings, the visible controls and the requests or links that result. The
 * fixture gives the tests the same three locations and resets the shared background refresh status
 * around them. Handlers are called directly after a control is set, while delayed work is observed
 * by pumping the main loop until a state appears. Tests that shorten a delay or change the device
 * do so before they create the screen.
 */
#include "settings-ui/LocationsVC.h"
#include "settings-ui/MakerWebPages.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/pushWeatherVC.h"
#include "settings-ui/watchVC.h"

#include "controls/KVPopoverController.h"

#include "platform/base/Clock.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

#include <cctype>
#include <chrono>
#include <thread>

using namespace settings_ui_test;

namespace {

class PushScreensTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        // The order matters, as tests choose by index: 0 is New York, 1 is the follow-me location
        // and 2 is Berlin.
        setLocations(
            { { "USNY0996", "New York" }, { "Current location Intellicast", "Here" }, { "100012345", "Berlin" } });
        zx::Application::shared().setBackgroundRefreshStatus(zx::BackgroundRefreshStatus::Available);
    }

    void TearDown() override
    {
        // The status lives in the shared application object, so a Denied left by one test would
        // otherwise reach whatever runs next in the process.
        zx::Application::shared().setBackgroundRefreshStatus(zx::BackgroundRefreshStatus::Available);
        SettingsScreenTest::TearDown();
    }

    static std::shared_ptr<cfgService> cfg() { return cfgService::sharedCfgService(); }

    static std::string guid(int index) { return cfg()->getLocation(index)->m_pGUID().value_or(""); }
};

TEST_F(PushScreensTest, AFreshHealthAlertsScreen)
{
    auto screen = std::make_shared<pushWeatherVC>();
    show(screen);
    EXPECT_EQ(screen->title(), "Health Alerts");
    EXPECT_TRUE(screen->m_swRise()->isOn());
    EXPECT_TRUE(screen->m_swDrop()->isOn());
    EXPECT_FALSE(screen->m_swStill()->isOn());
    EXPECT_EQ(screen->m_plblSliderValue()->text(), "Notify when pressure of air will change in next 3 hours");
    EXPECT_EQ(screen->m_pSlider()->value(), 3);
    EXPECT_EQ(screen->m_pbtnSound()->currentTitle(), "(None)");
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "(None)");
    // With no location chosen the alert settings are disabled, and only the location button stays
    // usable, since choosing a location is what enables them.
    EXPECT_FALSE(screen->m_pSlider()->isEnabled());
    EXPECT_FALSE(screen->m_pbtnSound()->isEnabled());
    EXPECT_FALSE(screen->m_swRise()->isEnabled());
    EXPECT_TRUE(screen->m_pbtnLocations()->isEnabled());
    EXPECT_TRUE(screen->m_btnBackground()->isHidden());
}

TEST_F(PushScreensTest, ChoicesAreStoredAndEachChangeSendsOneRequestThreeSecondsLater)
{
    auto screen = std::make_shared<pushWeatherVC>();
    show(screen);
    screen->selectedLocation(guid(0));
    EXPECT_EQ(cfg()->getLocationWithPressureAlert(), "USNY0996");
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "New York");
    EXPECT_TRUE(screen->m_pSlider()->isEnabled());
    EXPECT_EQ(screen->m_indicator(), pushWeatherVC::Location);

    // The request waits 3 s, so that a series of changes reaches the store first.
    auto started = std::chrono::steady_clock::now();
    // Status 1 has to be seen before status 3, so the test pumps for each in turn; waiting only
    // for 3 would miss the spinner phase checked in between.
    ASSERT_TRUE(pumpUntil([&] { return screen->m_esStatus() == 1; }, 5));
    EXPECT_TRUE(screen->m_pbtnLocations()->isHidden()) << "the spinner stands in for the location button";
    EXPECT_FALSE(screen->activityFor(pushWeatherVC::Location)->isHidden());
    ASSERT_TRUE(pumpUntil([&] { return screen->m_esStatus() == 3; }, 20));
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The clock is read after selectedLocation has returned, so the measured wait can be slightly
    // shorter than the full 3 s; 2.9 leaves room for that.
    EXPECT_GE(waited, 2.9);
    EXPECT_FALSE(screen->m_pbtnLocations()->isHidden());
    auto requests = forecastRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].target.find("forcepush="), std::string::npos);
    EXPECT_NE(requests[0].target.find("USNY0996"), std::string::npos) << requests[0].target;

    screen->m_swRise()->setOn(false);
    screen->switchRise();
    // Rise and drop both on store 3 and drop alone stores 2, so the rise switch accounts for 1 of
    // the stored number.
    EXPECT_EQ(cfg()->getPressureNotificationType(), 2);
    screen->m_swRise()->setOn(true);
    screen->switchRise();
    EXPECT_EQ(cfg()->getPressureNotificationType(), 3);

    // Index 0 is the "(None)" entry and is stored as -1, while index 3 is stored unchanged as 3.
    screen->selectedIndex(0);
    EXPECT_EQ(cfg()->getPressureAlertSoundType(), -1);
    EXPECT_EQ(screen->m_pbtnSound()->currentTitle(), "(None)");
    screen->selectedIndex(3);
    EXPECT_EQ(cfg()->getPressureAlertSoundType(), 3);
    EXPECT_EQ(screen->m_pbtnSound()->currentTitle(), "Sound 3");

    // Choosing no location clears the alert: the stored index becomes -1 and the switches are
    // disabled again, as on a fresh screen.
    screen->selectedLocation(std::nullopt);
    EXPECT_EQ(cfg()->getLocationIndexWithPressureAlert(), -1);
    EXPECT_FALSE(screen->m_swDrop()->isEnabled());
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "(None)");
}

TEST_F(PushScreensTest, TwoQuickChangesEachEndWithTheirOwnControlShown)
{
    PushSettingsUpdateDelay shortDelay(0.5);
    cfg()->setPressureAlertForLocation(0, true);
    auto screen = std::make_shared<pushWeatherVC>();
    show(screen);
    // Both changes are made without pumping the main loop in between, so the second starts while
    // the first is still pending.
    screen->m_swDrop()->setOn(false);
    screen->switchDrop();
    screen->m_swStill()->setOn(true);
    screen->switchStill();
    // Both switches must be hidden at the same moment, which shows that the second change neither
    // replaces the first nor waits for it to end.
    ASSERT_TRUE(pumpUntil([&] { return screen->m_swDrop()->isHidden() && screen->m_swStill()->isHidden(); }, 5))
        << "each spinner stands in for its own switch";
    // The request count alone is not enough to wait for, because a request can be counted before
    // its end has brought the switch back on the main loop.
    ASSERT_TRUE(pumpUntil(
        [&] {
            return forecastRequestCount() == 2 && !screen->m_swDrop()->isHidden() && !screen->m_swStill()->isHidden();
        },
        20));
    EXPECT_FALSE(screen->m_swDrop()->isHidden()) << "the first change's switch came back";
    EXPECT_FALSE(screen->m_swStill()->isHidden());
    EXPECT_TRUE(screen->activityFor(pushWeatherVC::Drop)->isHidden());
    EXPECT_TRUE(screen->activityFor(pushWeatherVC::Change)->isHidden());
}

TEST_F(PushScreensTest, TheSliderRoundsAndWaitsForTheLastMovement)
{
    PushSettingsUpdateDelay shortDelay(0.1);
    cfg()->setPressureAlertForLocation(0, true);
    auto screen = std::make_shared<pushWeatherVC>();
    show(screen);
    auto* slider = screen->m_pSlider();
    // The half rounds up, so 11.5 is stored as 12, and the slider itself moves to the rounded
    // value.
    slider->setValue(11.5);
    screen->sliderMagMoveEnd(*slider);
    EXPECT_EQ(cfg()->getPressureAlertHours(), 12);
    EXPECT_EQ(slider->value(), 12);
    // These movements take about 4 x 0.3 = 1.2 s, which is less than the 2 s wait, so each one
    // arrives while the wait for the one before is still open.
    for (double value : { 0.2, 3.0, 7.0, 9.0 }) {
        slider->setValue(value);
        screen->sliderMagMoveEnd(*slider);
        settle(0.3);
    }
    slider->setValue(0.2);
    screen->sliderMagMoveEnd(*slider);
    EXPECT_EQ(cfg()->getPressureAlertHours(), 0);
    EXPECT_EQ(screen->m_plblSliderValue()->text(), "Notify when changes in pressure of air detected right now");
    // Counted from the first movement, about 1.2 + 1.9 = 3.1 s have passed here. A wait that did
    // not restart with each movement would have ended already, so status 0 proves the restart. The
    // next 0.2 s bring the time since the last movement to 2.1 s, just past the limit.
    settle(1.9);
    EXPECT_EQ(screen->m_esStatus(), 0) << "nothing sent before 2 s after the last movement";
    settle(0.2);
    ASSERT_TRUE(pumpUntil([&] { return screen->m_esStatus() == 3; }, 20));
    EXPECT_EQ(forecastRequestCount(), 1u);

    // A stored 30 lies beyond the slider's end: the slider stops at 24, but the label still shows
    // the stored number.
    cfg()->setPressureAlertHours(30);
    screen->updateSettings(true);
    EXPECT_EQ(slider->value(), 24);
    EXPECT_EQ(screen->m_plblSliderValue()->text(), "Notify when pressure of air will change in next 30 hours");
}

TEST_F(PushScreensTest, FollowMeWarningsShowAndClearForAnotherLocation)
{
    zx::Application::shared().setBackgroundRefreshStatus(zx::BackgroundRefreshStatus::Denied);
    auto screen = std::make_shared<pushWeatherVC>();
    show(screen);
    screen->selectedLocation(guid(1));
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "Here ➣");
    std::string warning = screen->m_PushBackground()->text();
    // Only the start and the line break are checked, because the location half depends on a status
    // this test does not set.
    EXPECT_EQ(warning.rfind("Background fetch for this app", 0), 0u) << warning;
    EXPECT_NE(warning.find('\n'), std::string::npos);
    EXPECT_EQ(screen->m_PushBackground()->textColor(), zx::Color(1.0, 0.502, 0, 1));
    EXPECT_FALSE(screen->m_btnBackground()->isHidden());

    screen->selectedLocation(guid(0));
    EXPECT_EQ(screen->m_PushBackground()->text(), pushWeatherVC::defaultBackgroundMessage());
    EXPECT_EQ(screen->m_PushBackground()->textColor(), zx::Color(1, 1, 1));
    EXPECT_TRUE(screen->m_btnBackground()->isHidden());
    screen->showBackground();
    // Either nothing was opened or the app's settings were. The empty test also has to come first,
    // as back() on an empty vector is undefined.
    EXPECT_TRUE(openedURLs.empty() || openedURLs.back() == "app-settings:");
}

TEST_F(PushScreensTest, TheLocationButtonTogglesTheListPopover)
{
    auto screen = std::make_shared<pushWeatherVC>();
    show(screen);
    screen->showLocationsPopover();
    settle();
    auto* popover = screen->popoverController();
    ASSERT_TRUE(popover);
    auto* list = dynamic_cast<LocationsVC*>(popover->contentViewController().get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->ListType(), 6);
    // The three locations plus the leading "(None)" row make four, and row 0 is preselected
    // because no alert location is stored.
    EXPECT_EQ(list->getNumberOfRows(), 4);
    EXPECT_EQ(list->preselectedRow(), 0);
    host.writePNG(pngPath("pushWeatherVC-popover.png"));
    screen->showLocationsPopover();
    settle();
    // The screen is asked again, since the popover and list pointers taken above may no longer be
    // valid once the popover has closed.
    EXPECT_FALSE(screen->popoverController());
}

TEST_F(PushScreensTest, TheLocationListTypes)
{
    struct Case {
        int type;
        int rows;
        const char* first;
    };
    // Types 0 and 1 list just the three locations. The others put one extra row in front, "(Auto)"
    // for 4 and 5 and "(None)" for 2, 3 and 6, which makes four rows.
    const Case cases[] = { { 0, 3, "New York" }, { 1, 3, "New York" }, { 2, 4, "(None)" }, { 3, 4, "(None)" },
        { 4, 4, "(Auto)" }, { 5, 4, "(Auto)" }, { 6, 4, "(None)" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        LocationsVC list(nullptr);
        list.setListType(c.type);
        EXPECT_EQ(list.getNumberOfRows(), c.rows);
        auto table = zx::TableView::create(zx::Rect(0, 0, 300, 300));
        EXPECT_EQ(list.cellForRowAtIndexPath(*table, zx::IndexPath(0, 0))->textLabel()->text(), c.first);
        double width = c.type <= 1 ? 300 : 250;
        EXPECT_EQ(list.preferredContentSize().width, width);
        // Three rows give 45 x 3 + 20 = 155 and four rows give 200.
        EXPECT_EQ(list.preferredContentSize().height, 45.0 * c.rows + 20);
    }
}

TEST_F(PushScreensTest, TheWatchFlagMovesAndTheAutoRowClearsIt)
{
    auto screen = std::make_shared<watchVC>();
    show(screen);
    EXPECT_EQ(screen->title(), "Apple Watch");
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "(Auto)");
    EXPECT_EQ(screen->m_plblAlertInfo()->text(), "Select a city for Apple Watch app");
    screen->selectedLocation(guid(0));
    EXPECT_EQ(cfg()->getLocationWithWatch(), "USNY0996");
    screen->selectedLocation(guid(2));
    EXPECT_EQ(cfg()->getLocationWithWatch(), "100012345");
    // The flag is kept on each location, so moving the choice to Berlin must also clear it on New
    // York.
    EXPECT_FALSE(cfg()->getLocation(0)->m_blWatch());
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "Berlin");
    screen->selectedLocation(std::nullopt);
    EXPECT_FALSE(cfg()->getLocationWithWatch());
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "(Auto)");
}

TEST_F(PushScreensTest, OnAPadTheWatchLocationCannotBeChosen)
{
    useDevice(zx::DeviceProfile::ScreenClass::Pad9_7);
    auto screen = std::make_shared<watchVC>();
    show(screen);
    EXPECT_EQ(screen->m_plblAlertInfo()->text(), "Apple Watch settings are available only for iPhone");
    EXPECT_FALSE(screen->m_pbtnLocations()->isUserInteractionEnabled());
    EXPECT_FALSE(screen->m_pbtnLocations()->isEnabled()) << "greyed out by its disabled look, not faded";
    EXPECT_EQ(screen->m_pbtnLocations()->alpha(), 1.0);
}

TEST_F(PushScreensTest, ReportAndQuestionLinksEscapeTheirValuesOverHttps)
{
    const std::string site = "https://www.zephyrixclock.localhost";
    EXPECT_EQ(watchVC::reportURL(), site + "/contactus.aspx?model=iosalert");
    // The token holds characters with a meaning of their own in a query: "+", "/", "=", a space
    // and "&" must come out as %2B, %2F, %3D, %20 and %26. Having a token also changes the model
    // from iosalert to iospush.
    cfg()->setPushToken(std::string("ab+c/d== &x"));
    EXPECT_EQ(watchVC::reportURL(), site + "/contactus.aspx?model=iospush&token=ab%2Bc%2Fd%3D%3D%20%26x")
        << "no \"loc\" without a watch location";
    cfg()->setWatchForLocation(1, true);
    std::string report = watchVC::reportURL();
    EXPECT_EQ(report,
        site + "/contactus.aspx?model=iospush&token=ab%2Bc%2Fd%3D%3D%20%26x&loc=Current%20location%20Intellicast");
    for (char c : report)
        EXPECT_TRUE(
            std::isalnum(static_cast<unsigned char>(c)) || std::string(":/.?=&%-_~").find(c) != std::string::npos)
            << "not valid in a URL: " << c;

    EXPECT_EQ(watchVC::faqURL(), site + "/zxfaq.aspx?model=ios&locale=1033&alert=1");
    useLanguage({ "ru", "ru_RU" });
    EXPECT_EQ(watchVC::faqURL(), site + "/zxfaq.aspx?model=ios&locale=1049&alert=1");

    auto screen = std::make_shared<watchVC>();
    show(screen);
    screen->clickReport();
    ASSERT_FALSE(openedURLs.empty());
    // The expected link was built before the switch to Russian, so this also shows that the report
    // link does not change with the language, unlike the FAQ link.
    EXPECT_EQ(openedURLs.back(), report);

    // A site stored with plain http is still opened over https, and its trailing slash is not
    // doubled when a page name follows.
    cfg()->setTextSetting(Setting::MakerSite, std::string("http://plain.localhost/"));
    EXPECT_EQ(MakerWebPages::homeURL(), "https://plain.localhost/");
    EXPECT_EQ(MakerWebPages::contactURL("ios", std::nullopt), "https://plain.localhost/contactus.aspx?model=ios");
}

} // namespace
