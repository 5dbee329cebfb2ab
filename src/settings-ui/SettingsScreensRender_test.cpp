/*
 * Renders the settings screens and popovers offscreen in several languages and on several devices,
 * then measures the texts they show. A test picks a device and language, builds the content
 * through the registry or directly, shows it in a window, lets it settle, saves a picture and
 * collects problems as lines of text. An empty list means success, so a failure prints what was
 * wrong. The shared fixture registers the screens and prepares locations with alerts. Later tests
 * look at navigation bar titles, at English texts left in other languages and at right-to-left
 * order in the locations popover.
 */
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/LocationSettingsViewController.h"
#include "settings-ui/LocationsVC.h"
#include "settings-ui/NightPopoverVC.h"
#include "settings-ui/PushValueTypeVC.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/clockModePopover.h"

#include "controls/KVPopoverController.h"

#include "settings-ui/myCellPopOver.h"
#include "settings-ui/privacyPolicyVC.h"

#include "platform/base/Format.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

using namespace settings_ui_test;
using SC = zx::DeviceProfile::ScreenClass;

namespace {

// OptionsViewController has to stay first: the title test starts at the second entry, because it
// uses that screen as the root under the others.
const char* const kScreens[] = { "OptionsViewController", "temperatureUnitsVC", "connectionVC", "advOptionsMenu",
    "advOptionsVC", "advOptionsGUI", "advOptionsLang", "iconsetVC", "pushWeatherVC", "watchVC", "siriVC", "aboutVC" };

// The units, alert, theme, place-name, proxy and more-apps screens.
const char* const kMoreScreens[] = { "unitsMenu", "windUnitsVC", "pressureUnitsVC", "sizeUnitsVC", "alertVC",
    "alertTimeVC", "mapSettingsVC", "advOptionsProxy", "advOptionsGEO", "moreAppsVC", "pushVC", "pushVCAdv" };

// The widget and privacy screens, rendered by their own tests in the other languages.
const char* const kOtherScreens[] = { "widgetVC", "privacyPolicyVC" };

// Tests also pick devices by position: 0 is the smallest phone, 1 the phone4_7 and 3 the pad. A
// new device belongs at the end, or those indexes must change too. The names end up in picture
// files and test names.
const Device kDevices[]
    = { { SC::Phone4, "phone4" }, { SC::Phone4_7, "phone4_7" }, { SC::PhoneX, "phoneX" }, { SC::Pad12_9, "pad12_9" } };

// Adds registered screens and locations with alerts to the common fixture, and offers inspect and
// render to turn a screen name into a list of problems.
class SettingsScreensRenderTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        // The base setup comes first because it resets the settings and leaves a single location;
        // anything set before it would be lost.
        SettingsScreenTest::SetUp();
        SettingsScreens::registerAll();
        // The alert calls below address locations by index, and index 1 exists only once this
        // second location has been added.
        setLocations({ { "USNY0996", "New York" }, { "Current location Intellicast", "Here" } });
        auto cfg = cfgService::sharedCfgService();
        cfg->setPressureAlertForLocation(0, true);
        cfg->setPushAlertForLocationEx(0, 0, true);
        cfg->setPushAlertForLocationEx(1, 2, true);
    }

    // The two kinds are kept apart so that a test can check the texts alone, as render does, or
    // both, as the row test does.
    struct Findings {
        std::vector<std::string> texts; // cut, missing glyphs, outside the screen, overlapping
        std::vector<std::string> meetings; // texts meeting a control
    };

    // Shows a screen, lets it settle and answers what is wrong with its texts.
    // The picture is kept under the screen's, device's and language's names
    // (and a test's own suffix when its settings differ from the others').
    Findings inspect(
        const std::string& name, const Device& device, const Language& language, const std::string& suffix = "")
    {
        // Device and language are set before the screen is made, so that its construction and
        // layout already run under them.
        useDevice(device.screen);
        useLanguage(language);
        auto screen = SettingsScreenRegistry::makeScreen(name, &preferences);
        EXPECT_TRUE(screen) << name;
        // The failed expectation above has already marked the test as failed, so the empty
        // findings returned here cannot hide a missing screen.
        if (!screen)
            return {};
        show(screen);
        // Time moves by the fixture's manual steps of 1/30 second, so 0.3 seconds is about nine
        // rendered frames and not a real wait.
        settle(0.3);
        host.writePNG(pngPath(zx::format("%@-%@-%@%@.png", name, device.name, language.code, suffix)));
        // Both checks convert rectangles to window coordinates, so they have to run while the
        // screen still stands in the window, before the root is cleared below.
        Findings findings { textProblems(screen->view()), textsMeetingControls(screen->view()) };
        window->setRootViewController(nullptr);
        return findings;
    }

    // Drops the meetings between texts and controls, so tests that use it do not fail on them.
    std::vector<std::string> render(const std::string& name, const Device& device, const Language& language)
    {
        return inspect(name, device, language).texts;
    }
};

