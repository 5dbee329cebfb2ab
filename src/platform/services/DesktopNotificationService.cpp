/*
 * Shows, closes and listens to desktop notifications over the session D-Bus. The first connect()
 * that succeeds checks that a server is offered and builds a Connection, which the service then
 * keeps. show() and withdraw() copy the shared pointer under m_mutex and make their blocking calls
 * after releasing it, so a slow reply does not hold up setEvents(). Signals travel the other way,
 * on the Connection's own thread, through onSignal() to a copy of the callbacks. connect() takes
 * no lock itself and needs its caller to hold m_mutex.
 */
#include "platform/services/DesktopNotificationService.h"
#include "platform/runtime/GLibLoopThread.h"

#include "platform/base/GLibHandles.h"
#include "platform/base/Log.h"
#include "platform/runtime/SystemText.h"

#include <gio/gio.h>

#include <cstdlib>
#include <future>
#include <sys/stat.h>

namespace zx {

namespace {

    constexpr const char* kService = "org.freedesktop.Notifications";
    constexpr const char* kPath = "/org/freedesktop/Notifications";
    // Limits each Notify and CloseNotification call, which block the calling thread until the
    // reply comes.
    constexpr int kCallTimeoutMs = 5000;

    // GLib would otherwise try to launch a bus of its own when none is set up.
    bool sessionBusConfigured()
    {
        // A variable that is set but empty counts as unset, and the socket path below decides
        // instead.
        if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
            return true;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime)
            return false;
        // With XDG_RUNTIME_DIR=/run/user/1000 this looks for /run/user/1000/bus. It shows only
        // that the path exists; whether a bus answers there is found out by g_bus_get_sync.
        struct stat info { };
        return stat((std::string(runtime) + "/bus").c_str(), &info) == 0;
    }

    // True when the name has an owner now or the bus can start one on demand. A call that fails
    // counts as no, and with one second for each of the two calls the answer can take about two
    // seconds.
    bool nameIsOffered(GDBusConnection* bus, const char* name)
    {
        GVariantRef owner(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr));
        gboolean has = FALSE;
        if (owner)
            g_variant_get(owner.get(), "(b)", &has);
        if (has)
            return true;
        GVariantRef names(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
            1000, nullptr, nullptr));
        if (!names)
            return false;
        bool offered = false;
        GVariantIter* listed = nullptr;
        g_variant_get(names.get(), "(as)", &listed);
        // g_variant_get allocates the iterator for the caller, so the holder takes it over before
        // the loop can end.
        GVariantIterPtr iter(listed);
        // With "&s" the string is borrowed from names, so leaving the loop at the first match
        // leaves nothing to free.
        const char* each = nullptr;
        while (!offered && g_variant_iter_loop(iter.get(), "&s", &each))
            offered = g_strcmp0(each, name) == 0;
        return offered;
    }

} // namespace

// The signal handlers get this object's raw address, so it has to outlive their thread. It is
// shared by pointer, which lets a show() that still waits for its reply keep the bus alive.
struct DesktopNotificationService::Connection {
    GObjectRef<GDBusConnection> bus;
    GLibLoopThread signals;
    guint subscriptions[3] { 0, 0, 0 };
    // Guards events only. Where it is taken together with the service's m_mutex, m_mutex comes
    // first.
    std::mutex mutex;
    Events events;

    // The thread is stopped before the connection it listens on goes.
    ~Connection() { signals.stop(); }

    // Returns a copy so that the callbacks run without the lock and may call setEvents()
    // themselves. A signal already being handled keeps the set it started with.
    Events currentEvents()
    {
        std::lock_guard lock(mutex);
        return events;
    }

    // All three subscriptions end here, and the signal's name decides which format is unpacked.
    // Callbacks run on the listening thread, and an event without a callback is dropped. Ids are
    // passed on as they come, without being matched against those show() returned.
    static void onSignal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
        GVariant* parameters, gpointer data)
    {
        auto* self = static_cast<Connection*>(data);
        Events events = self->currentEvents();
        guint32 id = 0;
        if (g_strcmp0(signal, "ActionInvoked") == 0) {
            const char* action = nullptr;
            g_variant_get(parameters, "(u&s)", &id, &action);
            if (events.actionInvoked)
                events.actionInvoked(id, action ? action : "");
        } else if (g_strcmp0(signal, "ActivationToken") == 0) {
            const char* token = nullptr;
            g_variant_get(parameters, "(u&s)", &id, &token);
            if (events.activationToken)
                events.activationToken(id, token ? token : "");
        } else if (g_strcmp0(signal, "NotificationClosed") == 0) {
            guint32 reason = 4;
            g_variant_get(parameters, "(uu)", &id, &reason);
            // The number comes from the server, so its range is checked before the cast: 2 is
            // passed on as it is, while 0 or 7 becomes Other.
            if (events.closed)
                events.closed(id, reason >= 1 && reason <= 4 ? static_cast<CloseReason>(reason) : CloseReason::Other);
        }
    }

    // Subscribes on the connection's own thread, so signals arrive there.
    void listen()
    {
        signals.start(
            [this] {
                // The sender is null, so signals are matched by interface, member and path,
                // whoever owns the service name at the time.
                subscriptions[0] = g_dbus_connection_signal_subscribe(bus.get(), nullptr, kService, "ActionInvoked",
                    kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Connection::onSignal, this, nullptr);
                subscriptions[1]
                    = g_dbus_connection_signal_subscribe(bus.get(), nullptr, kService, "NotificationClosed", kPath,
                        nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Connection::onSignal, this, nullptr);
                // Sent just before ActionInvoked, on the same connection, so it is heard first.
                subscriptions[2] = g_dbus_connection_signal_subscribe(bus.get(), nullptr, kService, "ActivationToken",
                    kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Connection::onSignal, this, nullptr);
            },
            [this] {
                for (guint id : subscriptions)
                    g_dbus_connection_signal_unsubscribe(bus.get(), id);
            });
    }
};

