// The desktop's ways into the running application over a private session
// bus: launcher actions, the search provider (and the search service the bus
// starts for it) and notification actions.

#include "app/AppWindowTestSupport.h"
#include "platform/services/testing/PrivateDBus.h"
#include "window-harness/StartupMessages.h"
#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <signal.h>
#include <sstream>
#include <string>

using namespace zx;
using zx::testing::FakeDBusService;
using zx::testing::PrivateDBus;

namespace {

// A bus call's reply as GLib prints it, or "(error) " and the error's message;
// takes both.
std::string replyText(GVariant* reply, GError* error)
{
    std::string text = error ? std::string("(error) ") + error->message : "";
    g_clear_error(&error);
    if (reply) {
        char* printed = g_variant_print(reply, FALSE);
        text = printed;
        g_free(printed);
        g_variant_unref(reply);
    }
    return text;
}

const std::vector<std::pair<std::string, std::string>> kEntryPointPlaces { { "10001", "New York" },
    { "02108", "Boston" }, { "100002643743", "London" } };
constexpr int kLondonPosition = 2;

// A saved setting's text, as the settings file holds it.
std::string savedSettingText(const std::string& settings, const std::string& key)
{
    auto at = settings.find("<key>" + key + "</key>");
    if (at == std::string::npos)
        return {};
    auto start = settings.find("<string>", at);
    auto end = settings.find("</string>", start);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    return settings.substr(start + 8, end - start - 8);
}

bool waitForSavedSetting(const WindowHarness& harness, const std::string& key, const std::string& value)
{
    return waitUntil([&] { return savedSettingText(harness.readSettings(), key) == value; }, 15);
}

// A call on a bus name's object (a reply or "(error) ..."); the bus starts
// no service for it unless the flags allow.
std::string busCall(const std::string& address, const char* name, const char* path, const char* interface,
    const char* method, const char* parameters, GDBusCallFlags flags)
{
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address.c_str(),
        GDBusConnectionFlags(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!bus)
        return "(no bus)";
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, name, path, interface, method, g_variant_new_parsed(parameters), nullptr, flags, 20000, nullptr, &error);
    g_object_unref(bus);
    return replyText(reply, error);
}

// A call on the application's object, as the desktop makes it (a reply or "(error) ...").
std::string applicationCall(const std::string& address, const char* path, const char* interface, const char* method,
    const char* parameters, GDBusCallFlags flags = G_DBUS_CALL_FLAGS_NO_AUTO_START)
{
    return busCall(address, "com.tessaly.ZephyrixClock", path, interface, method, parameters, flags);
}

// A call on the application's search provider, as the desktop's search makes it.
std::string searchProviderCall(const std::string& address, const char* method, const char* parameters,
    GDBusCallFlags flags = G_DBUS_CALL_FLAGS_NO_AUTO_START)
{
    return applicationCall(address, "/com/tessaly/ZephyrixClock/SearchProvider", "org.gnome.Shell.SearchProvider2",
        method, parameters, flags);
}

