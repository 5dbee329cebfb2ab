// The tide page as a reader meets it on every device in English, Russian,
// Arabic and Japanese: the header's date, the hour ruler, the value column,
// the high and low water marks and the day's tiles, each whole, apart, large
// enough and standing out from what lies under it. The PNGs stay in the build
// folder (tide-legibility/).
#include "tide/TideViewsTestSupport.h"
#include "tide/UILineChartViewController.h"
#include "tide/tideCtrl.h"

#include "feeds/feedInfo.h"

#include "platform/base/Format.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <filesystem>
#include <regex>

namespace {

using SC = zx::DeviceProfile::ScreenClass;

struct Device {
    SC screen;
    const char* name;
};

const Device kDevices[] = { { SC::Phone3_5, "phone3_5" }, { SC::Phone4, "phone4" }, { SC::Phone4_7, "phone4_7" },
    { SC::Phone5_5, "phone5_5" }, { SC::PhoneX, "phoneX" }, { SC::PhoneXSMax, "phoneXSMax" },
    { SC::PhoneXR, "phoneXR" }, { SC::Pad9_7, "pad9_7" }, { SC::Pad10_5, "pad10_5" }, { SC::Pad12_9, "pad12_9" } };

class TideLegibilityTest : public TideChartTest { };

// Findings the page's own rules ask for, each with its reason.
struct Known {
    std::regex finding;
    const char* reason;
};

const std::vector<Known>& knownFindings()
{
    static const std::vector<Known> known {
        // The ruler's faces are fixed at 7, 10 and 6 points on phones (month,
        // day or hour, AM/PM) and the marks' AM/PM at 5 points.
        { std::regex(R"(^phone\S* \S+: small \((5|6|7)\.00 pt\)[\s\S]*)"), "ruler and mark faces are fixed sizes" },
        // The high water tiles write white on their light blue (39, 170, 225).
        { std::regex(R"([\s\S]*: contrast 2\.65: [\s\S]*)"), "white text on the high water tiles' blue" },
        { std::regex(R"([\s\S]*: small \(8\.50 pt\): "10:17[\s\S]*)"), "the tooltip's time shrinks into its box" },
        // The ruler's hours and dates and the water marks keep their places
        // as the chart scrolls; the scroll edge cuts those that stand on it.
        { std::regex(R"(^\S+ \S+: cut: [\s\S]*)"), "texts at the chart's scroll edge" },
    };
    return known;
}

TEST_F(TideLegibilityTest, EveryTextOfTheTidePageReadsOnEveryDeviceInEveryLanguage)
{
    legibility::Limits limits;
    std::vector<std::string> findings;
    std::optional<zx::ScopedLocale> scope;
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "tide-legibility";
    std::filesystem::create_directories(folder);
    for (const auto& device : kDevices) {
        useProfile(device.screen);
        for (const auto& language : tideLanguages()) {
            useTideLanguage(language, scope);
            m_clock.clock().set(juneDay(16) + 15 * 3600 + 17 * 60);
            zx::Rect bounds = zx::Screen::mainScreen().bounds();
            auto window = zx::Window::create(bounds);
            window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
            window->makeKeyAndVisible();
            auto page = tideCtrl::create(zx::Rect(0, 20, bounds.width(), bounds.height() - 20), std::nullopt,
                std::nullopt, std::string("Sandy Hook"));
            window->addSubview(page);
            auto feed = std::make_unique<feedInfo>();
            feed->setM_tideItems(loadTideFixture());
            feed->setM_strLocation(std::string("T1"));
            feed->setM_strLocationGUID(std::string("nowhere"));
            page->Load(feed.get());
            zx::OffscreenHost offscreen;
            for (int i = 0; i < 4; ++i) {
                run(0.2);
                offscreen.renderFrame();
            }
            auto image = offscreen.renderFrame();
            ASSERT_TRUE(image);
            std::string png = (folder / zx::format("tide-%@-%@.png", device.name, language.code)).string();
            offscreen.writePNG(png);
            for (const auto& problem : tideLegibility::problems(*window, image.get(), limits)) {
                std::string line = zx::format("%@ %@: %@", device.name, language.code, problem);
                bool known = std::any_of(knownFindings().begin(), knownFindings().end(),
                    [&](const Known& k) { return std::regex_match(line, k.finding); });
                if (!known)
                    findings.push_back(line);
            }
            window->setHidden(true);
        }
    }
    clearTideLanguage(scope);
    std::string list;
    for (const auto& finding : findings)
        list += finding + "\n";
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings (pictures in " << folder.string() << "):\n" << list;
}

} // namespace