DesktopNotificationService::DesktopNotificationService(std::string applicationName, std::string desktopEntry)
    : m_applicationName(std::move(applicationName))
    , m_desktopEntry(std::move(desktopEntry))
{ }

// Gives up this object's share of the Connection; the listening thread stops once no call in
// progress holds one either.
DesktopNotificationService::~DesktopNotificationService() = default;

// An existing Connection answers true at once, without asking the bus again. Every failure returns
// before m_connection is set, so the next call starts over.
bool DesktopNotificationService::connect() const
{
    if (m_connection)
        return true;
    if (!sessionBusConfigured())
        return false;
    GErrorPtr error;
    // GIO shares one session connection within the process, so an early return here drops only
    // this reference to it.
    GObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, outParam(error)));
    if (!bus) {
        logInfo("no session bus for notifications: %s", error ? error->message : "");
        return false;
    }
    if (!nameIsOffered(bus.get(), kService))
        return false;
    auto connection = std::make_shared<Connection>();
    connection->bus = std::move(bus);
    // The callbacks go in before listen(), so the first signal already finds them. The caller's
    // lock keeps setEvents() from slipping in between.
    connection->events = m_events;
    connection->listen();
    m_connection = std::move(connection);
    return true;
}

// Connects as a side effect, so the first call may block on the bus and a later show() finds the
// Connection ready.
bool DesktopNotificationService::isAvailable() const
{
    std::lock_guard lock(m_mutex);
    return connect();
}

std::optional<NotificationPresenter::Id> DesktopNotificationService::show(const DesktopNotification& notification)
{
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(m_mutex);
        if (!connect()) {
            logWarning("no notification server on the session bus; not shown: %s", notification.title.c_str());
            return std::nullopt;
        }
        connection = m_connection;
    }
    // Actions travel as a flat list of identifier and title in turn: one action "details" titled
    // "Details" gives default, Open, details, Details.
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", SystemText::text("Open").c_str());
    for (const auto& [identifier, title] : notification.actions) {
        g_variant_builder_add(&actions, "s", identifier.c_str());
        g_variant_builder_add(&actions, "s", title.c_str());
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // A sound file wins over a sound name, and with both empty neither hint is sent.
    if (!notification.soundFile.empty())
        g_variant_builder_add(&hints, "{sv}", "sound-file", g_variant_new_string(notification.soundFile.c_str()));
    else if (!notification.soundName.empty())
        g_variant_builder_add(&hints, "{sv}", "sound-name", g_variant_new_string(notification.soundName.c_str()));
    // Does not depend on the branch above, so a silent notification with a sound file carries both
    // hints.
    if (notification.silent)
        g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(m_desktopEntry.c_str()));
    GErrorPtr error;
    // The message takes over the contents of both builders, so they need no clearing, even when
    // the call fails. The desktop entry is sent twice, here as the icon and above as a hint.
    GVariantRef reply(g_dbus_connection_call_sync(connection->bus.get(), kService, kPath, kService, "Notify",
        g_variant_new("(susssasa{sv}i)", m_applicationName.c_str(), 0u, m_desktopEntry.c_str(),
            notification.title.c_str(), notification.body.c_str(), &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, outParam(error)));
    // GDBus also reports a reply of another type than "(u)" as an error, so the unpacking below
    // can rely on the shape.
    if (!reply) {
        logWarning("notification not shown: %s", error ? error->message : "");
        return std::nullopt;
    }
    guint32 id = 0;
    g_variant_get(reply.get(), "(u)", &id);
    return id;
}

// Never connects: without a Connection no show() has succeeded, so there is nothing to close.
// Otherwise it waits for the reply, and a failure is not reported.
void DesktopNotificationService::withdraw(Id id)
{
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(m_mutex);
        connection = m_connection;
    }
    if (!connection)
        return;
    // Nothing in the reply is read.
    GVariantRef reply(g_dbus_connection_call_sync(connection->bus.get(), kService, kPath, kService, "CloseNotification",
        g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr));
}

void DesktopNotificationService::setEvents(Events events)
{
    std::lock_guard lock(m_mutex);
    // Copied here for a Connection made later, then moved into the live one, so the call works
    // before and after connecting.
    m_events = events;
    if (m_connection) {
        std::lock_guard eventsLock(m_connection->mutex);
        m_connection->events = std::move(events);
    }
}

} // namespace zx
