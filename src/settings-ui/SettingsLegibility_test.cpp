// The options list and every screen it pushes, on every device in English,
// Russian, Arabic and Japanese, read as a user reads them: each text whole,
// apart from the others and from the icons, large enough and standing out
// from what lies under it; the bar's title whole between its back button and
// its items. The PNGs stay in the build folder (settings-legibility/).
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/advOptionsGEO.h"

#include "controls/LegibilityTestSupport.h"

#include "platform/base/Format.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

using namespace settings_ui_test;
using SC = zx::DeviceProfile::ScreenClass;

namespace {

const Device kAllDevices[] = { { SC::Phone3_5, "phone3_5" }, { SC::Phone4, "phone4" }, { SC::Phone4_7, "phone4_7" },
    { SC::Phone5_5, "phone5_5" }, { SC::PhoneX, "phoneX" }, { SC::PhoneXSMax, "phoneXSMax" },
    { SC::PhoneXR, "phoneXR" }, { SC::Pad9_7, "pad9_7" }, { SC::Pad10_5, "pad10_5" }, { SC::Pad12_9, "pad12_9" } };

const char* const kPushed[] = { "temperatureUnitsVC", "connectionVC", "advOptionsMenu", "advOptionsVC", "advOptionsGUI",
    "advOptionsLang", "iconsetVC", "pushWeatherVC", "watchVC", "siriVC", "aboutVC", "unitsMenu", "windUnitsVC",
    "pressureUnitsVC", "sizeUnitsVC", "alertVC", "alertTimeVC", "mapSettingsVC", "advOptionsProxy", "advOptionsGEO" };

// What the bar draws itself: its title must stand whole (at most shrunk a
// little) clear of the back button and the items, on whichever side they are.
std::vector<std::string> barProblems(zx::NavigationBar& bar)
{
    std::vector<std::string> found;
    auto* item = bar.topItem();
    if (!item || item->titleView() || item->title().empty())
        return found;
    bar.layoutIfNeeded();
    auto placement = bar.titlePlacement();
    if (placement.truncated)
        found.push_back("cut: \"" + item->title() + "\" (bar title)");
    std::vector<zx::Rect> others { bar.backButtonRect() };
    for (const auto* items : { &item->leftBarButtonItems(), &item->rightBarButtonItems() })
        for (const auto& button : *items)
            others.push_back(bar.frameForItem(*button));
    for (const auto& other : others)
        if (!other.isEmpty() && other.intersects(placement.frame))
            found.push_back("overlap: \"" + item->title() + "\" (bar title) and the bar's buttons");
    return found;
}

// Findings not mended yet, each kind with its reason; the test holds every
// other kind (overlaps, small texts, texts over icons) to none.
struct Known {
    std::regex finding;
    const char* reason;
};

const std::vector<Known>& knownFindings()
{
    static const std::vector<Known> known {
        // The chosen start button: white on the store's blue, both as the screen asks.
        { std::regex(
              R"re(advOptionsGUI \S+ \S+: contrast 3\.[0-9]+: "(Current conditions|Текущая погода|الأحوال الحالية|現在の天気)")re"),
            "white on the store's blue" },
        // White texts over the light clouds of the about page's picture on the pad (4.3 to 4.5:1).
        { std::regex(R"(aboutVC pad\S+ \S+: contrast 4\.[0-9]+: [\s\S]*)"), "about page picture" },
    };
    return known;
}

class SettingsLegibilityTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        SettingsScreens::registerAll();
        setLocations({ { "USNY0996", "New York" }, { "Current location Intellicast", "Here" } });
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            zx::RunLoop::main().advanceAndRun(1.0 / 30);
            host.renderFrame();
        }
    }

    void check(const std::string& name, const Device& device, const Language& language,
        zx::NavigationController& navigation, std::vector<std::string>& findings)
    {
        auto image = host.renderFrame();
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "settings-legibility";
        std::filesystem::create_directories(folder);
        image->writePNG((folder / zx::format("%@-%@-%@.png", name, device.name, language.code)).string());
        auto problems = legibility::problems(*window, image.get(), limits);
        std::erase_if(problems, [&](const std::string& problem) { return readsWhereShown(problem, *image); });
        for (auto& problem : barProblems(*navigation.navigationBar()))
            problems.push_back(problem);
        for (const auto& problem : problems) {
            std::string line = zx::format("%@ %@ %@: %@", name, device.name, language.code, problem);
            // ZX_LEGIBILITY_ALL=1 lists the known findings too.
            bool known = !std::getenv("ZX_LEGIBILITY_ALL")
                && std::any_of(knownFindings().begin(), knownFindings().end(),
                    [&](const Known& k) { return std::regex_match(line, k.finding); });
            if (!known)
                findings.push_back(line);
        }
    }

    // A row a list shows only in part (the rest scrolled under its edge) is
    // measured against what lies under its shown part: the ground beyond the
    // list's edge is not what the reader sees it on.
    bool readsWhereShown(const std::string& problem, const zx::Image& image)
    {
        if (problem.rfind("contrast ", 0) != 0)
            return false;
        for (auto text : legibility::texts(*window)) {
            if (problem.find("\"" + text.text + "\"") == std::string::npos)
                continue;
            zx::Rect shown = legibility::detail::visiblePart(*text.view, text.box);
            if (shown.height() >= text.box.height() - 0.5 || shown.height() <= 0.5)
                continue;
            text.box = shown;
            if (legibility::contrast(text, image) >= limits.minContrast)
                return true;
        }
        return false;
    }

    legibility::Limits limits;
};

