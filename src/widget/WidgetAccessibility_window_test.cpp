// A widget program as a screen reader meets it, in a real window under Xvfb:
// no accessibility bus runs when the widget starts, so the widget has the
// session bus start it; then it is in the registry under its name, its
// panel's elements named in the interface language, and each element placed
// in screen pixels that follow the panel when the desktop moves it, and its
// chevron a button whose action switches the display.

#include "platform/services/testing/PrivateDBus.h"
#include "window-harness/AtspiReading.h"
#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#ifdef ZX_HAVE_ATSPI
#include <atspi/atspi.h>
#endif

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace zx;
using zx::testing::PrivateDBus;

// Named, so that its helpers stand apart from the other window tests' in a unity build.
namespace widget_accessibility_window_test {

#ifdef ZX_HAVE_ATSPI
using namespace zx::atspi_reading;
#endif

constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";

#ifdef ZX_HAVE_ATSPI

struct Extents {
    int x { 0 }, y { 0 }, width { 0 }, height { 0 };
};

Extents extentsOf(AtspiAccessible* object, AtspiCoordType type)
{
    Extents got;
    AtspiComponent* component = atspi_accessible_get_component_iface(object);
    if (!component)
        return got;
    if (AtspiRect* rect = atspi_component_get_extents(component, type, nullptr)) {
        got = { rect->x, rect->y, rect->width, rect->height };
        g_free(rect);
    }
    g_object_unref(component);
    return got;
}

// A services folder whose one service is the desktop's bus launcher, with a
// runtime folder of the harness's for its bus's socket.
std::string launcherServices(const WindowHarness& harness)
{
    std::string folder = harness.path("services");
    std::filesystem::create_directories(folder);
    std::string runtime = harness.path("a11y-runtime");
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::ofstream(folder + "/org.a11y.Bus.service")
        << "[D-BUS Service]\nName=org.a11y.Bus\nExec=/usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="
        << runtime << " " << kBusLauncher << "\n";
    return folder;
}

TEST(WidgetAccessibilityWindow, AWidgetStartsTheBusAndIsReadInItsLanguageInScreenPixels)
{
    if (std::string missing = WindowHarness::missingTools(); !missing.empty())
        GTEST_SKIP() << "window tests need " << missing;
    if (!std::filesystem::exists(kBusLauncher))
        GTEST_SKIP() << "needs at-spi2-core";
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    PrivateDBus bus(G_BUS_TYPE_SESSION, launcherServices(harness));
    ASSERT_TRUE(bus.isRunning());
    auto widget = harness.launch({ .program = WindowHarness::builtProgram("zephyrixfcwidget"),
        .arguments = { "--at", "40,60", "--expanded" },
        .environment = { { "LANGUAGE", "de" }, { "LANG", "de_DE.UTF-8" } } });
    ASSERT_TRUE(widget->waitForWindow()) << widget->output();
    atspi_init();
    auto application = findApplication("ZephyrixFCWidget", kWindowWaitSeconds);
    ASSERT_TRUE(application) << "the widget is not in the registry\n" << widget->output();
    auto frame = own(atspi_accessible_get_child_at_index(application.get(), 0, nullptr));
    ASSERT_TRUE(frame);
    EXPECT_EQ(atspi_accessible_get_role(frame.get(), nullptr), ATSPI_ROLE_FRAME);
    std::vector<Element> all;
    const Element* button = nullptr;
    waitUntil(
        [&] {
            all.clear();
            collect(application.get(), all);
            button = nullptr;
            for (const auto& each : all) {
                if (each.role == "push button" && each.name.rfind("Weniger anzeigen", 0) == 0)
                    button = &each;
            }
            return button != nullptr;
        },
        kWindowWaitSeconds);
    // The chevron, as a German reader hears it.
    ASSERT_TRUE(button) << describe(all);

    // On the screen: the panel's corner plus the element's place in it.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        PixelRect shown = widget->frame();
        Extents inWindow = extentsOf(button->object.get(), ATSPI_COORD_TYPE_WINDOW);
        Extents onScreen = extentsOf(button->object.get(), ATSPI_COORD_TYPE_SCREEN);
        EXPECT_GT(inWindow.width, 0);
        EXPECT_EQ(onScreen.x, shown.x + inWindow.x);
        EXPECT_EQ(onScreen.y, shown.y + inWindow.y);
        EXPECT_EQ(onScreen.width, inWindow.width);
        EXPECT_LE(inWindow.x + inWindow.width, shown.width);
        return onScreen;
    };
    Extents first = check("where it opened");
    auto moved = runTool({ "xdotool", "windowmove", std::to_string(widget->windowId()), "300", "350" },
        { { "DISPLAY", harness.display() } });
    ASSERT_TRUE(moved.ok()) << moved.output;
    ASSERT_TRUE(waitUntil(
        [&] {
            Extents now = extentsOf(button->object.get(), ATSPI_COORD_TYPE_SCREEN);
            return now.x != first.x || now.y != first.y;
        },
        15));
    check("moved");

    // The chevron's action is its click: the panel turns compact.
    int expandedHeight = widget->frame().height;
    AtspiAction* action = atspi_accessible_get_action_iface(button->object.get());
    ASSERT_TRUE(action);
    EXPECT_TRUE(atspi_action_do_action(action, 0, nullptr));
    g_object_unref(action);
    EXPECT_TRUE(waitUntil([&] { return widget->frame().height < expandedHeight; }, 15)) << widget->output();
    button = nullptr;
    all.clear();
    frame.reset();
    application.reset();
    atspi_exit();
    ASSERT_TRUE(widget->close());
    EXPECT_EQ(widget->waitForExit(15), 0) << widget->output();
}

#endif

} // namespace widget_accessibility_window_test
