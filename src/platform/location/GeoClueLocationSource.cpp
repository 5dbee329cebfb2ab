#include "platform/location/GeoClueLocationSource.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"

#include <gio/gio.h>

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
        if (metres <= kLocationAccuracyNearestTenMeters)
            return 8; // exact
        if (metres <= kLocationAccuracyHundredMeters)
            return 6; // street
        if (metres <= kLocationAccuracyKilometer)
            return 5; // neighbourhood
        return 4; // city
    }

    GVariant* callSync(GDBusConnection* bus, const char* path, const char* interface, const char* method,
        GVariant* parameters, const GVariantType* reply, GCancellable* cancellable, GError** error,
        int timeoutMs = kCallTimeoutMs)
    {
        return g_dbus_connection_call_sync(bus, kService, path, interface, method, parameters, reply,
            G_DBUS_CALL_FLAGS_NONE, timeoutMs, cancellable, error);
    }

    bool setProperty(GDBusConnection* bus, const char* path, const char* property, GVariant* value,
        GCancellable* cancellable, GError** error)
    {
        GVariant* reply = callSync(bus, path, "org.freedesktop.DBus.Properties", "Set",
            g_variant_new("(ssv)", "org.freedesktop.GeoClue2.Client", property, value), nullptr, cancellable, error);
        if (reply)
            g_variant_unref(reply);
        return reply != nullptr;
    }

    double lookupDouble(GVariant* dict, const char* key, double fallback)
    {
        double value = fallback;
        if (!g_variant_lookup(dict, key, "d", &value))
            return fallback;
        return value;
    }

} // namespace

struct GeoClueLocationSource::Session {
    Sink sink;
    Request request;
    std::string desktopId;
    GMainContext* context { nullptr };
    GMainLoop* loop { nullptr };
    // Cancelled by stop(): a call waiting for an answer gives up at once, and
    // nothing is reported after it.
    GCancellable* cancellable { nullptr };
    GDBusConnection* bus { nullptr };
    std::string clientPath;
    guint subscription { 0 };

    void run();
    bool open(GError** error);
    void close();
    void locationUpdated(const char* locationPath);
    void fail(GError* error);
};

namespace {

    // A connection of its own to the system bus at the address it has now:
    // GLib's shared one would outlive a bus that went away and came back,
    // and is shared with whatever else in the process uses it.
    GDBusConnection* systemBusConnection(GCancellable* cancellable, GError** error)
    {
        char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, cancellable, error);
        if (!address)
            return nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address,
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancellable, error);
        g_free(address);
        return bus;
    }

} // namespace

bool GeoClueLocationSource::isOffered()
{
    GError* error = nullptr;
    GDBusConnection* bus = systemBusConnection(nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    bool offered = false;
    GVariant* owner = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", kService), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    if (owner) {
        gboolean has = FALSE;
        g_variant_get(owner, "(b)", &has);
        offered = has;
        g_variant_unref(owner);
    }
    if (!offered) {
        GVariant* names = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
            1000, nullptr, nullptr);
        if (names) {
            GVariantIter* iter = nullptr;
            const char* name = nullptr;
            g_variant_get(names, "(as)", &iter);
            while (!offered && g_variant_iter_loop(iter, "&s", &name))
                offered = g_strcmp0(name, kService) == 0;
            g_variant_iter_free(iter);
            g_variant_unref(names);
        }
    }
    g_object_unref(bus);
    return offered;
}

GeoClueLocationSource::GeoClueLocationSource(std::string desktopId)
    : m_desktopId(std::move(desktopId))
{ }

GeoClueLocationSource::~GeoClueLocationSource()
{
    stop();
}

bool GeoClueLocationSource::isAvailable() const
{
    std::call_once(m_probed, [this] { m_offered = isOffered(); });
    return m_offered;
}

void GeoClueLocationSource::start(const Request& request, Sink sink)
{
    stop();
    std::lock_guard lock(m_mutex);
    auto session = std::make_shared<Session>();
    session->sink = std::move(sink);
    session->request = request;
    session->desktopId = m_desktopId;
    session->context = g_main_context_new();
    session->loop = g_main_loop_new(session->context, FALSE);
    session->cancellable = g_cancellable_new();
    m_session = session;
    m_thread = std::thread([session] { session->run(); });
}

void GeoClueLocationSource::stop()
{
    std::shared_ptr<Session> session;
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        session = std::move(m_session);
        thread = std::move(m_thread);
    }
    if (!session)
        return;
    g_cancellable_cancel(session->cancellable);
    g_main_context_invoke(
        session->context,
        [](gpointer data) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return G_SOURCE_REMOVE;
        },
        session->loop);
    if (thread.joinable())
        thread.join();
    g_main_loop_unref(session->loop);
    g_main_context_unref(session->context);
    g_object_unref(session->cancellable);
}