// One device a test: each stays short on a loaded machine, and the devices
// run side by side.
class DeviceSettingsLegibilityTest : public SettingsLegibilityTest, public ::testing::WithParamInterface<Device> { };

TEST_P(DeviceSettingsLegibilityTest, TheOptionsListAndItsPushedScreensReadInEveryLanguage)
{
    std::vector<std::string> findings;
    const Device& device = GetParam();
    for (const auto& language : kLanguages) {
        useDevice(device.screen);
        useLanguage(language);
        auto navigation = show(SettingsScreenRegistry::makeScreen("OptionsViewController", &preferences));
        check("OptionsViewController", device, language, *navigation, findings);
        for (const char* name : kPushed) {
            auto screen = SettingsScreenRegistry::makeScreen(name, &preferences);
            ASSERT_TRUE(screen) << name;
            navigation->pushViewController(screen, false);
            frames(2);
            check(name, device, language, *navigation, findings);
            navigation->popViewControllerAnimated(false);
            frames(1);
        }
        window->setRootViewController(nullptr);
    }
    std::string list;
    for (const auto& finding : findings)
        list += finding + "\n";
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << list;
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceSettingsLegibilityTest, ::testing::ValuesIn(kAllDevices),
    [](const ::testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The follow-me name sources: the pad's rows are twice as tall, and every row
// still stands whole in the list, with the note below it.
TEST_F(SettingsLegibilityTest, EveryNameSourceRowStandsWholeOnEveryDevice)
{
    for (const auto& device : kAllDevices) {
        SCOPED_TRACE(device.name);
        useDevice(device.screen);
        auto screen = std::dynamic_pointer_cast<advOptionsGEO>(
            SettingsScreenRegistry::makeScreen("advOptionsGEO", &preferences));
        ASSERT_TRUE(screen);
        show(screen);
        auto* table = screen->m_tableView();
        ASSERT_TRUE(table);
        for (int row = 0; row < advOptionsGEO::kRowCount; ++row)
            EXPECT_TRUE(table->bounds().contains(table->rectForRowAtIndexPath(zx::IndexPath(0, row)))) << row;
        ASSERT_TRUE(screen->m_pFoot());
        EXPECT_GE(screen->m_pFoot()->frame().minY(), table->frame().maxY());
        window->setRootViewController(nullptr);
    }
}

} // namespace
