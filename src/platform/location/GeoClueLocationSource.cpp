/*
 * Turns position updates from the GeoClue2 D-Bus service into Location fixes. start() replaces a
 * running session with a new one and a loop thread, on which run() connects to the system bus,
 * obtains a client, sets its properties, subscribes to its signal and starts it. Each signal makes
 * locationUpdated() fetch the new position and hand it to the sink, while errors go through
 * fail(), so the sink is called on the loop's thread. stop() cancels pending calls before it ends
 * the loop, and close() then stops the client and drops the connection.
 */
#include "platform/location/GeoClueLocationSource.h"

#include "platform/base/Clock.h"
#include "platform/base/GLibHandles.h"
#include "platform/base/Log.h"
#include "platform/runtime/GLibLoopThread.h"

#include <gio/gio.h>

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

    constexpr const char* kService = "org.freedesktop.GeoClue2";
    constexpr const char* kManagerPath = "/org/freedesktop/GeoClue2/Manager";
    constexpr int kCallTimeoutMs = 5000;
    // Stopping a client must not hold up a program that is going away.
    constexpr int kStopTimeoutMs = 1000;

    // GeoClue's accuracy levels for a desired accuracy in metres.
    guint32 accuracyLevelFor(double metres)
    {
        // The limits rise, so the first that fits wins: 50 metres is past the ten-metre limit and
        // gets 6, and anything beyond a kilometre falls through to 4. With the default
        // GeoClueNeeds, start() has already raised the wish to three kilometres or more, so 4 is
        // the result.
        if (metres <= kLocationAccuracyNearestTenMeters)
            return 8; // exact
        if (metres <= kLocationAccuracyHundredMeters)
            return 6; // street
        if (metres <= kLocationAccuracyKilometer)
            return 5; // neighbourhood
        return 4; // city
    }

    // A null result means failure, with the reason in error if the caller passed one. The call
    // consumes a floating parameters value, so callers build it in place and do not free it.
    GVariantRef callSync(GDBusConnection* bus, const char* path, const char* interface, const char* method,
        GVariant* parameters, const GVariantType* reply, GCancellable* cancellable, GError** error,
        int timeoutMs = kCallTimeoutMs)
    {
        return GVariantRef(g_dbus_connection_call_sync(bus, kService, path, interface, method, parameters, reply,
            G_DBUS_CALL_FLAGS_NONE, timeoutMs, cancellable, error));
    }

    bool setProperty(GDBusConnection* bus, const char* path, const char* property, GVariant* value,
        GCancellable* cancellable, GError** error)
    {
        GVariantRef reply = callSync(bus, path, "org.freedesktop.DBus.Properties", "Set",
            g_variant_new("(ssv)", "org.freedesktop.GeoClue2.Client", property, value), nullptr, cancellable, error);
        return reply != nullptr;
    }

    double lookupDouble(GVariant* dict, const char* key, double fallback)
    {
        double value = fallback;
        // The lookup also fails when the key is there with another type, so such an entry counts
        // as missing.
        if (!g_variant_lookup(dict, key, "d", &value))
            return fallback;
        return value;
    }

} // namespace

// State of one span from start() to stop(). The closures given to the loop hold it as well as the
// source, so it still exists for close() after stop() has emptied m_session. The signal
// subscription has just a bare pointer to it, which is why close() must unsubscribe.
struct GeoClueLocationSource::Session {
    Sink sink;
    Request request;
    std::string desktopId;
    // Cancelled by stop(): a call waiting for an answer gives up at once, and
    // nothing is reported after it.
    GObjectRef<GCancellable> cancellable;
    // Opened and closed on the session's own thread.
    GObjectRef<GDBusConnection> bus;
    // Empty until GetClient has answered; close() reads this to know whether there is a client to
    // stop.
    std::string clientPath;
    guint subscription { 0 };

    void run();
    bool open(GError** error);
    void close();
    void locationUpdated(const char* locationPath);
    void fail(GErrorPtr error);
};

namespace {

    // A connection of its own to the system bus at the address it has now:
    // GLib's shared one would outlive a bus that went away and came back,
    // and is shared with whatever else in the process uses it.
    GObjectRef<GDBusConnection> systemBusConnection(GCancellable* cancellable, GError** error)
    {
        GLibString address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, cancellable, error));
        if (!address)
            return nullptr;
        // The message bus flag makes GLib introduce itself to the bus daemon, without which the
        // daemon would not route calls to services.
        return GObjectRef<GDBusConnection>(g_dbus_connection_new_for_address_sync(address.get(),
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancellable, error));
    }

} // namespace

