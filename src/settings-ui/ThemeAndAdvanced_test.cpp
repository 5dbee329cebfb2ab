/*
 * Tests the theme picker with its items and preview, the place-name source list, the proxy screen
 * and the page of more apps. The fixture removes the stored settings these screens use, so a test
 * starts from the defaults and then stores what it needs. The screens are driven through their own
 * handlers, and the outcome is read from the settings store, from the views and from the reports
 * that reach the preferences delegate. The proxy tests also run against a local service, whose
 * recorded requests show what was sent and whose hosts can be told to fail.
 */
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/NightPopoverVC.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/UIMultiSegmentedControl.h"
#include "settings-ui/UIPreviewControl.h"
#include "settings-ui/UIThemeItem.h"
#include "settings-ui/UIThemeItemDelegate.h"
#include "settings-ui/advOptionsGEO.h"
#include "settings-ui/advOptionsProxy.h"
#include "settings-ui/mapSettingsVC.h"
#include "settings-ui/moreAppsVC.h"

#include "platform/runtime/AppContext.h"
#include "platform/ui/LayoutLoader.h"

#include "controls/KVPopoverController.h"
#include "feeds/weatherService.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"

#include <chrono>

using namespace settings_ui_test;

namespace {

// Notes the item's theme number and the picture's tag rather than the objects, so the lists can be
// compared after the views are gone.
class RecordingThemeDelegate : public UIThemeItemDelegate {
public:
    void valueChanged(UIThemeItem& item) override { changed.push_back(item.m_ect()); }
    void previewTapped(zx::View& picture) override { tapped.push_back(picture.tag()); }
    std::vector<int> changed;
    std::vector<int> tapped;
};

class ThemeAndAdvancedTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        SettingsScreens::registerAll();
        // The store is shared between tests. The settings are removed rather than set to 0,
        // because several tests check what a screen does when nothing is stored.
        for (Setting setting :
            { Setting::ColorTheme, Setting::ColorScheme, Setting::ThemeNightMode, Setting::FullScreen,
                Setting::AnimationMode, Setting::GeoServicesType, Setting::ProxyUsername, Setting::ProxyPassword })
            cfg()->removeSetting(setting);
        // The theme for a time of day is kept once per slot, under the slot's number as text, so
        // the two slots are removed one by one: "2" is the day and "4" the night.
        for (const char* slot : { "2", "4" })
            cfg()->removeSetting(Setting::ColorThemeForTime, slot);
    }

    static std::shared_ptr<cfgService> cfg() { return cfgService::sharedCfgService(); }

    // Sends the event a finger would cause, so the action that the item itself attached to the
    // button is what runs.
    static void tap(zx::Button* button) { button->sendActionsForControlEvents(zx::ControlEventTouchUpInside); }
};

// ---- Theme item and preview ---------------------------------------------------------------------------------

