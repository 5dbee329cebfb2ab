/*
 * Runs the widget settings screen in a test window against the real settings service and checks
 * three things after a change: the control, the value in memory and the text in the settings file.
 * The fixture gives each test the same three locations and default values, and open() builds the
 * screen through the registry. Values a test needs at the start must be stored before open(),
 * because the controls are filled when the view loads. Some tests call the delegate methods
 * directly in place of the popover lists; the switches are tapped at their centre.
 */
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/LocationsVC.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/clockModePopover.h"
#include "settings-ui/iconsetPopover.h"
#include "settings-ui/widgetVC.h"

#include "controls/KVPopoverController.h"
#include "settings/TranslatorAdapter.h"

#include "platform/base/Format.h"
#include "platform/foundation/PropertyList.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/views/ScrollView.h"

#include <optional>

using namespace settings_ui_test;

namespace {

class WidgetSettingsTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        // Registration has to come before open(), which asks the registry for the screen by name.
        SettingsScreens::registerAll();
        // The tests count on this order: 0 is an ordinary place, 1 follows the user and 2 has a
        // code made of digits only.
        setLocations(
            { { "USNY0996", "New York" }, { "Current location Intellicast", "Here" }, { "100012345", "Berlin" } });
        // Removing the settings makes them fall back to their defaults, so no value carries over
        // from an earlier test.
        for (Setting setting : { Setting::ClockModeWidget, Setting::WidgetClockScale, Setting::WidgetColorScheme })
            cfg()->removeSetting(setting);
        // The icon set starts at 1, so that the later choice of 2 is a real change.
        cfg()->setIconsetWidget(1);
        cfg()->savePrefs();
    }

    void TearDown() override
    {
        // The changed device facts were put in place after the base set-up, so they are taken away
        // before the base is torn down.
        m_olderSystem.reset();
        SettingsScreenTest::TearDown();
    }
    // Filled only by the test that pretends to run on an older system; empty in the others.
    std::optional<zx::AppContext::Scope> m_olderSystem;

    static std::shared_ptr<cfgService> cfg() { return cfgService::sharedCfgService(); }
    static std::string guid(int index) { return cfg()->getLocation(index)->m_pGUID().value_or(""); }

    std::shared_ptr<widgetVC> open()
    {
        auto screen = std::dynamic_pointer_cast<widgetVC>(SettingsScreenRegistry::makeScreen("widgetVC", &preferences));
        EXPECT_TRUE(screen);
        show(screen);
        return screen;
    }

    // What a fresh store reads from the settings file.
    static std::optional<std::string> saved(const std::string& key)
    {
        // Reading the file itself, and not the service, shows that a change was really saved and
        // not just kept in memory. A missing file, a missing key and a value that is not a string
        // all give nullopt, which fails a comparison with an expected text.
        auto file = zx::PropertyList::readFile(cfg()->prefsFilePath());
        const zx::PlistValue* value = file ? file->find(key) : nullptr;
        if (!value || !value->isString())
            return std::nullopt;
        return value->asString();
    }

    void tapCentre(zx::View& view)
    {
        // The frame is in the superview's coordinates while the tap needs a point in the window,
        // hence the conversion; the null target stands for the window.
        zx::Rect inWindow = view.superview()->convertRectToView(view.frame(), nullptr);
        host.tap(zx::Point(inWindow.midX(), inWindow.midY()));
        // Leaves time for the tap to be handled and the switch to finish moving before the state
        // is checked.
        settle(0.4);
    }
};

TEST_F(WidgetSettingsTest, TheLocationRowReadsAutoUntilOneIsChosenAndTheAutomaticRowClearsTheFlag)
{
    auto screen = open();
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "(Auto)");
    // An identifier in another letter case still finds its location.
    std::string upper = guid(2);
    for (auto& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    screen->selectedLocation(upper);
    EXPECT_EQ(cfg()->getLocationWithWidget(), "100012345");
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "Berlin");
    EXPECT_EQ(screen->m_indicator(), widgetVC::kIndicatorLocation);
    // Choosing New York has to take the flag away from Berlin, since the setter is asked only to
    // set it at index 0.
    screen->selectedLocation(guid(0));
    EXPECT_FALSE(cfg()->getLocation(2)->m_blWidget()) << "one location carries the flag";
    // An unknown identifier must change nothing, so New York, chosen just before, keeps the flag.
    screen->selectedLocation(std::string("no such place"));
    EXPECT_EQ(cfg()->getLocationWithWidget(), "USNY0996");
    screen->selectedLocation(std::nullopt);
    EXPECT_FALSE(cfg()->getLocationWithWidget());
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "(Auto)");
}

TEST_F(WidgetSettingsTest, AFollowMeLocationShowsItsNameAndTheArrow)
{
    // Flagged before the screen opens, so this checks the title set on loading, without any choice
    // being made.
    cfg()->setWidgetForLocation(1, true);
    auto screen = open();
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "Here ➣");
}