// The process that owns the application's name; 0 while none does.
pid_t nameOwner(const std::string& address)
{
    std::string reply = busCall(address, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", "('com.tessaly.ZephyrixClock',)", G_DBUS_CALL_FLAGS_NONE);
    // "(1234,)", or "(error) ..." while the name has no owner.
    if (reply.size() < 2 || !std::isdigit(static_cast<unsigned char>(reply[1])))
        return 0;
    return pid_t(std::stol(reply.substr(1)));
}

// The first "Now" line after `header` in a printout, as a search result's
// line shows it: "  Now      12°C  Cloudy, wind ..." is "12°, Cloudy".
std::string printedConditions(const std::string& printout, const std::string& header)
{
    auto at = printout.find("\n  Now ", printout.find(header));
    if (at == std::string::npos)
        return {};
    auto start = printout.find_first_not_of(' ', at + 7);
    auto gap = printout.find("  ", start);
    auto wind = printout.find(", wind ", gap);
    if (gap == std::string::npos || wind == std::string::npos)
        return {};
    // The printout names the unit; the search's line keeps to the degrees.
    std::string temperature = printout.substr(start, gap - start);
    temperature.pop_back();
    return temperature + ", " + printout.substr(gap + 2, wind - gap - 2);
}

// A private session bus that starts this build's program as the search
// service when it is first called: the service file is in place before the
// bus starts, and its script (written once the bus runs, with the harness's
// display, home and bus) puts `variables` before the command
// ("ZEPHYRIX_SEARCH_IDLE_SECONDS=60") and sends the output to `log`.
struct SearchServiceBus {
    SearchServiceBus(const WindowHarness& harness, const std::string& variables)
        : services(declaredServices(harness))
        , log(harness.path("service.log"))
        , bus(G_BUS_TYPE_SESSION, services)
    {
        if (!bus.isRunning())
            return;
        std::string removed, set;
        for (const auto& [name, value] : harness.launchEnvironment({}))
            (value.empty() ? removed : set) += value.empty() ? " -u " + name : " '" + name + "=" + value + "'";
        std::ofstream(services + "/start-service.sh")
            << "exec env" << removed << set << " " << variables << " '" << WindowHarness::builtProgram("zephyrixclock")
            << "' --gapplication-service >>" << log << " 2>&1\n";
    }

    // Only the processes the bus started for this test are ended.
    ~SearchServiceBus()
    {
        for (pid_t pid : started)
            ::kill(pid, SIGKILL);
    }
    SearchServiceBus(const SearchServiceBus&) = delete;
    SearchServiceBus& operator=(const SearchServiceBus&) = delete;

    // The process that owns the application's name now, ended with the test.
    pid_t service()
    {
        pid_t pid = nameOwner(bus.address());
        if (pid > 0)
            started.push_back(pid);
        return pid;
    }

    // What the service has written so far.
    std::string serviceLog() const
    {
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        return text.str();
    }

    static std::string declaredServices(const WindowHarness& harness)
    {
        std::string services = harness.path("bus-services");
        std::filesystem::create_directories(services);
        std::ofstream(services + "/com.tessaly.ZephyrixClock.service")
            << "[D-BUS Service]\nName=com.tessaly.ZephyrixClock\nExec=/bin/sh " << services << "/start-service.sh\n";
        return services;
    }

    const std::string services;
    const std::string log;
    PrivateDBus bus;
    std::vector<pid_t> started;
};

std::string applicationInterfaceCall(const std::string& address, const char* method, const char* parameters)
{
    return applicationCall(address, "/com/tessaly/ZephyrixClock", "org.freedesktop.Application", method, parameters);
}

} // namespace

TEST(DesktopEntryPointsWindow, ALauncherActionReachesTheRunningInstanceOverTheBus)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, kEntryPointPlaces);
    auto first = harness.launch({});
    ASSERT_TRUE(first->waitForWindow()) << first->output();

    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* guimode;
    };
    const Case cases[] = {
        { { "--action", "com.tessaly.ZephyrixClock.map" }, 0, "radar" },
        { { "ZephyrixClock://daywidget" }, 0, "days" },
        { { "--activity", "HoursIntent" }, 0, "clocks" },
        { { "--action", "com.tessaly.ZephyrixClock.none" }, 1, "clocks" },
        { { "https://example.org/" }, 1, "clocks" },
    };
    for (const auto& each : cases) {
        auto second = harness.launch({ .arguments = each.arguments });
        EXPECT_EQ(second->waitForExit(20), each.status) << each.arguments[0] << "\n" << second->output();
        EXPECT_TRUE(waitForSavedSetting(harness, "guimode", each.guimode)) << each.arguments[0] << "\n"
                                                                           << harness.readSettings();
    }
    EXPECT_TRUE(first->running());
    // A start without the bus cannot find the instance: it runs on its own and says so once.
    auto busless = harness.launch(
        { .arguments = { "ZephyrixClock://daywidget" }, .environment = { { "DBUS_SESSION_BUS_ADDRESS", "" } } });
    ASSERT_TRUE(busless->waitForWindow()) << busless->output();
    std::string told = busless->output();
    const std::string lone = "no session bus: running as a lone instance";
    auto at = told.find(lone);
    EXPECT_NE(at, std::string::npos) << told;
    EXPECT_EQ(told.find(lone, at + 1), std::string::npos) << told;
    ASSERT_TRUE(busless->close());
    EXPECT_EQ(busless->waitForExit(15), 0) << busless->output();
    EXPECT_TRUE(first->running());
    ASSERT_TRUE(first->close());
    EXPECT_EQ(first->waitForExit(15), 0) << first->output();
}

