// The three widgets, compact and expanded, in their desktop panel on every
// device and in English, Russian, Arabic and Japanese: each shown text whole,
// apart from the others and the icons, large enough and legible against what
// lies under it. The pictures go to <build>/widget-legibility/.
#include "widget/WidgetDesktopHost.h"

#include "widget/WidgetTestSupport.h"

#include "controls/LegibilityTestSupport.h"
#include "forecast/ctrlDetail.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <filesystem>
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

// Findings still open, each with why; the test fails on any other.
const legibility::KnownFinding kKnownFindings[] = {
    // The clock face is the clock control's own drawing at the widget's size.
    { "^clock-expanded-.*: over an icon: ",
        "clock face: its hands (image views) sweep over the texts they pass, as on the application's clock" },
    { "^clock-expanded-.*: small \\(", "clock face: hour numerals of 5.5 to 8.5 pt on its dial" },
    // The now page's trend graph centres its columns in its height and hangs
    // the hour labels below them.
    { "^now-expanded-phone-(xr|xs-max)-[a-z]+: overlap: \"[^\"]*\" and \"London-",
        "trend graph: its columns and hour labels need about 123 pt, the expanded widget leaves 114 above "
        "the status line" },
    { "^now-expanded-phone-(3\\.5|4)-ar: (cut|overlap): \"[0-9:]+ \u0645\"",
        "trend graph: the current hour in Arabic is wider than its column on the narrow phones (cut, or run "
        "into the status line)" },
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
        ctrlDetail::install();
        addLocation("2643743", "London");
    }
    void TearDown() override
    {
        CTessalyLanguage::setLocaleIdentifierProvider({});
        WidgetTest::TearDown();
    }
    static void useLanguage(const Language& language)
    {
        std::string code = language.code, locale = language.locale;
        CTessalyLanguage::setPreferredLanguagesProvider([code] { return std::vector<std::string> { code }; });
        CTessalyLanguage::setLocaleIdentifierProvider([locale] { return std::optional<std::string>(locale); });
        CTessalyLanguage::resetCache();
    }
    // Whether every control the widget shows has ended its first load.
    static bool loaded(const WidgetDesktopHost& host)
    {
        auto* widget = host.widget();
        if (!widget || !widget->m_plblStatus() || widget->m_plblStatus()->text().empty())
            return false;
        if (auto* clock = widget->m_pClockCtrl(); clock && clock->m_esStatus() != 3)
            return false;
        for (auto* forecast : { widget->m_pForecastCtrl(), widget->m_pNowForecastCtrl() })
            if (forecast && forecast->m_esStatus() != 3)
                return false;
        return true;
    }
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
            useLanguage(language);
            for (const auto& kind : kWidgets) {
                cfgService::setWidgetType(kind.type);
                for (int mode :
                    { WidgetExtensionContext::kDisplayModeCompact, WidgetExtensionContext::kDisplayModeExpanded }) {
                    std::string name
                        = std::string(kind.tag) + (mode ? "-expanded-" : "-compact-") + device.tag + "-" + language.tag;
                    std::optional<std::vector<std::weak_ptr<zx::View>>> controls;
                    {
                        WidgetDesktopHost host;
                        host.start(mode);
                        zx::RunLoop::main().runUntil([&] { return loaded(host); }, 20);
                        // The first frame lays the panel out; its layout check follows.
                        host.layoutIfNeeded();
                        zx::RunLoop::main().advanceAndRun(TodayViewController::kLayoutCheckDelay + 0.1);
                        auto picture = host.renderPanel(2.0);
                        auto path = (folder / (name + ".png")).string();
                        EXPECT_TRUE(picture && picture->writePNG(path));
                        for (const auto& problem : legibility::problems(*host.panel(), picture.get()))
                            findings.push_back(name + ": " + problem);
                        controls.emplace();
                        if (auto* widget = host.widget())
                            for (zx::View* control : { static_cast<zx::View*>(widget->m_pClockCtrl()),
                                     static_cast<zx::View*>(widget->m_pForecastCtrl()),
                                     static_cast<zx::View*>(widget->m_pNowForecastCtrl()) })
                                if (control)
                                    controls->push_back(control->shared_from_this());
                    }
                    // The layout checks still pending hold the dropped widget (their
                    // target) until they run.
                    zx::RunLoop::main().advanceAndRun(TodayViewController::kLayoutCheckDelay + 0.1);
                    // No reload of a dropped widget may run into the next one.
                    EXPECT_TRUE(zx::RunLoop::main().runUntil(
                        [&] {
                            return std::all_of(
                                controls->begin(), controls->end(), [](const auto& c) { return c.expired(); });
                        },
                        30))
                        << name;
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