void GeoClueLocationSource::Session::run()
{
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    if (open(&error))
        g_main_loop_run(loop);
    else
        fail(error);
    close();
    g_main_context_pop_thread_default(context);
}

bool GeoClueLocationSource::Session::open(GError** error)
{
    bus = systemBusConnection(cancellable, error);
    if (!bus)
        return false;
    GVariant* reply = callSync(bus, kManagerPath, "org.freedesktop.GeoClue2.Manager", "GetClient", nullptr,
        G_VARIANT_TYPE("(o)"), cancellable, error);
    if (!reply)
        return false;
    const char* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    clientPath = path;
    g_variant_unref(reply);

    if (!setProperty(bus, clientPath.c_str(), "DesktopId", g_variant_new_string(desktopId.c_str()), cancellable, error))
        return false;
    if (!setProperty(bus, clientPath.c_str(), "RequestedAccuracyLevel",
            g_variant_new_uint32(accuracyLevelFor(request.desiredAccuracy)), cancellable, error))
        return false;
    guint32 threshold = request.distanceFilter > 0 ? static_cast<guint32>(request.distanceFilter) : 0;
    if (!setProperty(bus, clientPath.c_str(), "DistanceThreshold", g_variant_new_uint32(threshold), cancellable, error))
        return false;

    subscription = g_dbus_connection_signal_subscribe(
        bus, kService, "org.freedesktop.GeoClue2.Client", "LocationUpdated", clientPath.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer data) {
            const char* oldPath = nullptr;
            const char* newPath = nullptr;
            g_variant_get(parameters, "(&o&o)", &oldPath, &newPath);
            static_cast<Session*>(data)->locationUpdated(newPath);
        },
        this, nullptr);

    reply = callSync(
        bus, clientPath.c_str(), "org.freedesktop.GeoClue2.Client", "Start", nullptr, nullptr, cancellable, error);
    if (!reply)
        return false;
    g_variant_unref(reply);
    return true;
}

void GeoClueLocationSource::Session::close()
{
    if (!bus)
        return;
    if (subscription)
        g_dbus_connection_signal_unsubscribe(bus, subscription);
    if (!clientPath.empty()) {
        GVariant* reply = callSync(bus, clientPath.c_str(), "org.freedesktop.GeoClue2.Client", "Stop", nullptr, nullptr,
            nullptr, nullptr, kStopTimeoutMs);
        if (reply)
            g_variant_unref(reply);
    }
    g_object_unref(bus);
    bus = nullptr;
}

void GeoClueLocationSource::Session::locationUpdated(const char* locationPath)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, kService, locationPath, "org.freedesktop.DBus.Properties",
        "GetAll", g_variant_new("(s)", "org.freedesktop.GeoClue2.Location"), G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, cancellable, &error);
    if (!reply) {
        fail(error);
        return;
    }
    GVariant* dict = g_variant_get_child_value(reply, 0);
    LocationCoordinate2D coordinate { lookupDouble(dict, "Latitude", NAN), lookupDouble(dict, "Longitude", NAN) };
    double accuracy = lookupDouble(dict, "Accuracy", -1);
    double altitude = lookupDouble(dict, "Altitude", -1.7976931348623157e308);
    double speed = lookupDouble(dict, "Speed", -1);
    double heading = lookupDouble(dict, "Heading", -1);
    guint64 seconds = 0;
    guint64 micros = 0;
    g_variant_lookup(dict, "Timestamp", "(tt)", &seconds, &micros);
    g_variant_unref(dict);
    g_variant_unref(reply);
    if (!coordinate.isValid() || g_cancellable_is_cancelled(cancellable))
        return;
    // GeoClue marks an unknown altitude with the lowest double.
    bool altitudeKnown = altitude > -1e300;
    double timestamp = seconds ? static_cast<double>(seconds) + static_cast<double>(micros) / 1e6 : Clock::timeNow();
    Location fix(
        coordinate, altitudeKnown ? altitude : 0, accuracy, altitudeKnown ? accuracy : -1, heading, speed, timestamp);
    if (sink.locations)
        sink.locations({ fix });
}

void GeoClueLocationSource::Session::fail(GError* error)
{
    bool denied = error && g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED);
    std::string message = error ? error->message : "The location service stopped";
    g_clear_error(&error);
    if (g_cancellable_is_cancelled(cancellable))
        return;
    logWarning("location: GeoClue: %s", message.c_str());
    if (denied && sink.accessDenied)
        sink.accessDenied();
    else if (sink.error)
        sink.error({ LocationErrorCode::Network, message });
}

} // namespace zx