// One device a test: each stays short on a loaded machine, and the devices
// run side by side.
class DeviceSettingsScreensRenderTest : public SettingsScreensRenderTest,
                                        public ::testing::WithParamInterface<Device> { };

TEST_P(DeviceSettingsScreensRenderTest, EveryScreenShowsItsTextsWholeInEveryLanguage)
{
    // Runs 12 screens in 4 languages, so 48 renders for one device. The expectations do not stop
    // the loop, and one run reports all the screens that fail.
    const Device& device = GetParam();
    for (const auto& language : kLanguages) {
        for (const char* name : kScreens) {
            SCOPED_TRACE(zx::format("%@ %@ %@", name, device.name, language.code));
            auto problems = render(name, device, language);
            EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
        }
    }
}

TEST_P(DeviceSettingsScreensRenderTest, TheUnitAlertAndThemeScreensShowTheirTextsWholeInEveryLanguage)
{
    const Device& device = GetParam();
    // Set before the screens are made and put back after the loops. The checks between are EXPECT
    // and not ASSERT, so a failing screen does not skip the line that puts it back.
    cfgService::sharedCfgService()->setThemeNightMode(1);
    for (const auto& language : kLanguages) {
        for (const char* name : kMoreScreens) {
            SCOPED_TRACE(zx::format("%@ %@ %@", name, device.name, language.code));
            auto problems = render(name, device, language);
            EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
        }
    }
    cfgService::sharedCfgService()->setThemeNightMode(0);
}

// The device name becomes the end of the test's name, as in ".../phone4_7". GoogleTest accepts
// only letters, digits and underscores there and needs the names to be unique, which limits what
// kDevices may hold.
INSTANTIATE_TEST_SUITE_P(Devices, DeviceSettingsScreensRenderTest, ::testing::ValuesIn(kDevices),
    [](const ::testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });

// A label beside its button or switch reads up to it, not under it: in
// Arabic the screens stand mirrored, each label right of its control with its
// text starting at the screen's right edge. The smallest phone and the largest
// pad stretch the rows most; English on the small phone stands beside them.
TEST_F(SettingsScreensRenderTest, NoLabelsTextMeetsAControlInArabicOnTheSmallestPhoneAndTheLargestPad)
{
    // Taken by position: kLanguages runs en, ru, ar, ja, so index 2 is Arabic and index 0, used
    // below, is English.
    const Language& arabic = kLanguages[2];
    struct Case {
        Device device;
        Language language;
    };
    std::vector<Case> cases { { kDevices[0], arabic }, { kDevices[3], arabic }, { kDevices[0], kLanguages[0] } };
    for (const auto& c : cases) {
        // The three lists together give 26 screens, so the three cases make 78 renders.
        for (auto names : { std::vector<const char*>(std::begin(kScreens), std::end(kScreens)),
                 std::vector<const char*>(std::begin(kMoreScreens), std::end(kMoreScreens)),
                 std::vector<const char*>(std::begin(kOtherScreens), std::end(kOtherScreens)) }) {
            for (const char* name : names) {
                SCOPED_TRACE(zx::format("%@ %@ %@", name, c.device.name, c.language.code));
                // The suffix keeps these pictures apart from those of the per-device tests:
                // "aboutVC-phone4-ar-rows.png" does not overwrite "aboutVC-phone4-ar.png".
                auto findings = inspect(name, c.device, c.language, "-rows");
                // A meeting needs more than one point of shared height and less than one point of
                // free width. A text ending at x 100 meets a button starting at 100.5, but not one
                // starting at 102.
                EXPECT_TRUE(findings.meetings.empty()) << testing::PrintToString(findings.meetings);
                EXPECT_TRUE(findings.texts.empty()) << testing::PrintToString(findings.texts);
            }
        }
    }
}