TEST_F(ThemeAndAdvancedTest, ThemeItemsLightTheSlotsTheyHoldAndTakeASlotFromItsHolder)
{
    cfg()->setThemeNightMode(1);
    // The slot comes first and the theme second, which equal numbers hide here: theme 2 takes the
    // day slot 2, and theme 4 takes the night slot 4.
    cfg()->setTimeForColorTheme(2, 2);
    cfg()->setTimeForColorTheme(4, 4);
    RecordingThemeDelegate delegate;
    auto bubble = UIThemeItem::create(zx::Rect(0, 0, 100, 200), 2);
    auto grey = UIThemeItem::create(zx::Rect(0, 0, 100, 200), 4);
    auto clear = UIThemeItem::create(zx::Rect(0, 0, 100, 200), 8);
    bubble->setDelegate(&delegate);
    struct Expect {
        UIThemeItem* item;
        int lit;
    };
    // The segments have their own bits, half the slots' numbers: 1 for the sun (slot 2) and 2 for
    // the moon (slot 4). Asking with 3 covers both, so bubble answers 1, grey 2, and clear, which
    // holds no slot, 0.
    for (auto [item, lit] : { Expect { bubble.get(), 1 }, Expect { grey.get(), 2 }, Expect { clear.get(), 0 } }) {
        EXPECT_EQ(item->m_psegControl()->isSegmentSelected(3), lit) << item->m_ect();
        EXPECT_FALSE(item->m_psegControl()->isHidden());
        // A lit segment's picture is opaque and an unlit one is dimmed to 0.3. For grey, lit is 2,
        // so the sun is at 0.3 and the moon at 1.0.
        EXPECT_DOUBLE_EQ(item->m_psegControl()->image1()->alpha(), lit & 1 ? 1.0 : 0.3);
        EXPECT_DOUBLE_EQ(item->m_psegControl()->image2()->alpha(), lit & 2 ? 1.0 : 0.3);
    }
    // The control is a strip 30 points high at the foot of the item: 200 - 30 puts its top at 170.
    EXPECT_DOUBLE_EQ(bubble->m_psegControl()->frame().size.height, 30);
    EXPECT_DOUBLE_EQ(bubble->m_psegControl()->frame().origin.y, 170);

    // The lit sun changes nothing and tells nobody.
    tap(bubble->m_psegControl()->button1());
    EXPECT_TRUE(delegate.changed.empty());
    // The moon gives the bubble theme both slots and takes the night from grey.
    tap(bubble->m_psegControl()->button2());
    // The slots add up as bits: 2 for the day plus 4 for the night make 6. A slot holds one theme,
    // so giving the night to theme 2 takes it from theme 4.
    EXPECT_EQ(cfg()->getTimeForColorTheme(2), 6);
    EXPECT_EQ(cfg()->getColorThemeForTime(4), 2);
    EXPECT_EQ(delegate.changed, std::vector<int> { 2 });
    // An item shows the slots as they were when it last loaded. Grey lost its night through
    // another item, so it is loaded again before its segments are read.
    grey->Load();
    EXPECT_EQ(grey->m_psegControl()->isSegmentSelected(3), 0);

    // Without the night mode there are no slots to hand out, and the control is hidden the next
    // time the item loads.
    cfg()->setThemeNightMode(0);
    clear->Load();
    EXPECT_TRUE(clear->m_psegControl()->isHidden());

    // An item without a picture shows a plain grey ground instead.
    clear->setImage(nullptr);
    EXPECT_EQ(clear->m_pImageView()->backgroundColor(), std::optional(zx::Color(0.33, 0.33, 0.33)));
}

TEST_F(ThemeAndAdvancedTest, ThePreviewShowsTheSlotsPicturesAndReportsTaps)
{
    // Slot 2, the day, gets theme 16; the night slot stays empty from SetUp.
    cfg()->setTimeForColorTheme(2, 16);
    RecordingThemeDelegate delegate;
    auto preview = UIPreviewControl::create(zx::Rect(0, 0, 375, 100));
    preview->setDelegate(&delegate);
    preview->Load();
    EXPECT_EQ(UIPreviewControl::imageNameForSlot(2), cfg()->getThemeImage(16));
    EXPECT_EQ(UIPreviewControl::imageNameForSlot(4), cfg()->getThemeImage(-1)) << "an empty slot: the base picture";
    EXPECT_TRUE(preview->m_pImageDay()->image());
    // A picture's width is twice the preview's height times the ratio. The pair stands around the
    // middle, 187.5, with 5 points on each side: the day's picture ends at 182.5 and the night's
    // begins at 192.5.
    double picture = 2 * 100 * UIPreviewControl::kPictureRatio;
    EXPECT_DOUBLE_EQ(preview->m_pImageDay()->frame().origin.x, 375 / 2.0 - picture - 5);
    EXPECT_DOUBLE_EQ(preview->m_pImageNight()->frame().origin.x, 375 / 2.0 + 5);
    preview->tappedImage(preview->m_pImageNight());
    // The report carries the picture's own tag, which is 2 for the night picture; it is not the
    // slot's number, 4.
    EXPECT_EQ(delegate.tapped, std::vector<int> { 2 });
}

