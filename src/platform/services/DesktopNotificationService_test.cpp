/*
 * Runs the notification service on a private session bus against a fake server and checks both
 * directions: what a Notify or CloseNotification call carries, and which signals reach the
 * callbacks. The server's handler and the callbacks write what they hear as text into a Received,
 * and the tests compare it with whole strings, so a field that is missing, added or out of order
 * shows up. A test skips itself when no private bus can be run.
 */
#include "platform/runtime/AppContext.h"
#include "platform/runtime/SystemText.h"
#include "platform/services/DesktopNotificationService.h"

#include "platform/services/testing/PrivateDBus.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

using namespace zx;
using zx::testing::FakeDBusService;
using zx::testing::PrivateDBus;

namespace {

// Gathers text from more than one thread, as the service's callbacks run on its listening thread.
// It is declared before the server whose handler refers to it, and so outlives that server.
struct Received {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
    std::vector<std::string> events;

    // The list has to be one of this object's own, since the mutex guards only those.
    void add(std::vector<std::string>& list, std::string text)
    {
        std::lock_guard lock(mutex);
        list.push_back(std::move(text));
        changed.notify_all();
    }
    // Returns true as soon as at least count events are there, including ones that came before the
    // call, and false after five seconds.
    bool waitForEvents(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return events.size() >= count; });
    }
};

// Follows one notification from being shown to being withdrawn, then shows two more. The steps
// build on each other, since later checks use positions in the same list of calls.
TEST(DesktopNotificationServiceTest, ShowsOnTheSessionBusServiceAndHearsTheUser)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";

    Received received;
    FakeDBusService server(bus.address(), "org.freedesktop.Notifications", zx::testing::kNotificationsIntrospection,
        { "/org/freedesktop/Notifications" },
        [&](const std::string&, const std::string&, const std::string& method, GVariant* parameters,
            std::string&) -> GVariant* {
            // The service sends this object just two methods, so whatever is not CloseNotification
            // is unpacked as Notify.
            if (method == "CloseNotification") {
                guint32 id = 0;
                g_variant_get(parameters, "(u)", &id);
                received.add(received.calls, "close " + std::to_string(id));
                return nullptr;
            }
            const char *app, *icon, *summary, *body;
            guint32 replaces;
            GVariantIter* actions;
            GVariant* hints;
            gint32 timeout;
            // The "&s" strings are borrowed from parameters, while the iterator and the "@a{sv}"
            // dictionary belong to this handler and are released further down.
            g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                &timeout);
            std::string text = std::string(app) + "|" + summary + "|" + body + "|";
            const char* action;
            while (g_variant_iter_loop(actions, "&s", &action))
                text += std::string(action) + ",";
            // A hint adds text only when it is present, so an unwanted sound hint would fail the
            // comparison as well. The desktop-entry hint is left out here and checked in the next
            // test.
            const char* sound = nullptr;
            if (g_variant_lookup(hints, "sound-file", "&s", &sound))
                text += std::string("|") + sound;
            if (g_variant_lookup(hints, "sound-name", "&s", &sound))
                text += std::string("|sound ") + sound;
            gboolean suppress = FALSE;
            if (g_variant_lookup(hints, "suppress-sound", "b", &suppress))
                text += suppress ? "|silent" : "|not silent";
            g_variant_iter_free(actions);
            g_variant_unref(hints);
            received.add(received.calls, text);
            // Every Notify gets the same id, which is why all three show() calls expect 42.
            return g_variant_new("(u)", 42u);
        });

    DesktopNotificationService service("ZephyrixClock");
    NotificationPresenter::Events events;
    events.actionInvoked = [&](NotificationPresenter::Id id, std::string action) {
        received.add(received.events, "action " + std::to_string(id) + " " + action);
    };
    events.closed = [&](NotificationPresenter::Id id, NotificationPresenter::CloseReason reason) {
        received.add(received.events, "closed " + std::to_string(id) + " " + std::to_string(static_cast<int>(reason)));
    };
    // Set before anything has connected, so the callbacks reach the Connection through connect(),
    // which copies them from m_events.
    service.setEvents(events);
    ASSERT_TRUE(service.isAvailable());

    auto id = service.show(
        { "Severe weather", "Storm warning", { { "wxAlertContent.Details", "Details" } }, "/tmp/attention1.wav" });
    ASSERT_EQ(id, 42u);
    {
        // No waiting is needed, because the handler adds its text before it replies and show()
        // returns only after the reply. The block ends the lock before the signals are emitted, as
        // their callbacks need the same mutex.
        std::lock_guard lock(received.mutex);
        ASSERT_EQ(received.calls.size(), 1u);
        EXPECT_EQ(received.calls[0],
            "ZephyrixClock|Severe weather|Storm "
            "warning|default,Open,wxAlertContent.Details,Details,|/tmp/attention1.wav");
    }

    server.emit("/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked",
        g_variant_new("(us)", 42u, "wxAlertContent.Details"));
    server.emit("/org/freedesktop/Notifications", "org.freedesktop.Notifications", "NotificationClosed",
        g_variant_new("(uu)", 42u, 2u));
    // Signals arrive later on another thread, unlike replies, so the test waits for both. The
    // comparison of the whole list then checks their order too.
    ASSERT_TRUE(received.waitForEvents(2));
    EXPECT_EQ(received.events, (std::vector<std::string> { "action 42 wxAlertContent.Details", "closed 42 2" }));

    // Returns after the server's reply, so "close 42" is already the last entry.
    service.withdraw(42);
    {
        std::lock_guard lock(received.mutex);
        EXPECT_EQ(received.calls.back(), "close 42");
    }

    // The desktop's own sound by name, or silence; the click's action in the interface language.
    AppContext::Scope german(AppContext::amended<SystemText::Hooks>([](SystemText::Hooks& hooks) {
        hooks.translator = [](std::string_view english) { return english == "Open" ? "Öffnen" : std::string(english); };
    }));
    // The last field, the sound file, stays empty because a file would take the place of the name
    // set below.
    DesktopNotification named { "Severe weather", "Storm warning", {}, {} };
    named.soundName = "message-new-instant";
    DesktopNotification silent { "Severe weather", "Calm", {}, {} };
    silent.silent = true;
    EXPECT_EQ(service.show(named), 42u);
    EXPECT_EQ(service.show(silent), 42u);
    // Taken only after the last show(): the handler needs this mutex before it can reply, so
    // holding it earlier would make the call run into its timeout.
    std::lock_guard lock(received.mutex);
    // The first notification and its withdrawal are entries 0 and 1, so these two are 2 and 3.
    ASSERT_EQ(received.calls.size(), 4u);
    EXPECT_EQ(
        received.calls[2], "ZephyrixClock|Severe weather|Storm warning|default,Öffnen,|sound message-new-instant");
    EXPECT_EQ(received.calls[3], "ZephyrixClock|Severe weather|Calm|default,Öffnen,|silent");
}

