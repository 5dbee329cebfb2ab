// The three widgets, compact and expanded, in their desktop panel on every
// device, in English, Russian, Arabic and Japanese, in imperial and metric
// units and for two places: each shown text whole, apart from the others and
// the icons, large enough and legible against what lies under it; the clock's
// face in the middle of the panel. The pictures go to <build>/widget-legibility/.
#include "widget/WidgetDesktopHost.h"

#include "widget/WidgetTestSupport.h"

#include "clock/CircleGradientLayer.h"
#include "controls/LegibilityTestSupport.h"
#include "forecast/ctrlDetail.h"
#include "i18n/TranslatorSettingsBridge.h"
#include "settings/ITextTranslator.h"

#include "i18n/LanguageTestSupport.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <filesystem>
#include <iterator>
#include <optional>

namespace widget_legibility {

struct Language {
    const char* code;
    const char* locale;
    const char* tag;
};
const Language kLanguages[] = {
    { "en-US", "en_US", "en" },
    { "ru-RU", "ru_RU", "ru" },
    { "ar-SA", "ar_SA", "ar" },
    { "ja-JP", "ja_JP", "ja" },
};

struct Device {
    zx::DeviceProfile::ScreenClass screen;
    const char* tag;
};
const Device kDevices[] = {
    { zx::DeviceProfile::ScreenClass::Phone3_5, "phone-3.5" },
    { zx::DeviceProfile::ScreenClass::Phone4, "phone-4" },
    { zx::DeviceProfile::ScreenClass::Phone4_7, "phone-4.7" },
    { zx::DeviceProfile::ScreenClass::Phone5_5, "phone-5.5" },
    { zx::DeviceProfile::ScreenClass::PhoneX, "phone-x" },
    { zx::DeviceProfile::ScreenClass::PhoneXSMax, "phone-xs-max" },
    { zx::DeviceProfile::ScreenClass::PhoneXR, "phone-xr" },
    { zx::DeviceProfile::ScreenClass::Pad9_7, "pad-9.7" },
    { zx::DeviceProfile::ScreenClass::Pad10_5, "pad-10.5" },
    { zx::DeviceProfile::ScreenClass::Pad12_9, "pad-12.9" },
};

struct Widget {
    int type;
    const char* tag;
};
const Widget kWidgets[] = { { 1, "clock" }, { 2, "day" }, { 4, "now" } };

// The units a user sets; their names and values differ in width.
struct Units {
    int temperature, wind, pressure;
    const char* tag;
};
const Units kUnits[] = { { 2, 1, 1, "imperial" }, { 1, 2, 3, "metric" } };

// The sample service's weather differs by place (wind, times of day); New
// York is the application's first location.
struct Place {
    const char* code;
    const char* name;
    const char* tag;
};
const Place kPlaces[] = { { "2643743", "London", "london" }, { "10001", "New York", "new-york" } };

// Findings still open, each with why; the test fails on any other.
const legibility::KnownFinding kKnownFindings[] = {
    // The clock face is the clock control's own drawing at the widget's size.
    { "^clock-expanded-.*: over an icon: ",
        "clock face: its hands (image views) sweep over the texts they pass, as on the application's clock" },
    // The weekend's dates and hours are orange (247, 147, 10) on the light
    // panel while its vibrancy is on: the day widget's strip, and the compact
    // clock's hour strip when its hours reach a Saturday or a Sunday (the
    // sample service's forecast follows the real date).
    { "^(day|clock-compact)-.*: contrast 1\\.97: ", "the weekend orange on the light panel" },
};

bool known(const std::string& finding)
{
    return legibility::isKnown(finding, kKnownFindings);
}

class WidgetLegibilityTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // As the widget programs do: the host's and the settings' texts and
        // the default units follow the interface language and the locale.
        m_pager.emplace(zx::AppContext::amended([](zx::AppContext& context) {
            connectTranslatorToSettings(context);
            ctrlDetail::install(context);
        }));
        for (const auto& place : kPlaces)
            addLocation(place.code, place.name);
    }
    void TearDown() override
    {
        ITextTranslator::registerShared(nullptr);
        WidgetTest::TearDown();
    }
    // The units, and the place the main screen shows (the widgets' location).
    static void useSettings(const Units& units, int place)
    {
        auto cfg = cfgService::sharedCfgService();
        cfg->setTempUnits(units.temperature);
        cfg->setWindUnits(units.wind);
        cfg->setPressUnits(units.pressure);
        cfg->setCityPosition(place);
        cfg->savePrefsEx(true);
    }
    // The clock's face (its ring, drawn where the dial is) stands in the
    // middle of the panel's width, whole.
    static std::optional<std::string> faceProblem(const WidgetDesktopHost& host)
    {
        auto* clock = host.widget() ? host.widget()->m_pClockCtrl() : nullptr;
        if (!clock || clock->isHidden())
            return std::nullopt;
        zx::Rect face = clock->convertRectToView(clock->ring()->frame(), host.panel());
        double width = host.panel()->bounds().width();
        if (face.minX() >= -0.5 && face.maxX() <= width + 0.5 && std::abs(face.midX() - width / 2) <= 1)
            return std::nullopt;
        return "face off the middle: " + std::to_string(int(face.minX())) + " to " + std::to_string(int(face.maxX()))
            + " of " + std::to_string(int(width)) + " pt";
    }
    // Shows the widget in the display mode, draws it into <folder>/<name>.png
    // and adds what it finds; then lets every reload of the widget end.
    void check(
        const std::string& name, int mode, const std::filesystem::path& folder, std::vector<std::string>& findings)
    {
        std::vector<std::weak_ptr<zx::View>> controls;
        {
            WidgetDesktopHost host;
            host.start(mode);
            zx::RunLoop::main().runUntil([&] { return host.loaded(); }, 20);
            // The first frame lays the panel out; its layout check follows.
            host.layoutIfNeeded();
            zx::RunLoop::main().advanceAndRun(TodayViewController::kLayoutCheckDelay + 0.1);
            auto picture = host.renderPanel(2.0);
            EXPECT_TRUE(picture && picture->writePNG((folder / (name + ".png")).string()));
            for (const auto& problem : legibility::problems(*host.panel(), picture.get()))
                findings.push_back(name + ": " + problem);
            if (auto problem = faceProblem(host))
                findings.push_back(name + ": " + *problem);
            if (auto* widget = host.widget())
                for (zx::View* control :
                    { static_cast<zx::View*>(widget->m_pClockCtrl()), static_cast<zx::View*>(widget->m_pForecastCtrl()),
                        static_cast<zx::View*>(widget->m_pNowForecastCtrl()) })
                    if (control)
                        controls.push_back(control->shared_from_this());
        }
        // The layout checks still pending hold the dropped widget (their
        // target) until they run.
        zx::RunLoop::main().advanceAndRun(TodayViewController::kLayoutCheckDelay + 0.1);
        // No reload of a dropped widget may run into the next one.
        EXPECT_TRUE(zx::RunLoop::main().runUntil(
            [&] { return std::all_of(controls.begin(), controls.end(), [](const auto& c) { return c.expired(); }); },
            30))
            << name;
    }

    // The forecast view's detail pager, as the widget programs hand it on.
    std::optional<zx::AppContext::Scope> m_pager;
};