TEST(DesktopEntryPointsWindow, ALauncherActionWithNoInstanceRunningStartsWithIt)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, kEntryPointPlaces);
    auto app = harness.launch({ .arguments = { "--action", "com.tessaly.ZephyrixClock.day" } });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    EXPECT_TRUE(waitForSavedSetting(harness, "guimode", "days")) << harness.readSettings();
    EXPECT_EQ(savedSettingText(harness.readSettings(), "startdetail"), "detail");
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

TEST(DesktopEntryPointsWindow, TheSearchProviderFindsASavedLocationAndShowsIt)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, kEntryPointPlaces);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    EXPECT_EQ(savedSettingText(harness.readSettings(), "citypos"), "0");

    // The search items are published in the background at launch.
    std::string found;
    EXPECT_TRUE(waitUntil(
        [&] {
            found = searchProviderCall(bus.address(), "GetInitialResultSet", "(['lon'],)");
            return found != "([],)" && found.rfind("(error)", 0) != 0;
        },
        15))
        << found;
    ASSERT_EQ(found.rfind("(['", 0), 0u) << found;
    std::string london = found.substr(3, found.find('\'', 3) - 3);
    EXPECT_EQ(found, "(['" + london + "'],)") << "only London holds \"lon\"";
    std::string metas = searchProviderCall(bus.address(), "GetResultMetas", ("(['" + london + "'],)").c_str());
    EXPECT_NE(metas.find("'name': <'London'>"), std::string::npos) << metas;
    EXPECT_NE(metas.find("'gicon': <'com.tessaly.ZephyrixClock'>"), std::string::npos) << metas;
    EXPECT_EQ(searchProviderCall(bus.address(), "GetInitialResultSet", "(['paris'],)"), "([],)");

    EXPECT_EQ(
        searchProviderCall(bus.address(), "ActivateResult", ("('" + london + "', ['lon'], uint32 0)").c_str()), "()");
    EXPECT_TRUE(waitForSavedSetting(harness, "citypos", std::to_string(kLondonPosition))) << harness.readSettings();
    auto shot = app->waitForStill();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->save(harness.path("search-result.png")));
}

TEST(DesktopEntryPointsWindow, ANotificationsDetailsActionShowsItsAlertLocation)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    std::mutex lock;
    std::vector<std::string> shown;
    FakeDBusService desktop(bus.address(), "org.freedesktop.Notifications", zx::testing::kNotificationsIntrospection,
        { "/org/freedesktop/Notifications" },
        [&](const std::string&, const std::string&, const std::string& method, GVariant* parameters,
            std::string&) -> GVariant* {
            if (method != "Notify")
                return nullptr;
            const char *app, *icon, *summary, *body;
            guint32 replaces;
            GVariantIter* actions;
            GVariant* hints;
            gint32 timeout;
            g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                &timeout);
            std::string text = std::string(summary) + "|" + body + "|";
            const char* action;
            while (g_variant_iter_loop(actions, "&s", &action))
                text += std::string(action) + ",";
            g_variant_iter_free(actions);
            g_variant_unref(hints);
            std::lock_guard guard(lock);
            shown.push_back(text);
            return g_variant_new("(u)", 7u);
        });
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, kEntryPointPlaces);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();

    // The alert the service would push for London.
    std::string payload = harness.path("alert.plist");
    std::ofstream(payload) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>alocation</key><string>100002643743</string>
  <key>atitle</key><string>Severe Thunderstorm Warning</string>
  <key>aps</key><dict><key>alert</key><dict><key>body</key><string>Storms until 9 pm</string></dict></dict>