// Uses one service object before and after the server appears, which shows that a failed attempt
// leaves nothing behind that stops a later one.
TEST(DesktopNotificationServiceTest, AServerThatComesLaterIsAskedAtTheNextNotification)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    DesktopNotificationService service("ZephyrixClock", "com.example.Weather");
    EXPECT_FALSE(service.isAvailable());
    EXPECT_FALSE(service.show({ "First alert", "No one listens", {}, {} }));

    Received received;
    FakeDBusService server(bus.address(), "org.freedesktop.Notifications", zx::testing::kNotificationsIntrospection,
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
            // The lookup leaves the variable alone when the hint is missing, so the text would
            // then have an empty field, and not a null pointer.
            const char* entry = "";
            g_variant_lookup(hints, "desktop-entry", "&s", &entry);
            received.add(received.calls, std::string(app) + "|" + icon + "|" + entry + "|" + summary);
            g_variant_iter_free(actions);
            g_variant_unref(hints);
            return g_variant_new("(u)", 9u);
        });
    // isAvailable() is not called again first, so show() has to find the new server and connect by
    // itself.
    EXPECT_EQ(service.show({ "Second alert", "Someone listens", {}, {} }), 9u);
    std::lock_guard lock(received.mutex);
    // A single entry also shows that the first alert was not kept and sent later. The desktop
    // entry appears twice, once as the icon and once as the hint.
    EXPECT_EQ(received.calls,
        std::vector<std::string> { "ZephyrixClock|com.example.Weather|com.example.Weather|Second alert" });
}

// Covers two separate reasons for a no: a bus that offers no notification service, and no bus at
// all. The inner block ends the private bus before the second part begins.
TEST(DesktopNotificationServiceTest, NotAvailableWithoutABusOrAService)
{
    {
        PrivateDBus bus(G_BUS_TYPE_SESSION);
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
        DesktopNotificationService service;
        EXPECT_FALSE(service.isAvailable()) << "a bus without a notification service";
        EXPECT_FALSE(service.show({ "t", "b", {}, {} }));
    }
    // When no bus address is set, sessionBusConfigured() looks for an entry named "bus" in this
    // directory and finds none. The process id in the name keeps parallel runs apart.
    auto empty = std::filesystem::temp_directory_path() / ("zx-runtime-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    setenv("XDG_RUNTIME_DIR", empty.c_str(), 1);
    DesktopNotificationService service;
    EXPECT_FALSE(service.isAvailable());
    std::filesystem::remove_all(empty);
}

} // namespace