TEST_F(WidgetLegibilityTest, EveryWidgetIsLegibleOnEveryDeviceInFourLanguages)
{
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "widget-legibility";
    std::filesystem::create_directories(folder);
    std::vector<std::string> findings;
    for (const auto& device : kDevices) {
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(device.screen));
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
        for (const auto& language : kLanguages) {
            useLanguage(language.code, language.locale);
            for (const auto& units : kUnits) {
                for (int place = 0; place < int(std::size(kPlaces)); ++place) {
                    useSettings(units, place);
                    for (const auto& kind : kWidgets) {
                        cfgService::setWidgetType(kind.type);
                        for (int mode : { WidgetExtensionContext::kDisplayModeCompact,
                                 WidgetExtensionContext::kDisplayModeExpanded }) {
                            std::string name = std::string(kind.tag) + (mode ? "-expanded-" : "-compact-") + device.tag
                                + "-" + language.tag + "-" + units.tag + "-" + kPlaces[place].tag;
                            check(name, mode, folder, findings);
                        }
                    }
                }
            }
        }
    }
    std::string list;
    std::vector<std::string> unknown;
    for (const auto& line : findings)
        if (!known(line)) {
            unknown.push_back(line);
            list += "\n  " + line;
        }
    EXPECT_TRUE(unknown.empty()) << unknown.size() << " findings (pictures in " << folder.string() << "):" << list;
}

} // namespace widget_legibility