TEST_F(SettingsScreensRenderTest, TheClockModeListInEveryLanguage)
{
    for (const auto& device : { kDevices[1], kDevices[3] }) {
        for (const auto& language : kLanguages) {
            SCOPED_TRACE(zx::format("%@ %@", device.name, language.code));
            useDevice(device.screen);
            useLanguage(language);
            auto screen = std::make_shared<zx::ViewController>();
            // The plain screen has to be in the window first, because the popover is presented
            // from a rectangle in that screen's view.
            show(screen);
            auto list = std::make_shared<clockModePopover>();
            list->setM_pBackgroundView(screen->view());
            auto controller = std::make_shared<KVPopoverController>(list);
            controller->presentPopoverFromRect(
                zx::Rect(300, 200, 20, 20), screen->view(), KVPopoverArrowDirectionAny, false);
            settle(0.3);
            host.writePNG(pngPath(zx::format("clockmodepopover-%@-%@.png", device.name, language.code)));
            // Only the list's own view is walked, but its texts are measured in window
            // coordinates, so a popover hanging over the left or right screen edge is still
            // reported as "outside".
            auto problems = textProblems(list->view());
            EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
            // Dismissed without animation and given a few frames, so the popover is gone before
            // the next round puts up a new window.
            controller->dismissPopoverAnimated(false);
            settle(0.1);
        }
    }
}

TEST_F(SettingsScreensRenderTest, TheBadgePopoversInEveryLanguage)
{
    // Set before the popovers are built, and on index 0, the same location the settings panel
    // below is made for.
    cfgService::sharedCfgService()->setBadgeForLocation(0, true);
    for (const auto& device : { kDevices[0], kDevices[1], kDevices[3] }) {
        for (const auto& language : kLanguages) {
            SCOPED_TRACE(zx::format("%@ %@", device.name, language.code));
            useDevice(device.screen);
            useLanguage(language);
            auto screen = std::make_shared<zx::ViewController>();
            show(screen);
            // Holding the contents as plain view controllers lets one loop present and check three
            // different classes. The string names the picture file and the failure message.
            std::vector<std::pair<std::string, std::shared_ptr<zx::ViewController>>> popovers;
            auto values = std::make_shared<PushValueTypeVC>();
            values->setM_pBackgroundView(screen->view());
            popovers.emplace_back("pushvaluetype", values);
            popovers.emplace_back("locationsettings", std::make_shared<LocationSettingsViewController>(0));
            auto list = std::make_shared<LocationsVC>(screen->view());
            // Type 2 is set directly here, since the registry's picker would come with type 0.
            list->setListType(2);
            popovers.emplace_back("locationlist", list);
            for (auto& [name, content] : popovers) {
                auto controller = std::make_shared<KVPopoverController>(content);
                // The container's look is set before presenting, so that the popover is laid out
                // with it from the start.
                controller->setContainerViewProperties(KVPopoverController::improvedContainerViewProperties());
                controller->presentPopoverFromRect(
                    zx::Rect(20, 100, 20, 20), screen->view(), KVPopoverArrowDirectionAny, false);
                settle(0.3);
                host.writePNG(pngPath(zx::format("%@-%@-%@.png", name, device.name, language.code)));
                auto problems = textProblems(content->view());
                EXPECT_TRUE(problems.empty()) << name << " " << testing::PrintToString(problems);
                // Unlike the clock mode list, these popovers are also checked for texts that run
                // into a control.
                auto meetings = textsMeetingControls(content->view());
                EXPECT_TRUE(meetings.empty()) << name << " " << testing::PrintToString(meetings);
                controller->dismissPopoverAnimated(false);
                settle(0.1);
            }
        }
    }
}

