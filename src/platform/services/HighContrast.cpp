#include "platform/services/HighContrast.h"

#include "platform/runtime/GLibLoopThread.h"
#include "platform/services/BusApplication.h"

#include "platform/base/GLibHandles.h"
#include "platform/base/Log.h"

#include <gio/gio.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>

namespace zx {

namespace {

    constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
    constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
    constexpr const char* kPortalSettings = "org.freedesktop.portal.Settings";
    constexpr const char* kAppearance = "org.freedesktop.appearance";
    constexpr const char* kContrastKey = "contrast";
    constexpr const char* kGnomeSchema = "org.gnome.desktop.a11y.interface";
    constexpr const char* kGnomeKey = "high-contrast";
    // The portal's value for "higher contrast".
    constexpr guint32 kHigherContrast = 1;
    constexpr int kPortalTimeoutMs = 2000;

    std::mutex& watcherLock()
    {
        static std::mutex lock;
        return lock;
    }

    // The portal's answer, unboxed from however many variants wrap it.
    std::optional<bool> contrastFrom(GVariant* value)
    {
        GVariantRef inner = retain(value);
        while (inner && g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_VARIANT))
            inner.reset(g_variant_get_variant(inner.get()));
        if (!inner || !g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_UINT32))
            return std::nullopt;
        return g_variant_get_uint32(inner.get()) == kHigherContrast;
    }

} // namespace

struct HighContrast::Watcher {
    std::atomic<bool> on { false };
    GLibLoopThread thread;
    GObjectRef<GDBusConnection> session;
    GObjectRef<GSettings> settings;
    guint subscription { 0 };

    ~Watcher()
    {
        thread.stop();
        if (session && subscription)
            g_dbus_connection_signal_unsubscribe(session.get(), subscription);
        if (session)
            g_dbus_connection_close_sync(session.get(), nullptr, nullptr);
    }

    // On the watcher's thread: the portal first, GNOME's setting when there is no portal.
    void start()
    {
        if (readPortal())
            return;
        readGnomeSetting();
    }

    bool readPortal()
    {
        if (!BusApplication::isSessionBusAvailable())
            return false;
        // A connection of its own: a session bus that goes away ends the
        // following, not the program (as the shared connection would).
        GLibString address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        if (!address)
            return false;
        session.reset(g_dbus_connection_new_for_address_sync(address.get(),
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr));
        if (!session)
            return false;
        // Listening starts before the read: the bus installs the match in
        // the order it gets the two, so no change after the read is missed.
        subscription = g_dbus_connection_signal_subscribe(session.get(), kPortalName, kPortalSettings, "SettingChanged",
            kPortalPath, kAppearance, G_DBUS_SIGNAL_FLAGS_NONE, &Watcher::portalChanged, this, nullptr);
        GErrorPtr error;
        GVariantRef reply(g_dbus_connection_call_sync(session.get(), kPortalName, kPortalPath, kPortalSettings,
            "ReadOne", g_variant_new("(ss)", kAppearance, kContrastKey), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
            kPortalTimeoutMs, nullptr, outParam(error)));
        if (!reply) {
            logDebug("no settings portal for high contrast: %s", error ? error->message : "");
            g_dbus_connection_signal_unsubscribe(session.get(), subscription);
            subscription = 0;
            return false;
        }
        GVariantRef value(g_variant_get_child_value(reply.get(), 0));
        on = contrastFrom(value.get()).value_or(false);
        return true;
    }

    static void portalChanged(
        GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer data)
    {
        const char *group = nullptr, *key = nullptr;
        GVariant* value = nullptr;
        g_variant_get(parameters, "(&s&sv)", &group, &key, &value);
        GVariantRef owned(value);
        if (std::strcmp(key, kContrastKey) != 0)
            return;
        if (auto contrast = contrastFrom(value))
            static_cast<Watcher*>(data)->on = *contrast;
    }

    void readGnomeSetting()
    {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, kGnomeSchema, TRUE) : nullptr;
        if (!schema)
            return;
        bool hasKey = g_settings_schema_has_key(schema, kGnomeKey);
        g_settings_schema_unref(schema);
        if (!hasKey)
            return;
        settings.reset(g_settings_new(kGnomeSchema));
        on = g_settings_get_boolean(settings.get(), kGnomeKey);
        g_signal_connect(settings.get(), "changed::high-contrast", G_CALLBACK(&Watcher::gnomeChanged), this);
    }

    static void gnomeChanged(GSettings* settings, const char* key, gpointer data)
    {
        static_cast<Watcher*>(data)->on = g_settings_get_boolean(settings, key);
    }
};

std::shared_ptr<HighContrast::Watcher>& HighContrast::watcher()
{
    static std::shared_ptr<Watcher> s_watcher;
    return s_watcher;
}

bool HighContrast::isOn()
{
    std::lock_guard lock(watcherLock());
    auto& current = watcher();
    if (!current) {
        current = std::make_shared<Watcher>();
        Watcher* started = current.get();
        // The first answer is read before the question returns; changes come later on the thread.
        current->thread.start([started] { started->start(); }, [started] { started->settings.reset(); });
    }
    return current->on;
}

void HighContrast::reset()
{
    std::lock_guard lock(watcherLock());
    watcher().reset();
}

}