</dict></plist>)";
    auto push = harness.launch({ .arguments = { "--push", payload } });
    EXPECT_EQ(push->waitForExit(20), 0) << push->output();
    auto shownCount = [&] {
        std::lock_guard guard(lock);
        return shown.size();
    };
    ASSERT_TRUE(waitUntil([&] { return shownCount() > 0; }, 15)) << app->output();
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(shown[0],
            "Zephyrix HD|Storms until 9 pm|default,Open,wxAlertContent.Ack,Acknowledge,wxAlertContent.Details,"
            "Details,");
    }
    EXPECT_EQ(savedSettingText(harness.readSettings(), "citypos"), "0");

    desktop.emit("/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked",
        g_variant_new("(us)", 7u, "wxAlertContent.Details"));
    EXPECT_TRUE(waitForSavedSetting(harness, "citypos", std::to_string(kLondonPosition))) << harness.readSettings();
    EXPECT_TRUE(app->running());
}

TEST(DesktopEntryPointsWindow, AMinimisedWindowComesForwardForEveryWayIn)
{
    if (std::string missing = WindowHarness::missingWindowManager(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " (tools/setup installs it)";
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    WindowHarness harness({ .windowManager = true });
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, kEntryPointPlaces);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(waitUntil([&] { return app->isActive(); }, 15)) << "the window manager never focused the window";

    auto secondStart = [&](std::vector<std::string> arguments) {
        return [&harness, arguments] {
            auto second = harness.launch(
                { .arguments = arguments, .environment = { { "DESKTOP_STARTUP_ID", "zx-test-launcher-1_TIME0" } } });
            return second->waitForExit(20) == 0 ? std::string() : second->output();
        };
    };
    auto busCall = [&](const char* method, const char* parameters) {
        return [&bus, method, parameters] {
            std::string reply = applicationInterfaceCall(bus.address(), method, parameters);
            return reply == "()" ? std::string() : reply;
        };
    };
    struct Case {
        const char* way;
        std::function<std::string()> request; // what went wrong, or empty
    };
    const Case cases[] = {
        { "a second start", secondStart({}) },
        { "Activate", busCall("Activate", "({'desktop-startup-id': <'zx-test-bus-1_TIME0'>},)") },
        { "Open", busCall("Open", "(['ZephyrixClock://clockwidget'], @a{sv} {})") },
        { "a quick action", secondStart({ "--action", "com.tessaly.ZephyrixClock.hour" }) },
        { "LaunchSearch",
            [&bus] {
                std::string reply = searchProviderCall(bus.address(), "LaunchSearch", "(['york'], uint32 0)");
                return reply == "()" ? std::string() : reply;
            } },
    };
    for (const auto& each : cases) {
        ASSERT_TRUE(app->minimize()) << each.way;
        ASSERT_TRUE(waitUntil([&] { return app->isMinimized(); }, 15)) << each.way << ": never minimised";
        EXPECT_EQ(each.request(), "") << each.way;
        EXPECT_TRUE(waitUntil([&] { return !app->isMinimized() && app->isActive(); }, 15))
            << each.way << ": the window stayed " << (app->isMinimized() ? "minimised" : "without the focus") << "\n"
            << app->output();
    }
    EXPECT_TRUE(app->running());
}

// A launcher shows its launch feedback from its "new:" message until the
// program says "remove:"; a start that hands over maps no window of its own,
// so the running instance that takes its request ends the feedback.
TEST(DesktopEntryPointsWindow, AStartHandedOverEndsTheLaunchersFeedback)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, kEntryPointPlaces);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(app->waitForScreen(clockDrawn, 30));

    StartupMessages launcher(harness.display());
    ASSERT_TRUE(launcher.isListening());
    const std::string startupId = "zx-test-launcher 2_TIME0";
    auto second = harness.launch({ .environment = { { "DESKTOP_STARTUP_ID", startupId } } });
    EXPECT_EQ(second->waitForExit(20), 0) << second->output();
    const std::string removal = "remove: ID=zx-test-launcher\\ 2_TIME0";
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto& messages = launcher.received();
            return std::find(messages.begin(), messages.end(), removal) != messages.end();
        },
        15))
        << "heard: " << ::testing::PrintToString(launcher.received()) << "\n"
        << app->output();
    EXPECT_TRUE(app->running());
}