TEST_F(SettingsScreensRenderTest, TheNightPopoverInEveryLanguage)
{
    // No device is chosen here, so the test stays on the Phone4_7 that the common setup selects,
    // and the picture names carry only the language.
    for (const auto& language : kLanguages) {
        SCOPED_TRACE(language.code);
        useLanguage(language);
        auto screen = std::make_shared<zx::ViewController>();
        show(screen);
        auto popover = std::make_shared<NightPopoverVC>();
        popover->setM_pBackgroundView(screen->view());
        auto controller = std::make_shared<KVPopoverController>(popover);
        controller->presentPopoverFromRect(
            zx::Rect(150, 80, 20, 20), screen->view(), KVPopoverArrowDirectionAny, false);
        settle(0.3);
        host.writePNG(pngPath(zx::format("nightpopover-%@.png", language.code)));
        auto problems = textProblems(popover->view());
        EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
        controller->dismissPopoverAnimated(false);
        settle(0.1);
    }
}

} // namespace

namespace {

// What keeps the bar's title from standing whole between the back button and
// the items at the right, or empty when it does.
std::string titleProblem(zx::NavigationBar& bar)
{
    // The checks run from the bar's basic state to finer placement and stop at the first problem,
    // so one title gives at most one message.
    auto* item = bar.topItem();
    if (!item)
        return "no item";
    if (item->titleView())
        return "a title view instead of the title";
    // Pending layout is done first; otherwise the placement and button rectangles read below could
    // belong to an earlier state of the bar.
    bar.layoutIfNeeded();
    auto placement = bar.titlePlacement();
    if (placement.truncated)
        return "cut: " + item->title();
    // Covers a title that was shrunk to fit instead of being cut: size 11 passes, 10.5 does not.
    if (placement.fontSize < 11)
        return "too small to read: " + item->title();
    if (placement.frame.intersects(bar.backButtonRect()))
        return "title over the back button: " + item->title();
    // A title can clear the back button and still run into an item on the other side, so the right
    // items are tested one by one.
    for (const auto& button : item->rightBarButtonItems())
        if (placement.frame.intersects(bar.frameForItem(*button)))
            return "title over the buttons: " + item->title();
    return {};
}

} // namespace

TEST_F(SettingsScreensRenderTest, EveryTitleStandsWholeOverTheOptionsOnTheSmallestPhone)
{
    useDevice(SC::Phone4);
    for (const auto& language : kLanguages) {
        useLanguage(language);
        // Leaves out the first entry, the options list itself, which is the root here. That makes
        // 23 screens in each language.
        std::vector<const char*> names(std::begin(kScreens) + 1, std::end(kScreens));
        names.insert(names.end(), std::begin(kMoreScreens), std::end(kMoreScreens));
        for (const char* name : names) {
            SCOPED_TRACE(zx::format("%@ %@", name, language.code));
            // The options list is the root and the tested screen is pushed onto it, because a root
            // screen has no back button for the title to collide with. The stack is built anew for
            // each screen, so no earlier push remains in it.
            auto navigation = show(SettingsScreenRegistry::makeScreen("OptionsViewController", &preferences));
            auto screen = SettingsScreenRegistry::makeScreen(name, &preferences);
            // A fatal check, since the next line pushes the screen and could not go on without
            // one.
            ASSERT_TRUE(screen);
            navigation->pushViewController(screen, false);
            settle(0.3);
            if (std::string(language.code) == "ru")
                host.writePNG(pngPath(zx::format("title-%@-phone4-ru.png", name)));
            // Comparing with an empty string, instead of testing for emptiness, makes the failure
            // print the problem itself.
            EXPECT_EQ(titleProblem(*navigation->navigationBar()), "");
            window->setRootViewController(nullptr);
        }
    }
}