bool GeoClueLocationSource::isOffered()
{
    GErrorPtr error;
    GObjectRef<GDBusConnection> bus = systemBusConnection(nullptr, outParam(error));
    if (!bus)
        return false;
    bool offered = false;
    // A failed call leaves owner null and is treated like a service that is not running, so the
    // activatable names still get their turn.
    GVariantRef owner(g_dbus_connection_call_sync(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", kService), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr));
    if (owner) {
        gboolean has = FALSE;
        g_variant_get(owner.get(), "(b)", &has);
        offered = has;
    }
    if (offered)
        return true;
    // A service that is not running still counts when the bus can launch it on the first call to
    // its name.
    GVariantRef names(
        g_dbus_connection_call_sync(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr));
    if (!names)
        return false;
    GVariantIter* listed = nullptr;
    g_variant_get(names.get(), "(as)", &listed);
    GVariantIterPtr iter(listed);
    const char* name = nullptr;
    while (!offered && g_variant_iter_loop(iter.get(), "&s", &name))
        offered = g_strcmp0(name, kService) == 0;
    return offered;
}

GeoClueLocationSource::GeoClueLocationSource(std::string desktopId, GeoClueNeeds needs)
    : m_desktopId(std::move(desktopId))
    , m_needs(needs)
{ }

GeoClueLocationSource::~GeoClueLocationSource()
{
    stop();
}

bool GeoClueLocationSource::isAvailable() const
{
    // The probe blocks on the bus, so it runs once per source and its answer is kept: a service
    // that appears later is not noticed by this object.
    std::call_once(m_probed, [this] { m_offered = isOffered(); });
    return m_offered;
}

void GeoClueLocationSource::start(const Request& request, Sink sink)
{
    // Must come before the lock, since stop() takes the same non-recursive mutex.
    stop();
    std::lock_guard lock(m_mutex);
    auto session = std::make_shared<Session>();
    session->sink = std::move(sink);
    session->request = request;
    // Never finer, nor more often, than the program has a use for.
    session->request.desiredAccuracy = std::max(request.desiredAccuracy, m_needs.finestAccuracy);
    // With the default needs a filter of 50 metres becomes 1000, while one of 5000 stays as it is.
    session->request.distanceFilter = std::max(request.distanceFilter, m_needs.distanceThreshold);
    session->desktopId = m_desktopId;
    session->cancellable.reset(g_cancellable_new());
    m_session = session;
    m_loop = std::make_unique<GLibLoopThread>("zx-geoclue");
    // The session is opened on the loop's thread, as its calls may wait for
    // the bus; it is closed there after the loop ends.
    m_loop->start(nullptr, [session] { session->close(); });
    m_loop->invoke([session] { session->run(); });
}

void GeoClueLocationSource::stop()
{
    std::shared_ptr<Session> session;
    std::unique_ptr<GLibLoopThread> loop;
    {
        // Both pointers are moved out under the lock and dealt with after it, so the mutex is not
        // held while the loop winds down. A second stop() finds no session and returns.
        std::lock_guard lock(m_mutex);
        session = std::move(m_session);
        loop = std::move(m_loop);
    }
    if (!session)
        return;
    // Cancelling comes first, so that a call still waiting in run() gives up instead of using its
    // whole timeout while the loop is being ended.
    g_cancellable_cancel(session->cancellable.get());
    loop.reset();
}

// On the loop's thread, whose context is the thread's default: the
// subscription made here delivers there.
void GeoClueLocationSource::Session::run()
{
    GErrorPtr error;
    if (!open(outParam(error)))
        fail(std::move(error));
}

bool GeoClueLocationSource::Session::open(GError** error)
{
    bus = systemBusConnection(cancellable.get(), error);
    if (!bus)
        return false;
    GVariantRef reply = callSync(bus.get(), kManagerPath, "org.freedesktop.GeoClue2.Manager", "GetClient", nullptr,
        G_VARIANT_TYPE("(o)"), cancellable.get(), error);
    if (!reply)
        return false;
    // The path is borrowed from reply, so it is copied into clientPath before reply is reused for
    // Start.
    const char* path = nullptr;
    g_variant_get(reply.get(), "(&o)", &path);
    clientPath = path;

    // The properties are set before Start, as GeoClue needs the desktop id to decide whether the
    // client may run.
    if (!setProperty(bus.get(), clientPath.c_str(), "DesktopId", g_variant_new_string(desktopId.c_str()),
            cancellable.get(), error))
        return false;
    if (!setProperty(bus.get(), clientPath.c_str(), "RequestedAccuracyLevel",
            g_variant_new_uint32(accuracyLevelFor(request.desiredAccuracy)), cancellable.get(), error))
        return false;
    guint32 threshold = request.distanceFilter > 0 ? static_cast<guint32>(request.distanceFilter) : 0;
    if (!setProperty(bus.get(), clientPath.c_str(), "DistanceThreshold", g_variant_new_uint32(threshold),
            cancellable.get(), error))
        return false;

    // Subscribing before Start keeps a position sent right after it from being missed.
    subscription = g_dbus_connection_signal_subscribe(
        bus.get(), kService, "org.freedesktop.GeoClue2.Client", "LocationUpdated", clientPath.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer data) {
            const char* oldPath = nullptr;
            const char* newPath = nullptr;
            g_variant_get(parameters, "(&o&o)", &oldPath, &newPath);
            static_cast<Session*>(data)->locationUpdated(newPath);
        },
        this, nullptr);

    reply = callSync(bus.get(), clientPath.c_str(), "org.freedesktop.GeoClue2.Client", "Start", nullptr, nullptr,
        cancellable.get(), error);
    return reply != nullptr;
}

void GeoClueLocationSource::Session::close()
{
    if (!bus)
        return;
    if (subscription)
        g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
    // No cancellable is passed: stop() has already cancelled the session's own, and a call given
    // that one would fail without reaching GeoClue. Errors are ignored, as nobody is left to tell.
    if (!clientPath.empty())
        callSync(bus.get(), clientPath.c_str(), "org.freedesktop.GeoClue2.Client", "Stop", nullptr, nullptr, nullptr,
            nullptr, kStopTimeoutMs);
    bus.reset();
}

void GeoClueLocationSource::Session::locationUpdated(const char* locationPath)
{
    GErrorPtr error;
    GVariantRef reply(g_dbus_connection_call_sync(bus.get(), kService, locationPath, "org.freedesktop.DBus.Properties",
        "GetAll", g_variant_new("(s)", "org.freedesktop.GeoClue2.Location"), G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, cancellable.get(), outParam(error)));
    if (!reply) {
        fail(std::move(error));
        return;
    }
    GVariantRef dict(g_variant_get_child_value(reply.get(), 0));
    // A missing coordinate becomes NAN rather than 0, because 0, 0 is a real position.
    LocationCoordinate2D coordinate { lookupDouble(dict.get(), "Latitude", NAN),
        lookupDouble(dict.get(), "Longitude", NAN) };
    double accuracy = lookupDouble(dict.get(), "Accuracy", -1);
    double altitude = lookupDouble(dict.get(), "Altitude", -1.7976931348623157e308);
    double speed = lookupDouble(dict.get(), "Speed", -1);
    double heading = lookupDouble(dict.get(), "Heading", -1);
    guint64 seconds = 0;
    guint64 micros = 0;
    g_variant_lookup(dict.get(), "Timestamp", "(tt)", &seconds, &micros);
    // Checked again because stop() may have been called while GetAll was waiting.
    if (!coordinate.isValid() || g_cancellable_is_cancelled(cancellable.get()))
        return;
    // GeoClue marks an unknown altitude with the lowest double.
    bool altitudeKnown = altitude > -1e300;
    // 1700000123 seconds and 500000 microseconds give 1700000123.5; without a timestamp the time
    // of arrival stands in.
    double timestamp = seconds ? static_cast<double>(seconds) + static_cast<double>(micros) / 1e6 : Clock::timeNow();
    // The one accuracy figure serves both directions, but an unknown altitude gets height 0 with a
    // vertical accuracy of -1 to mark it as not valid.
    Location fix(
        coordinate, altitudeKnown ? altitude : 0, accuracy, altitudeKnown ? accuracy : -1, heading, speed, timestamp);
    if (sink.locations)
        sink.locations({ fix });
}

void GeoClueLocationSource::Session::fail(GErrorPtr error)
{
    bool denied = error && g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED);
    std::string message = error ? error->message : "The location service stopped";
    if (g_cancellable_is_cancelled(cancellable.get()))
        return;
    logWarning("GeoClue: %s", message.c_str());
    // A refusal goes to accessDenied alone; if the sink has no such callback, it is reported as an
    // ordinary error instead.
    if (denied && sink.accessDenied)
        sink.accessDenied();
    else if (sink.error)
        sink.error({ LocationErrorCode::Network, message });
}

} // namespace zx