TEST(DesktopEntryPointsWindow, AStartOnADisplayThatIsGoneSaysSoAndLeavesTheNameFree)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, kEntryPointPlaces);
    // No server listens on these: display numbers far above any Xvfb of the
    // tests, and a Wayland socket that was never made.
    struct Case {
        const char* what;
        ChildProcess::Environment environment;
        const char* named;
    };
    const Case cases[] = {
        { "a gone X display, SDL left to choose", { { "DISPLAY", ":977" }, { "SDL_VIDEODRIVER", "" } },
            "DISPLAY=:977" },
        { "a gone X display, X11 asked for", { { "DISPLAY", ":977" } }, "DISPLAY=:977" },
        { "a gone Wayland display",
            { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "wayland-gone-977" }, { "SDL_VIDEODRIVER", "" } },
            "WAYLAND_DISPLAY=wayland-gone-977" },
    };
    for (const auto& each : cases) {
        auto dead = harness.launch({ .environment = each.environment });
        auto status = dead->waitForExit(20);
        EXPECT_TRUE(status && *status != 0) << each.what << "\n" << dead->output();
        EXPECT_NE(dead->output().find(std::string("cannot open the display (")), std::string::npos) << each.what << "\n"
                                                                                                    << dead->output();
        EXPECT_NE(dead->output().find(each.named), std::string::npos) << each.what << "\n" << dead->output();
    }
    // The name was never taken: a start on the live display shows its window.
    auto live = harness.launch({});
    ASSERT_TRUE(live->waitForWindow()) << live->output();
    EXPECT_EQ(applicationInterfaceCall(bus.address(), "Activate", "(@a{sv} {},)"), "()");
}

TEST(DesktopEntryPointsWindow, ASettingsScreenAskedOfTheRunningInstanceIsShown)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, kEntryPointPlaces);
    // The options list as a start that asks for it shows it.
    auto reference = harness.launch({ .arguments = { "--settings", "OptionsViewController" } });
    ASSERT_TRUE(reference->waitForWindow()) << reference->output();
    auto options = reference->waitForStill();
    ASSERT_TRUE(options);
    ASSERT_TRUE(reference->close());
    ASSERT_EQ(reference->waitForExit(15), 0) << reference->output();

    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto main = app->waitForScreen(clockDrawn, 30);
    ASSERT_TRUE(main);
    PixelRect all { 0, 0, options->width(), options->height() };
    ASSERT_GT(options->changed(*main, all), 0.3) << "the main screen looks like the options list";

    auto second = harness.launch({ .arguments = { "--settings", "OptionsViewController" } });
    EXPECT_EQ(second->waitForExit(20), 0) << second->output();
    bool shown = false;
    auto shot
        = app->waitForScreen([&](const Screenshot& now) { return options->changed(now, all) < 0.05; }, 20, &shown);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shown) << "see " << harness.path("settings-handed-over.png") << "\n" << app->output();
    if (!shown)
        shot->save(harness.path("settings-handed-over.png"));
    EXPECT_TRUE(app->running());
}

TEST(DesktopEntryPointsWindow, TheWindowFollowsTheDesktopsScale)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, kEntryPointPlaces);
    // The device's points times the desktop's scale; the program's own
    // variable overrides the desktop's. The desktop's is a whole number, as
    // its toolkit reads it, and no window outgrows the screen (1600 pixels
    // high here): the scale comes down until it fits.
    struct Case {
        ChildProcess::Environment environment;
        int width;
        int height;
    };
    const Case cases[] = {
        { { { "ZX_WINDOW_SCALE", "" }, { "GDK_SCALE", "2" } }, 750, 1334 },
        { { { "ZX_WINDOW_SCALE", "1" }, { "GDK_SCALE", "2" } }, 375, 667 },
        { { { "ZX_WINDOW_SCALE", "" }, { "GDK_SCALE", "3" } }, 900, 1600 },
        { { { "ZX_WINDOW_SCALE", "" }, { "GDK_SCALE", "0.5" } }, 375, 667 },
    };
    for (const auto& each : cases) {
        auto app = harness.launch({ .environment = each.environment });
        ASSERT_TRUE(app->waitForWindow()) << app->output();
        auto frame = app->frame();
        EXPECT_EQ(frame.width, each.width) << each.environment[1].second;
        EXPECT_EQ(frame.height, each.height) << each.environment[1].second;
        ASSERT_TRUE(app->close());
        EXPECT_EQ(app->waitForExit(15), 0) << app->output();
    }
}