TEST_F(WidgetSettingsTest, EachRowButtonTogglesItsPopoverAndAChoiceIsSavedAtOnce)
{
    auto screen = open();
    // Pairs the method behind a button with a check of the list it should show. The lambdas
    // capture nothing, so they convert to plain function pointers.
    struct Row {
        void (widgetVC::*open)();
        bool (*isContent)(zx::ViewController*);
    };
    const Row rows[] = {
        { &widgetVC::soundPopover,
            [](zx::ViewController* c) { return dynamic_cast<clockModePopover*>(c) != nullptr; } },
        { &widgetVC::iconsetPopover,
            [](zx::ViewController* c) { return dynamic_cast<iconsetPopover*>(c) != nullptr; } },
        { &widgetVC::showLocationsPopover,
            [](zx::ViewController* c) { return dynamic_cast<LocationsVC*>(c) != nullptr; } },
    };
    for (const auto& row : rows) {
        (screen.get()->*row.open)();
        settle(0.4);
        // A fatal check, because the next line goes through the popover's controller.
        ASSERT_TRUE(screen->popoverController());
        EXPECT_TRUE(row.isContent(screen->popoverController()->contentViewController().get()));
        // The same button again closes it and opens nothing.
        (screen.get()->*row.open)();
        settle(0.4);
        EXPECT_FALSE(screen->popoverController());
    }
    screen->soundPopover();
    settle(0.4);
    auto* modes = dynamic_cast<clockModePopover*>(screen->popoverController()->contentViewController().get());
    ASSERT_TRUE(modes);
    EXPECT_TRUE(modes->m_blWidget()) << "the list edits the widget's modes";
    // Stands in for a tap in the list: the list would report the chosen mode through this same
    // delegate method.
    screen->selectedValueType(3);
    settle(0.4);
    EXPECT_FALSE(screen->popoverController());
    EXPECT_EQ(cfg()->getClockModeWidget(), 3);
    // The text in the file is compared with the text in memory, so the test does not depend on how
    // a mode is written.
    EXPECT_EQ(saved(SettingsTable::key(Setting::ClockModeWidget)),
        cfg()->textForKey(SettingsTable::key(Setting::ClockModeWidget)));
    EXPECT_EQ(screen->m_indicator(), widgetVC::kIndicatorClockMode);
    TranslatorAdapter<CTessalyLanguage> adapter(CTessalyLanguage::sharedLanguage());
    EXPECT_EQ(screen->m_pbtnSound()->currentTitle(), cfgService::clockMode2Str(3, &adapter));
    // The choice makes the clock mode row the current one; with no indicator active the button
    // must come back enabled and fully opaque, not at 0.5.
    EXPECT_TRUE(screen->m_pbtnSound()->isEnabled());
    EXPECT_EQ(screen->m_pbtnSound()->alpha(), 1.0);

    screen->iconsetPopover();
    settle(0.4);
    screen->selectedIconset(2);
    settle(0.4);
    EXPECT_FALSE(screen->popoverController());
    EXPECT_EQ(cfg()->getIconsetWidget(), 2);
    EXPECT_EQ(screen->m_pbtnIconset()->currentTitle(), cfgService::iconset2Str(2, &adapter));
}

TEST_F(WidgetSettingsTest, TheSwitchesShowAndSaveTheSizeAndTheDarkBackground)
{
    // The dark background is stored as on while the size is left at its default, so the two
    // switches start in opposite states and a mix-up between them would show.
    cfg()->setWidgetColorScheme(1);
    auto screen = open();
    EXPECT_FALSE(screen->m_pswMini()->isOn());
    EXPECT_TRUE(screen->m_pswColor()->isOn());
    tapCentre(*screen->m_pswMini());
    EXPECT_TRUE(screen->m_pswMini()->isOn());
    EXPECT_EQ(cfg()->getWidgetClockScale(), 1);
    EXPECT_EQ(saved(SettingsTable::key(Setting::WidgetClockScale)), "1");
    tapCentre(*screen->m_pswColor());
    EXPECT_EQ(cfg()->getWidgetColorScheme(), 0);
    EXPECT_EQ(saved(SettingsTable::key(Setting::WidgetColorScheme)), "0");
    // The second tap proves that switching off is saved too, as "0", and does not just remove the
    // setting.
    tapCentre(*screen->m_pswMini());
    EXPECT_EQ(saved(SettingsTable::key(Setting::WidgetClockScale)), "0");
}