// ---- Theme screen -------------------------------------------------------------------------------------------

TEST_F(ThemeAndAdvancedTest, TheCarouselStartsAtTheEffectiveTheme)
{
    // A theme without a place in the carousel and an index past its end both answer -1. The
    // carousel has seven items, so 7 is the first index outside it.
    EXPECT_EQ(mapSettingsVC::getIndexForTheme(99), -1);
    EXPECT_EQ(mapSettingsVC::getThemeForIndex(7), -1);
    EXPECT_EQ(mapSettingsVC::getPreviewName(2), "podl_bubble5");
    EXPECT_FALSE(mapSettingsVC::getPreviewName(3));

    auto screen = std::make_shared<mapSettingsVC>();
    show(screen);
    EXPECT_EQ(screen->title(), "User interface");
    // Index and theme number are different things: theme 0 stands at index 1, and theme 16,
    // further down, at index 3.
    EXPECT_EQ(screen->m_pCarousel()->currentItemIndex(), 1) << "nothing stored: theme 0, \"ch\"";
    EXPECT_EQ(screen->m_pCarousel()->numberOfItems(), 7);
    // With the night mode off, the preview of the two slots and the button for the night's hours
    // have nothing to show.
    EXPECT_TRUE(screen->m_pPreview()->isHidden());
    EXPECT_TRUE(screen->m_pbtnNight()->isHidden());
    EXPECT_TRUE(screen->m_pswWhiteColorScheme()->isHidden());
    EXPECT_FALSE(screen->isChanged());

    // The stored theme is changed first and a second screen made afterwards, as the carousel's
    // start is taken from the store when a screen is built.
    cfg()->setColorTheme(16);
    auto second = std::make_shared<mapSettingsVC>();
    show(second);
    EXPECT_EQ(second->m_pCarousel()->currentItemIndex(), 3);
}

// The screen is made at its layout file's size and then grows to the
// device's; its theme pictures grow with the carousel, so a pad shows them
// as tall as the space they have rather than small in its middle.
TEST_F(ThemeAndAdvancedTest, TheThemePicturesAreAsTallAsTheCarouselOnEveryScreen)
{
    for (auto screenClass : { zx::DeviceProfile::ScreenClass::Phone4, zx::DeviceProfile::ScreenClass::Pad12_9 }) {
        // The device has to be chosen before the screen is made, because the layout and its sizes
        // depend on it.
        useDevice(screenClass);
        SCOPED_TRACE(zx::DeviceProfile::current().name());
        auto screen = std::make_shared<mapSettingsVC>();
        show(screen);
        zx::Carousel& carousel = *screen->m_pCarousel();
        double height = carousel.frame().height();
        EXPECT_GT(height, screen->view()->bounds().height() / 2) << "the carousel takes most of the screen";
        for (int i = 0; i < carousel.numberOfItems(); ++i) {
            zx::View* item = carousel.itemViewAtIndex(i);
            ASSERT_TRUE(item) << i;
            // Height and width are both checked: the width follows from the carousel's height
            // through the fixed picture ratio, so a picture that grew in one direction alone would
            // fail.
            EXPECT_NEAR(item->bounds().height(), height, 0.5) << "item " << i;
            EXPECT_NEAR(item->bounds().width(), height * UIPreviewControl::kPictureRatio, 0.5) << "item " << i;
        }
    }
}