// The bus starts the program for the desktop's search alone: it answers the
// first call in full, with the stored conditions, and shows no window until
// asked; a later Activate opens the window in that same process, and unused
// the service ends by itself.
TEST(DesktopEntryPointsWindow, TheBusStartsAWindowlessSearchServiceThatOpensTheWindowWhenAsked)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    std::string idle = harness.path("idle-seconds");
    SearchServiceBus searchBus(harness, "ZEPHYRIX_SEARCH_IDLE_SECONDS=\"$(cat " + idle + ")\"");
    PrivateDBus& bus = searchBus.bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    auto serviceLog = [&] { return searchBus.serviceLog(); };
    auto visibleWindows = [&](pid_t pid) {
        return runTool({ "xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid) },
            { { "DISPLAY", harness.display() } })
            .output;
    };

    saveLocations(harness, kEntryPointPlaces);
    // The stored forecasts the search shows.
    auto print = harness.launch({ .arguments = { "--print", "--hours", "1" } });
    ASSERT_EQ(print->waitForExit(30), 0) << print->output();
    std::string conditions = printedConditions(print->output(), "New York (10001)");
    ASSERT_FALSE(conditions.empty()) << print->output();

    std::ofstream(idle) << "60";
    std::string found = searchProviderCall(bus.address(), "GetInitialResultSet", "(['york'],)", G_DBUS_CALL_FLAGS_NONE);
    pid_t service = searchBus.service();
    ASSERT_EQ(found.rfind("(['", 0), 0u) << found << "\n" << serviceLog();
    std::string newYork = found.substr(3, found.find('\'', 3) - 3);
    EXPECT_EQ(found, "(['" + newYork + "'],)") << "only New York holds \"york\"";
    std::string metas = searchProviderCall(bus.address(), "GetResultMetas", ("(['" + newYork + "'],)").c_str());
    EXPECT_NE(metas.find("'name': <'New York'>"), std::string::npos) << metas;
    EXPECT_NE(metas.find("'description': <'" + conditions + "'>"), std::string::npos) << metas;
    ASSERT_GT(service, 0);
    EXPECT_EQ(visibleWindows(service), "") << serviceLog();
    // A result the search never gave is refused, as a foreign Open is, and
    // asks for no window.
    for (const char* unknown : { "('no-such-place', ['york'], uint32 0)", "('', @as [], uint32 0)" }) {
        std::string refused = searchProviderCall(bus.address(), "ActivateResult", unknown);
        EXPECT_EQ(refused.rfind("(error)", 0), 0u) << unknown << ": " << refused;
    }
    EXPECT_EQ(searchProviderCall(bus.address(), "GetResultMetas", ("(['" + newYork + "'],)").c_str()), metas);
    EXPECT_EQ(visibleWindows(service), "") << serviceLog();

    EXPECT_EQ(applicationInterfaceCall(bus.address(), "Activate", "(@a{sv} {},)"), "()");
    EXPECT_TRUE(waitUntil([&] { return !visibleWindows(service).empty(); }, 30)) << serviceLog();
    EXPECT_EQ(nameOwner(bus.address()), service) << "the window opened in another process";
    ::kill(service, SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return nameOwner(bus.address()) == 0; }, 15)) << serviceLog();

    // Unused, a service ends by itself.
    std::ofstream(idle) << "1";
    found = searchProviderCall(bus.address(), "GetInitialResultSet", "(['york'],)", G_DBUS_CALL_FLAGS_NONE);
    EXPECT_EQ(found, "(['" + newYork + "'],)") << serviceLog();
    pid_t unused = searchBus.service();
    ASSERT_GT(unused, 0) << serviceLog();
    EXPECT_NE(unused, service);
    EXPECT_TRUE(waitUntil([&] { return nameOwner(bus.address()) == 0; }, 30)) << serviceLog();
    EXPECT_TRUE(waitUntil([&] { return ::kill(unused, 0) != 0; }, 10)) << "the service left the bus but runs on";
}

