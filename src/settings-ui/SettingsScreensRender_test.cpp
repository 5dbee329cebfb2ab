#include "settings-ui/LocationSettingsViewController.h"
#include "settings-ui/LocationsVC.h"
#include "settings-ui/NightPopoverVC.h"
#include "settings-ui/PushValueTypeVC.h"
#include "settings-ui/SettingsScreenRegistry.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/clockModePopover.h"

#include "controls/KVPopoverController.h"

#include "platform/base/Format.h"

using namespace settings_ui_test;
using SC = zx::DeviceProfile::ScreenClass;

namespace {

const char* const kScreens[] = { "OptionsViewController", "temperatureUnitsVC", "connectionVC", "advOptionsMenu",
    "advOptionsVC", "advOptionsGUI", "advOptionsLang", "iconsetVC", "pushWeatherVC", "watchVC", "siriVC", "aboutVC" };

// The units, alert, theme, place-name, proxy and more-apps screens.
const char* const kMoreScreens[] = { "unitsMenu", "windUnitsVC", "pressureUnitsVC", "sizeUnitsVC", "alertVC",
    "alertTimeVC", "mapSettingsVC", "advOptionsProxy", "advOptionsGEO", "moreAppsVC", "pushVC", "pushVCAdv" };

// The widget and privacy screens, rendered by their own tests in the other languages.
const char* const kOtherScreens[] = { "widgetVC", "privacyPolicyVC" };

const Device kDevices[]
    = { { SC::Phone4, "phone4" }, { SC::Phone4_7, "phone4_7" }, { SC::PhoneX, "phoneX" }, { SC::Pad12_9, "pad12_9" } };

class SettingsScreensRenderTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        SettingsScreenRegistry::registerSettingsScreens();
        setLocations({ { "USNY0996", "New York" }, { "Current location Intellicast", "Here" } });
        auto cfg = cfgService::sharedCfgService();
        cfg->setPressureAlertForLocation(0, true);
        cfg->setPushAlertForLocationEx(0, 0, true);
        cfg->setPushAlertForLocationEx(1, 2, true);
    }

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
        useDevice(device.screen);
        useLanguage(language);
        auto screen = SettingsScreenRegistry::makeScreen(name, &preferences);
        EXPECT_TRUE(screen) << name;
        if (!screen)
            return {};
        show(screen);
        settle(0.3);
        host.writePNG(pngPath(zx::format("%@-%@-%@%@.png", name, device.name, language.code, suffix)));
        Findings findings { textProblems(screen->view()), textsMeetingControls(screen->view()) };
        window->setRootViewController(nullptr);
        return findings;
    }

    std::vector<std::string> render(const std::string& name, const Device& device, const Language& language)
    {
        return inspect(name, device, language).texts;
    }
};

TEST_F(SettingsScreensRenderTest, EveryScreenShowsItsTextsWholeInEveryLanguageOnEveryDevice)
{
    for (const auto& device : kDevices) {
        for (const auto& language : kLanguages) {
            for (const char* name : kScreens) {
                SCOPED_TRACE(zx::format("%@ %@ %@", name, device.name, language.code));
                auto problems = render(name, device, language);
                EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
            }
        }
    }
}

TEST_F(SettingsScreensRenderTest, TheUnitAlertAndThemeScreensShowTheirTextsWholeEverywhere)
{
    cfgService::sharedCfgService()->setThemeNightMode(1);
    for (const auto& device : kDevices) {
        for (const auto& language : kLanguages) {
            for (const char* name : kMoreScreens) {
                SCOPED_TRACE(zx::format("%@ %@ %@", name, device.name, language.code));
                auto problems = render(name, device, language);
                EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
            }
        }
    }
    cfgService::sharedCfgService()->setThemeNightMode(0);
}

// A label beside its button or switch reads up to it, not under it: in
// Arabic the screens stand mirrored, each label right of its control with its
// text starting at the screen's right edge. The smallest phone and the largest
// pad stretch the rows most; English on the small phone stands beside them.
TEST_F(SettingsScreensRenderTest, NoLabelsTextMeetsAControlInArabicOnTheSmallestPhoneAndTheLargestPad)
{
    const Language& arabic = kLanguages[2];
    struct Case {
        Device device;
        Language language;
    };
    std::vector<Case> cases { { kDevices[0], arabic }, { kDevices[3], arabic }, { kDevices[0], kLanguages[0] } };
    for (const auto& c : cases) {
        for (auto names : { std::vector<const char*>(std::begin(kScreens), std::end(kScreens)),
                 std::vector<const char*>(std::begin(kMoreScreens), std::end(kMoreScreens)),
                 std::vector<const char*>(std::begin(kOtherScreens), std::end(kOtherScreens)) }) {
            for (const char* name : names) {
                SCOPED_TRACE(zx::format("%@ %@ %@", name, c.device.name, c.language.code));
                auto findings = inspect(name, c.device, c.language, "-rows");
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
            show(screen);
            auto list = std::make_shared<clockModePopover>();
            list->setM_pBackgroundView(screen->view());
            auto controller = std::make_shared<KVPopoverController>(list);
            controller->presentPopoverFromRect(
                zx::Rect(300, 200, 20, 20), screen->view(), KVPopoverArrowDirectionAny, false);
            settle(0.3);
            host.writePNG(pngPath(zx::format("clockmodepopover-%@-%@.png", device.name, language.code)));
            auto problems = textProblems(list->view());
            EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
            controller->dismissPopoverAnimated(false);
            settle(0.1);
        }
    }
}

TEST_F(SettingsScreensRenderTest, TheBadgePopoversInEveryLanguage)
{
    cfgService::sharedCfgService()->setBadgeForLocation(0, true);
    for (const auto& device : { kDevices[0], kDevices[1], kDevices[3] }) {
        for (const auto& language : kLanguages) {
            SCOPED_TRACE(zx::format("%@ %@", device.name, language.code));
            useDevice(device.screen);
            useLanguage(language);
            auto screen = std::make_shared<zx::ViewController>();
            show(screen);
            std::vector<std::pair<std::string, std::shared_ptr<zx::ViewController>>> popovers;
            auto values = std::make_shared<PushValueTypeVC>();
            values->setM_pBackgroundView(screen->view());
            popovers.emplace_back("pushvaluetype", values);
            popovers.emplace_back("locationsettings", std::make_shared<LocationSettingsViewController>(0));
            auto list = std::make_shared<LocationsVC>(screen->view());
            list->setListType(2);
            popovers.emplace_back("locationlist", list);
            for (auto& [name, content] : popovers) {
                auto controller = std::make_shared<KVPopoverController>(content);
                controller->setContainerViewProperties(KVPopoverController::improvedContainerViewProperties());
                controller->presentPopoverFromRect(
                    zx::Rect(20, 100, 20, 20), screen->view(), KVPopoverArrowDirectionAny, false);
                settle(0.3);
                host.writePNG(pngPath(zx::format("%@-%@-%@.png", name, device.name, language.code)));
                auto problems = textProblems(content->view());
                EXPECT_TRUE(problems.empty()) << name << " " << testing::PrintToString(problems);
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