TEST_F(WidgetSettingsTest, OnAnOlderSystemTheDarkBackgroundSwitchIsShownButCannotChange)
{
    auto facts = cfgService::screenFacts();
    // Just under the 10.0 from which the dark background can be chosen.
    facts.systemVersion = 9.3;
    // The facts are captured by value in both lambdas, so the hook can still return them after
    // this function's local copy is gone.
    m_olderSystem.emplace(zx::AppContext::amended<DeviceFacts::Hooks>(
        [facts](DeviceFacts::Hooks& hooks) { hooks.screenFacts = [facts] { return facts; }; }));
    // Device facts are cached; without the reset the screen could still see the earlier system
    // version.
    cfgService::resetDeviceCaches();
    auto screen = open();
    // The switch must stay in view, and the size switch beside it must not be disabled along with
    // it.
    EXPECT_FALSE(screen->m_pswColor()->isHidden());
    EXPECT_FALSE(screen->m_pswColor()->isEnabled());
    EXPECT_TRUE(screen->m_pswMini()->isEnabled());
}

TEST_F(WidgetSettingsTest, OpenedForAWidgetItCarriesOKWhichReportsTheScreenDone)
{
    // The plain screen comes first as the counterpart: without the flag there is no button at all.
    auto plain = open();
    EXPECT_FALSE(plain->navigationItem().rightBarButtonItem());
    // Built by hand because open() shows the screen at once, and the flag has to be set before the
    // view loads.
    auto screen = std::make_shared<widgetVC>();
    screen->setDelegate(&preferences);
    screen->setM_blCallFromWidget(true);
    show(screen);
    EXPECT_EQ(screen->title(), "Widget");
    auto ok = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(ok);
    ok->trigger();
    // Exactly one report is expected, and the next check makes sure that it names this screen as
    // its sender.
    ASSERT_EQ(preferences.reports, std::vector<std::string> { "finish" });
    EXPECT_EQ(preferences.senders.back(), screen.get());
}

TEST_F(WidgetSettingsTest, TheLinksOpenOurQuestionAndContactPages)
{
    auto screen = open();
    const std::string site = "https://www.zephyrixclock.localhost";
    screen->clickFAQ();
    screen->clickReport();
    ASSERT_EQ(openedURLs.size(), 2u);
    EXPECT_EQ(openedURLs[0], site + "/zxfaq.aspx?model=ios&locale=1033&alert=1");
    // No push token is set yet, so the address has neither token nor location; the second address
    // below has both.
    EXPECT_EQ(openedURLs[1], site + "/contactus.aspx?model=iosalert");
    // The token holds a slash and a space to test the escaping: "t/k n" must appear as
    // "t%2Fk%20n". The location's code has spaces too, which must become %20.
    cfg()->setPushToken(std::string("t/k n"));
    cfg()->setWidgetForLocation(1, true);
    EXPECT_EQ(widgetVC::reportURL(),
        site + "/contactus.aspx?model=iospush&token=t%2Fk%20n&loc=Current%20location%20Intellicast");
}

TEST_F(WidgetSettingsTest, ItsTextsAreWholeInEveryLanguageOnAPhoneAndAPad)
{
    // Makes the location button carry a name with the arrow, so that the arrow is part of the
    // layout being checked.
    cfg()->setWidgetForLocation(1, true);
    const Device devices[] = { { zx::DeviceProfile::ScreenClass::Phone4, "phone4" },
        { zx::DeviceProfile::ScreenClass::Pad12_9, "pad12_9" } };
    for (const auto& device : devices) {
        for (const auto& language : kLanguages) {
            SCOPED_TRACE(zx::format("%@ %@", device.name, language.code));
            // Device and language are set before the screen is opened, because its texts are
            // translated while it loads.
            useDevice(device.screen);
            useLanguage(language);
            auto screen = open();
            settle(0.3);
            // Leaves one picture for each device and language, so a reported problem can be looked
            // at.
            host.writePNG(pngPath(zx::format("widgetVC-%@-%@.png", device.name, language.code)));
            auto problems = textProblems(screen->view());
            EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
            // Every control lies inside the screen.
            zx::Rect screenRect = screen->view()->bounds();
            for (zx::View* control :
                { static_cast<zx::View*>(screen->m_pbtnReport()), static_cast<zx::View*>(screen->m_pswColor()),
                    static_cast<zx::View*>(screen->m_pbtnLocations()) }) {
                // The control may sit inside the scroll view, so its frame is converted to the
                // screen's coordinates first. Only the left and right edges are checked, since the
                // content may reach below the visible part and be scrolled to; half a point is
                // allowed on the right for rounding.
                zx::Rect r = control->superview()->convertRectToView(control->frame(), screen->view());
                EXPECT_GE(r.origin.x, screenRect.origin.x);
                EXPECT_LE(r.maxX(), screenRect.maxX() + 0.5);
            }
            // Takes the screen out of the window before the next device or language is set up.
            window->setRootViewController(nullptr);
        }
    }
}

} // namespace