// A pad lays the screen out from its own layout: the theme pictures stand in
// a carousel of about half the screen with the switches right under it,
// rather than one picture as tall as the whole pad over switches at its foot.
TEST_F(ThemeAndAdvancedTest, OnAPadTheCarouselLeavesTheSwitchesUnderIt)
{
    for (auto screenClass : { zx::DeviceProfile::ScreenClass::Pad9_7, zx::DeviceProfile::ScreenClass::Pad12_9 }) {
        useDevice(screenClass);
        SCOPED_TRACE(zx::DeviceProfile::current().name());
        auto screen = std::make_shared<mapSettingsVC>();
        show(screen);
        double height = screen->view()->bounds().height();
        zx::Rect carousel = screen->m_pCarousel()->frame();
        // The test above wants more than half of the screen on the 12.9 pad, so there the carousel
        // must lie between 0.5 and 0.6 of the height: between 500 and 600 points on a screen 1000
        // high.
        EXPECT_LT(carousel.height(), height * 0.6);
        EXPECT_GT(carousel.height(), height / 3);
        ASSERT_TRUE(screen->m_pswNightSwitch());
        // The distance from the carousel's lower edge to the switch's upper edge. A negative value
        // would mean that the two overlap.
        double gap = screen->m_pswNightSwitch()->frame().minY() - carousel.maxY();
        EXPECT_GE(gap, 0);
        EXPECT_LE(gap, 10) << "the night switch stands right under the pictures";
    }
}

TEST_F(ThemeAndAdvancedTest, OKWithANewThemeRestartsOnceAndLeavingAfterwardsDoesNotAgain)
{
    auto screen = std::make_shared<mapSettingsVC>();
    screen->setDelegate(&preferences);
    // The screen is pushed on top of another one, so that there is something to go back to when it
    // is popped below.
    auto opener = std::make_shared<zx::ViewController>();
    auto navigation = show(opener);
    navigation->pushViewController(screen, false);
    settle();
    // Index 2 holds theme 2, as the stored value below shows. Moving the carousel is enough to
    // mark the screen as changed, while the theme is stored by done().
    screen->m_pCarousel()->setCurrentItemIndex(2);
    EXPECT_TRUE(screen->isChanged());
    screen->done();
    EXPECT_EQ(cfg()->getColorTheme(), 2);
    EXPECT_EQ(cfg()->getColorScheme(), 1);
    EXPECT_EQ(cfg()->getColorThemeForTime(2), 2) << "both slots were empty: the theme takes them";
    EXPECT_EQ(cfg()->getColorThemeForTime(4), 2);
    // Leaving the screen is a second way to report a change. As done() has already reported this
    // one, the list must still hold a single "restart".
    navigation->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(preferences.reports, std::vector<std::string> { "restart" });
}

TEST_F(ThemeAndAdvancedTest, SwitchesAreStoredAtOnceAndOnlyTheLookAsksForARestart)
{
    auto screen = std::make_shared<mapSettingsVC>();
    screen->setDelegate(&preferences);
    show(screen);
    zx::Rect before = screen->getCarouselRect();
    // The test sets the switch and then calls its handler itself, in the order a user's tap would
    // cause.
    screen->m_pswNightSwitch()->setOn(true);
    screen->switchNightValueChanged();
    EXPECT_EQ(cfg()->getThemeNightMode(), 1);
    EXPECT_FALSE(screen->m_pPreview()->isHidden());
    EXPECT_FALSE(screen->m_pbtnNight()->isHidden());
    // getCarouselRect() answers the new size at once: the carousel gives up exactly the height
    // that the preview needs.
    EXPECT_DOUBLE_EQ(before.size.height - screen->getCarouselRect().size.height, mapSettingsVC::previewAllowance());
    // The carousel's frame reaches the new rectangle after a while, so it is compared after the
    // wait and not before.
    settle(1.2);
    EXPECT_EQ(screen->m_pCarousel()->frame(), screen->getCarouselRect());

    screen->m_pswAniSwitch()->setOn(false);
    screen->switchAniValueChanged();
    EXPECT_EQ(cfg()->getAnimationMode(), 0);
    // The theme is untouched and the switches are already stored, so OK reports "finish" and not
    // "restart".
    screen->done();
    EXPECT_EQ(preferences.reports, std::vector<std::string> { "finish" });

    // The night popover stores its period only when closed by a tap outside it.
    screen->nightPopover();
    ASSERT_TRUE(screen->popoverController());
    double start = cfg()->getNightTimeBegin();
    // The same call opens the popover and closes it again. Closed this way it leaves the stored
    // period alone, which the comparison with start shows.
    screen->nightPopover();
    settle(0.3);
    EXPECT_FALSE(screen->popoverController());
    EXPECT_EQ(cfg()->getNightTimeBegin(), start);
    screen->nightPopover();
    auto* popover = screen->popoverController();
    ASSERT_TRUE(popover);
    // The question put to the delegate when a tap falls outside the popover. Answering it is what
    // stores the period, so the store must agree with the popover's times right after the call.
    EXPECT_TRUE(screen->popoverControllerShouldDismissPopover(*popover));
    auto night = std::dynamic_pointer_cast<NightPopoverVC>(popover->contentViewController());
    EXPECT_EQ(cfg()->getNightTimeBegin(), night->getStartTime());
    // The screen counts as changed when the popover's start differs from the stored one; if both
    // were equal beforehand, there is nothing to report.
    EXPECT_TRUE(screen->isChanged() || night->getStartTime() == start);
}

