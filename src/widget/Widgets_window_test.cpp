// The application and its three widget programs in real windows under Xvfb,
// used as a new user would: the widgets show the application's location, a
// unit changed in the application shows in each widget at its next refresh,
// the chevron switches a widget between compact and expanded display, and a
// click on a widget brings the application to the widget's view.

#include "platform/services/testing/PrivateDBus.h"
#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <regex>

using namespace zx;
using zx::testing::PrivateDBus;

namespace {

// The view the application saved last ("clocks", "days", ...).
std::string savedMode(const WindowHarness& harness)
{
    std::smatch match;
    std::string text = harness.readSettings();
    static const std::regex mode("<key>guimode</key>\\s*<string>([a-z]+)</string>");
    return std::regex_search(text, match, mode) ? match[1].str() : std::string();
}

// The last "units N" a widget printed at a refresh, or -1.
int lastUnits(AppWindow& widget)
{
    static const std::regex units("refresh [0-9]+: units ([0-9]+):");
    std::string output = widget.output();
    int found = -1;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), units); it != std::sregex_iterator(); ++it)
        found = std::stoi((*it)[1].str());
    return found;
}

struct WidgetProgram {
    const char* program;
    const char* mode; // the application's view a click brings
    int x;
    int y;
};

constexpr WidgetProgram kWidgets[] = {
    { "zephyrixfcwidget", "days", 20, 20 },
    { "zephyrixwidget", "clocks", 20, 220 },
    { "zephyrixnowwidget", "days", 20, 420 },
};

TEST(WidgetsWindow, WidgetsFollowTheApplicationAndOpenIt)
{
    // A widget opens the application by starting it, which hands over on the session bus.
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    // The first run saves its location, which the widgets then read.
    ASSERT_TRUE(waitUntil([&] { return !harness.readSettings().empty(); }, 30)) << app->output();

    std::vector<std::unique_ptr<AppWindow>> widgets;
    for (const auto& w : kWidgets) {
        widgets.push_back(harness.launch({ .program = WindowHarness::builtProgram(w.program),
            .arguments = { "--at", std::to_string(w.x) + "," + std::to_string(w.y), "--refresh", "3" } }));
        ASSERT_TRUE(widgets.back()->waitForWindow()) << widgets.back()->output();
    }
    for (auto& widget : widgets) {
        bool drawn = false;
        auto shot = widget->waitForScreen([](const Screenshot& s) { return s.varied(s.bounds()) > 0.05; }, 30, &drawn);
        ASSERT_TRUE(shot) << widget->output();
        EXPECT_TRUE(drawn) << widget->output();
        // Compact: a header and about a phone widget's height under it.
        EXPECT_GT(shot->height(), 90);
        EXPECT_LT(shot->height(), 200);
        EXPECT_TRUE(waitUntil([&] { return lastUnits(*widget) > 0; }, 15)) << widget->output();
    }

    // Ctrl+Shift+U in the application switches the temperature unit; every
    // widget shows the other one after its next refresh.
    int before = lastUnits(*widgets.front());
    ASSERT_TRUE(app->key("ctrl+shift+u"));
    for (auto& widget : widgets) {
        EXPECT_TRUE(waitUntil([&] { return lastUnits(*widget) > 0 && lastUnits(*widget) != before; }, 20))
            << widget->output();
    }

    // The chevron in the header's right end switches the display.
    auto& day = *widgets.front();
    int compactHeight = day.frame().height;
    auto compactFrame = day.frame();
    ASSERT_TRUE(day.click(compactFrame.width - 30, 12))
        << compactFrame.x << "," << compactFrame.y << " " << compactFrame.width << "x" << compactFrame.height;
    EXPECT_TRUE(waitUntil([&] { return day.frame().height > compactHeight; }, 10)) << day.output();
    // Elsewhere on the chevron: a pointer that does not move makes no click.
    ASSERT_TRUE(day.click(compactFrame.width - 40, 14));
    EXPECT_TRUE(waitUntil([&] { return day.frame().height == compactHeight; }, 10)) << day.output();

    // A click on the content brings the application to the widget's view.
    for (size_t i = 0; i < widgets.size(); ++i) {
        auto& widget = *widgets[i];
        ASSERT_TRUE(widget.click(widget.frame().width / 2, 24 + 40));
        EXPECT_TRUE(waitUntil([&] { return savedMode(harness) == kWidgets[i].mode; }, 20))
            << kWidgets[i].program << " left the application in " << savedMode(harness) << "\n"
            << widget.output();
    }
    EXPECT_TRUE(app->running());
    for (auto& widget : widgets) {
        ASSERT_TRUE(widget->close());
        EXPECT_EQ(widget->waitForExit(15), 0) << widget->output();
    }
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

}
