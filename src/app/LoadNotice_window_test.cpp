// A start with a settings file that cannot be read whole, in a real window
// under Xvfb: what could be read is kept, and the notice that the file was
// kept aside stays in an alert until the user closes it, also over Add City,
// which opens at once when no place could be kept.

#include "app/AppWindowTestSupport.h"
#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zx;
using namespace app_window_test;

namespace {

// A settings file cut short before its first place was recorded whole.
void writeCutSettings(const WindowHarness& harness)
{
    std::filesystem::create_directories(std::filesystem::path(harness.settingsPath()).parent_path());
    std::ofstream(harness.settingsPath()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                                             "<dict>\n\t<key>clockmode</key>\n\t<string>uv</string>\n\t<key>ls</key>\n"
                                             "\t<string>&lt;sl&gt;&lt;l l954uniqcode=\"10";
}

// Add City's dark bar across the top of the window.
bool addCityShown(const Screenshot& s)
{
    return s.fraction({ 250, 25, 110, 30 }, [](const Rgb& c) { return c.near(Rgb { 67, 67, 67 }, 12); }) > 0.7;
}

TEST(LoadNoticeWindow, AnUnreadableSettingsFileIsToldInAnAlertThatStaysOverAddCity)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    writeCutSettings(harness);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(app->waitForOutput("could not be read and were kept as")) << app->output();
    ASSERT_TRUE(app->waitForScreen(alertShown, 30)) << app->output();
    // Add City opens beneath the alert a moment after the start; the alert
    // is there until its button is pressed, and Add City is seen after it.
    auto still = app->waitForStill({ 0, 0, 375, 667 });
    ASSERT_TRUE(still);
    ASSERT_TRUE(alertShown(*still)) << "the notice went by itself";
    auto button = alertButton(*still);
    ASSERT_TRUE(button);
    ASSERT_TRUE(app->click(button->first, button->second));
    EXPECT_TRUE(app->waitForScreen([](const Screenshot& s) { return !alertShown(s) && addCityShown(s); }, 30))
        << app->output();
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

} // namespace