TEST_F(ThemeAndAdvancedTest, OnAnXClassPhoneFullScreenIsShownOnAndFixed)
{
    // Set before the screen is made, which reads the device while it sets up its switches.
    useDevice(zx::DeviceProfile::ScreenClass::PhoneX);
    auto screen = std::make_shared<mapSettingsVC>();
    show(screen);
    EXPECT_TRUE(screen->m_pswFullscreenSwitch()->isOn());
    EXPECT_FALSE(screen->m_pswFullscreenSwitch()->isEnabled());
}

// ---- Place names --------------------------------------------------------------------------------------------

TEST_F(ThemeAndAdvancedTest, ThePlaceNameSourceRows)
{
    auto screen = std::make_shared<advOptionsGEO>();
    show(screen);
    auto* table = screen->m_tableView();
    // Asks the screen for fresh cells each time, so the answer follows the stored setting.
    // Collecting the rows in a list also catches two check marks at once.
    auto checked = [&] {
        std::vector<int> rows;
        for (int row = 0; row < 3; ++row) {
            if (screen->cellForRowAtIndexPath(*table, zx::IndexPath(0, row))->accessoryType()
                == zx::TableViewCellAccessoryType::Checkmark)
                rows.push_back(row);
        }
        return rows;
    };
    // With nothing stored the first row is the chosen one.
    EXPECT_EQ(checked(), std::vector<int> { 0 });
    EXPECT_EQ(screen->m_pHead()->text(), "Get names using:");
    screen->didSelectRowAtIndexPath(*table, zx::IndexPath(0, 2));
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::GeoServicesType)), "gn");
    EXPECT_EQ(checked(), std::vector<int> { 2 });
    screen->didSelectRowAtIndexPath(*table, zx::IndexPath(0, 1));
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::GeoServicesType)), "ap");
    // A stored value that belongs to none of the three rows leaves the list without a check mark,
    // rather than falling back to the first row.
    cfg()->setTextSetting(Setting::GeoServicesType, std::string("pr"));
    EXPECT_TRUE(checked().empty());
    screen->didSelectRowAtIndexPath(*table, zx::IndexPath(0, 0));
    // The first row stands for the default: choosing it removes the setting instead of storing a
    // code of its own.
    EXPECT_FALSE(cfg()->textForKey(SettingsTable::key(Setting::GeoServicesType)).has_value());
}

// ---- Proxy --------------------------------------------------------------------------------------------------