// The bus started the service with a display that is gone (a stale DISPLAY in
// its activation environment): a chosen result, which needs the window, is
// refused with the reason, and the service goes on answering the search.
TEST(DesktopEntryPointsWindow, ASearchServiceWithoutADisplayRefusesToShowAResult)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    SearchServiceBus searchBus(harness, "ZEPHYRIX_SEARCH_IDLE_SECONDS=60 DISPLAY=:977");
    PrivateDBus& bus = searchBus.bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    auto serviceLog = [&] { return searchBus.serviceLog(); };
    saveLocations(harness, kEntryPointPlaces);
    std::string found = searchProviderCall(bus.address(), "GetInitialResultSet", "(['york'],)", G_DBUS_CALL_FLAGS_NONE);
    pid_t service = searchBus.service();
    ASSERT_EQ(found.rfind("(['", 0), 0u) << found << "\n" << serviceLog();
    std::string newYork = found.substr(3, found.find('\'', 3) - 3);

    std::string shown
        = searchProviderCall(bus.address(), "ActivateResult", ("('" + newYork + "', ['york'], uint32 0)").c_str());
    EXPECT_EQ(shown.rfind("(error)", 0), 0u) << shown << "\n" << serviceLog();
    EXPECT_EQ(applicationInterfaceCall(bus.address(), "Activate", "(@a{sv} {},)").rfind("(error)", 0), 0u);
    EXPECT_TRUE(waitUntil([&] { return serviceLog().find("cannot open the display") != std::string::npos; }, 15))
        << serviceLog();
    // Still there, still answering.
    EXPECT_EQ(nameOwner(bus.address()), service) << serviceLog();
    EXPECT_EQ(searchProviderCall(bus.address(), "GetInitialResultSet", "(['york'],)"), found);
}

namespace {

// The resident memory of a process, in KiB (0 when it is gone).
long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// GetResultMetas with `copies` copies of one identifier, as a flooding
// caller sends it (the reply or "(error) ...").
std::string manyResultMetas(const std::string& address, const std::string& identifier, int copies)
{
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address.c_str(),
        GDBusConnectionFlags(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!bus)
        return "(no bus)";
    GVariantBuilder ids;
    g_variant_builder_init(&ids, G_VARIANT_TYPE("as"));
    for (int copy = 0; copy < copies; ++copy)
        g_variant_builder_add(&ids, "s", identifier.c_str());
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "com.tessaly.ZephyrixClock",
        "/com/tessaly/ZephyrixClock/SearchProvider", "org.gnome.Shell.SearchProvider2", "GetResultMetas",
        g_variant_new("(as)", &ids), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 60000, nullptr, &error);
    g_object_unref(bus);
    return replyText(reply, error);
}

} // namespace

// A caller that floods the search with 100,000 copies of a result gets the
// one result, and the search service gives back what the calls held: its
// memory after a run of them stays near where it stood before.
TEST(DesktopEntryPointsWindow, AFloodOfOneResultIsAnsweredOnceAndItsMemoryIsGivenBack)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    SearchServiceBus searchBus(harness, "ZEPHYRIX_SEARCH_IDLE_SECONDS=120");
    PrivateDBus& bus = searchBus.bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    saveLocations(harness, kEntryPointPlaces);
    std::string found = searchProviderCall(bus.address(), "GetInitialResultSet", "(['york'],)", G_DBUS_CALL_FLAGS_NONE);
    pid_t service = searchBus.service();
    ASSERT_EQ(found.rfind("(['", 0), 0u) << found;
    std::string newYork = found.substr(3, found.find('\'', 3) - 3);
    std::string one = searchProviderCall(bus.address(), "GetResultMetas", ("(['" + newYork + "'],)").c_str());
    ASSERT_NE(one.find("'name': <'New York'>"), std::string::npos) << one;

    // Each flood is one message of some 4 MB that GLib reads into 100,000
    // values; held after the calls, they came to some 20 MB more.
    long before = residentKiB(service);
    for (int call = 0; call < 5; ++call)
        EXPECT_EQ(manyResultMetas(bus.address(), newYork, 100000), one);
    long now = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            now = residentKiB(service);
            return now < before + 12 * 1024;
        },
        15))
        << "resident KiB before the floods " << before << ", after them " << now;
    EXPECT_EQ(nameOwner(bus.address()), service) << "the service still answers";
}