namespace {

// The texts a screen shows: its labels, its buttons' titles and its bar's title.
void collectShownTexts(zx::View* view, std::vector<std::string>& texts)
{
    // A hidden or nearly transparent view ends the walk for its whole subtree, so a visible label
    // inside a hidden parent is not counted. The 0.01 limit is the same one the fixture's text
    // checks use.
    if (!view || view->isHidden() || view->alpha() <= 0.01)
        return;
    if (auto* label = dynamic_cast<zx::Label*>(view); label && !label->text().empty())
        texts.push_back(label->text());
    if (auto* button = dynamic_cast<zx::Button*>(view); button && !button->currentTitle().empty())
        texts.push_back(button->currentTitle());
    // The title is asked of the web view itself and added even when empty, which does no harm
    // because no listed text is empty.
    if (auto* web = dynamic_cast<zx::WebView*>(view))
        texts.push_back(web->browserButtonTitle());
    for (auto& child : view->subviews())
        collectShownTexts(child.get(), texts);
}

// English texts that reached screens in other languages.
const char* const kEnglishLeaks[] = { "U.S. Weather", "Celsius (C°)", "Fahrenheit (F°)", "Widget", "Done", "Follow Me",
    "Open in Browser", "Privacy policy", "Privacy Policy", "Russian", "Arabic", "Japanese", "(Auto)",
    "Inches of mercury (InHG)", "Hectopascal (hPA)" };

// The language screen lists the languages by their English names and
// "(Auto)" as it stands, in every language.
bool englishByDesign(const std::string& screen, const std::string& text)
{
    // The exception holds for the one screen only: "Russian" is accepted on advOptionsLang but
    // reported on connectionVC.
    return screen == "advOptionsLang"
        && (text == "(Auto)" || text == "Russian" || text == "Arabic" || text == "Japanese");
}

// Returns the texts that equal a listed one exactly. Case counts, which is why "Privacy policy"
// and "Privacy Policy" are both listed, and a longer sentence containing "Done" is not found. A
// text shown twice is returned twice.
std::vector<std::string> englishLeaks(const std::string& screen, const std::vector<std::string>& texts)
{
    std::vector<std::string> found;
    for (const auto& text : texts) {
        for (const char* english : kEnglishLeaks) {
            if (text == english && !englishByDesign(screen, text))
                found.push_back(text);
        }
    }
    return found;
}

} // namespace

TEST_F(SettingsScreensRenderTest, NoScreenShowsTheListedEnglishTextsInArabicRussianOrJapanese)
{
    useDevice(SC::Phone4_7);
    std::vector<const char*> names(std::begin(kScreens), std::end(kScreens));
    names.insert(names.end(), std::begin(kMoreScreens), std::end(kMoreScreens));
    names.insert(names.end(), std::begin(kOtherScreens), std::end(kOtherScreens));
    names.push_back("temperatureUnitsVC");
    for (const auto& language : kLanguages) {
        // The listed texts are correct in English, so that language has nothing to check.
        if (std::string(language.code) == "en")
            continue;
        useLanguage(language);
        for (const char* name : names) {
            SCOPED_TRACE(zx::format("%@ %@", name, language.code));
            auto screen = SettingsScreenRegistry::makeScreen(name, &preferences);
            ASSERT_TRUE(screen);
            auto navigation = show(screen);
            settle(0.3);
            // The bar's title and, below, its right items are added separately from the walk
            // through the screen's view, so that they are checked for English too.
            std::vector<std::string> texts { navigation->navigationBar()->topItem()->title() };
            collectShownTexts(screen->view(), texts);
            for (const auto& item : navigation->navigationBar()->topItem()->rightBarButtonItems())
                texts.push_back(item->title());
            if (std::string(language.code) == "ar")
                host.writePNG(pngPath(zx::format("leaks-%@-ar.png", name)));
            // Comparing with an empty list makes a failure print the texts that leaked.
            EXPECT_EQ(englishLeaks(name, texts), std::vector<std::string>());
            window->setRootViewController(nullptr);
        }
    }
}