class ProxyTest : public ThemeAndAdvancedTest {
protected:
    // Runs the test with the fields' values and answers the result's message.
    std::string runTest(advOptionsProxy& screen, const std::string& user, const std::string& password)
    {
        screen.m_puser()->setText(user);
        screen.m_ppass()->setText(password);
        // Forgets earlier requests, so that those counted after the run belong to this test alone.
        service.clearRequests();
        screen.testClick();
        // The progress dialog is there as soon as testClick() returns; the request itself follows
        // later.
        EXPECT_TRUE(screen.progressAlert());
        // The test starts once the dialog is on screen.
        settle(0.5);
        // Waits for both, the result's alert and the end of the test, because the checks after it
        // need the screen at rest.
        EXPECT_TRUE(pumpUntil([&] { return screen.resultAlert() && !screen.isTesting(); }, 30));
        EXPECT_FALSE(screen.progressAlert());
        // A failed expectation does not stop the helper, so a missing alert has to be caught here
        // before it is used.
        if (!screen.resultAlert())
            return {};
        EXPECT_EQ(screen.resultAlert()->title(), "Proxy:");
        std::string message = screen.resultAlert()->message();
        // Closed without animation, so that the next run on the same screen waits for an alert of
        // its own.
        screen.resultAlert()->dismissWithClickedButtonIndex(0, false);
        return message;
    }
};

TEST_F(ProxyTest, TheTestStoresTheFieldsAndReportsSuccessOrFailureWithoutSendingThePassword)
{
    auto screen = std::make_shared<advOptionsProxy>();
    screen->setDelegate(&preferences);
    show(screen);
    EXPECT_TRUE(screen->m_ppass()->isSecureTextEntry());
    EXPECT_EQ(runTest(*screen, "walker", "s3cret-Pass"), advOptionsProxy::kSuccess);
    // The fields are stored when the test starts, without OK having been pressed.
    EXPECT_EQ(cfg()->getProxyUsername(), "walker");
    EXPECT_EQ(cfg()->getProxyPassword(), "s3cret-Pass");
    ASSERT_GE(service.requestCount(), 1u);
    // The test is an ordinary place-name query for a fixed position, with the coordinate written
    // to six decimals.
    auto request = service.requests()[0];
    EXPECT_EQ(request.parameter("url"), "locfind");
    EXPECT_EQ(request.parameter("lat"), "59.560000");
    // Looks through all requests of the run, not just the first, and searches for a part of the
    // password, in the address as well as in each header's value.
    for (const auto& sent : service.requests()) {
        EXPECT_FALSE(sent.hasHeader("Authorization"));
        EXPECT_EQ(sent.target.find("s3cret"), std::string::npos);
        for (const auto& [name, value] : sent.headers)
            EXPECT_EQ(value.find("s3cret"), std::string::npos) << name;
    }

    // All three hosts have to refuse: a single one that answered would let the test succeed after
    // moving on to it.
    for (const char* host : { "svc1.localhost", "svc5.localhost", "svc3.localhost" })
        service.fail(host, zx::SampleFailure::Refuse);
    EXPECT_EQ(runTest(*screen, "walker", "other"), advOptionsProxy::kFailure);
    EXPECT_EQ(cfg()->getProxyPassword(), "other") << "a failed test keeps what it stored";
    // Lets the hosts answer again; the OK button below stores the field without running a test.
    service.clearBehaviours();

    screen->m_ppass()->setText("on-ok");
    screen->done();
    EXPECT_EQ(cfg()->getProxyPassword(), "on-ok");
    EXPECT_EQ(preferences.reports, std::vector<std::string> { "finish" });
}

// Closing the screen while its test waits for the service ends the test
// there: the request is cancelled rather than waited out, no other host is
// tried, and nothing comes back for the screen that went.
TEST_F(ProxyTest, ClosingTheScreenDuringTheTestCancelsIt)
{
    // The deadlines are put well beyond the 30 seconds allowed below, so a close that waited for
    // the request would be noticed. The scope restores the former hooks when the test ends.
    zx::AppContext::Scope deadlines(zx::AppContext::amended<weatherService::Hooks>([](weatherService::Hooks& hooks) {
        hooks.timeouts = { 60, 75 };
    }));
    // A host that stays silent keeps the request open. A refusal would end the test before the
    // screen could be closed.
    for (const char* host : { "svc1.localhost", "svc5.localhost", "svc3.localhost" })
        service.fail(host, zx::SampleFailure::NoAnswer);
    auto screen = std::make_shared<advOptionsProxy>();
    screen->setDelegate(&preferences);
    show(screen);
    service.clearRequests();
    screen->testClick();
    settle(0.5);
    // A request has to be on its way before the screen is closed, or there would be nothing to
    // cancel.
    ASSERT_TRUE(pumpUntil([&] { return service.requestCount() > 0; }, 10));
    ASSERT_TRUE(screen->isTesting());

    // Weak pointers, so that the test itself keeps neither the screen nor its dialog alive.
    std::weak_ptr<advOptionsProxy> watch = screen;
    std::weak_ptr<zx::View> progress = screen->progressAlert()->shared_from_this();
    auto closed = std::chrono::steady_clock::now();
    window->setRootViewController(nullptr);
    // The window has let go of the screen already, so this gives up the last reference and the
    // screen is destroyed inside the call. The clock was started before both steps, so the time
    // measured includes any waiting in the destructor.
    screen.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(30)) << "the request was waited out";
    settle();
    auto dialog = std::dynamic_pointer_cast<zx::AlertView>(progress.lock());
    // Passes when the dialog is gone altogether and also when something still holds it but it is
    // no longer on screen.
    EXPECT_FALSE(dialog && dialog->isVisible()) << "the progress dialog went with the screen";
    // Counted after settling: a test that went on to the next host would have made a second
    // request.
    EXPECT_EQ(service.requestCount(), 1u);
    service.clearBehaviours();
}

// ---- More apps ----------------------------------------------------------------------------------------------

TEST_F(ThemeAndAdvancedTest, MoreAppsShowsOurPageInItsWebView)
{
    auto screen = std::make_shared<moreAppsVC>();
    show(screen);
    EXPECT_EQ(screen->title(), "More apps by Tessaly");
    ASSERT_NE(screen->m_pWebView(), nullptr);
    // Compares the beginning of the address alone, as what follows "hw=" is left open. English
    // gives the locale 1033.
    EXPECT_EQ(screen->m_pWebView()->url().rfind(
                  "https://www.zephyrixclock.localhost/moreapps.aspx?@model=ios&apptype=32&locale=1033&hw=", 0),
        0u)
        << screen->m_pWebView()->url();
    EXPECT_TRUE(openedURLs.empty()) << "the page stays in the application";
    // No delegate was set on this screen, so the call must neither fail nor reach the preferences
    // object.
    screen->done();
    EXPECT_TRUE(preferences.reports.empty()) << "without a delegate OK does nothing";
}

// The title is in the interface language around the maker's name, which
// stands as it is in every language.
TEST_F(ThemeAndAdvancedTest, MoreAppsTitleIsTranslatedAroundTheMakersName)
{
    struct Case {
        Language language;
        const char* title;
    };
    const Case cases[] = {
        { { "en", "en_US" }, "More apps by Tessaly" },
        { { "ru", "ru_RU" }, "Другие приложения Tessaly" },
        { { "ja", "ja_JP" }, "Tessaly のその他のアプリ" },
        { { "ar", "ar_EG" }, "تطبيقات أخرى من Tessaly" },
    };
    for (const Case& c : cases) {
        // The language is switched before the screen is made, and each case gets a screen of its
        // own, so no title is carried over from the case before.
        useLanguage(c.language);
        auto screen = std::make_shared<moreAppsVC>();
        show(screen);
        EXPECT_EQ(screen->title(), c.title) << c.language.code;
    }
}

} // namespace