TEST_F(SettingsScreensRenderTest, TheLocationsPopoverReadsRightToLeftInArabicWithItsProviderTranslated)
{
    // Replaces the two locations from the setup with three, so that rows 1 to 3 below can all be
    // looked up.
    setLocations({ { "USNY0996", "New York" }, { "Current location Intellicast", "Here" }, { "10001", "Paris" } });
    for (const auto& language : kLanguages) {
        SCOPED_TRACE(language.code);
        useDevice(SC::Phone4_7);
        useLanguage(language);
        auto screen = std::make_shared<zx::ViewController>();
        show(screen);
        auto list = std::make_shared<LocationsVC>(screen->view());
        list->setListType(4);
        auto popover = std::make_shared<KVPopoverController>(list);
        popover->presentPopoverFromRect(zx::Rect(100, 100, 10, 10), screen->view(), KVPopoverArrowDirectionAny, false);
        settle(0.3);
        host.writePNG(pngPath(zx::format("locations-popover-phone4_7-%@.png", language.code)));
        bool english = std::string(language.code) == "en";
        bool rtl = std::string(language.code) == "ar";
        std::vector<std::string> texts;
        collectShownTexts(list->view(), texts);
        if (!english) {
            // The empty screen name matches no exception, so even the language names would be
            // reported here.
            EXPECT_EQ(englishLeaks({}, texts), std::vector<std::string>());
        }
        auto* table = list->m_myTableView();
        for (int index = 1; index < 4; ++index) {
            // The result is null when the table has no cell for the row or the cell is of another
            // class; the check below then ends the test before the row is used.
            auto* row = dynamic_cast<myCellPopOver*>(table->cellForRowAtIndexPath(zx::IndexPath(0, index)));
            ASSERT_TRUE(row) << index;
            auto* name = row->textLabel();
            auto* detail = row->detailTextLabel();
            // The drawn text is measured and not the label's frame: a wide label can span the
            // whole row while its text stands at one end. All four rectangles are in window
            // coordinates, so they can be compared directly.
            zx::Rect nameText = measuredTextRect(*name);
            zx::Rect detailText = measuredTextRect(*detail);
            zx::Rect badge = row->m_pProviderIcon()->convertRectToView(row->m_pProviderIcon()->bounds(), nullptr);
            zx::Rect cell = row->convertRectToView(row->bounds(), nullptr);
            if (rtl) {
                // Both lines end at the right, the badge leading its line there.
                EXPECT_GT(nameText.midX(), cell.midX()) << name->text();
                // Half a point is allowed for rounding. With the badge starting at x 300, the
                // detail text may end at 300.5 but not at 301.
                EXPECT_LE(detailText.maxX(), badge.minX() + 0.5) << detail->text();
                EXPECT_GT(badge.midX(), cell.midX());
            } else {
                // The mirror of the case above: the name stands in the left half, and the detail
                // text starts where the badge ends, again with half a point to spare.
                EXPECT_LT(nameText.midX(), cell.midX()) << name->text();
                EXPECT_GE(detailText.minX(), badge.maxX() - 0.5) << detail->text();
            }
        }
        // The popover is dismissed while the screen it was presented from is still in the window;
        // only then is the root cleared.
        popover->dismissPopoverAnimated(false);
        window->setRootViewController(nullptr);
    }
}
