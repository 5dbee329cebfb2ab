#include "platform/services/HighContrast.h"

#include "platform/runtime/GLibLoopThread.h"
#include "platform/services/BusApplication.h"

#include "platform/base/GLibHandles.h"
#include "platform/base/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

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
    constexpr const char* kUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
    // The portal's value for "higher contrast".
    constexpr guint32 kHigherContrast = 1;
    constexpr int kPortalTimeoutMs = 2000;

    std::mutex& watcherLock()
    {
        static std::mutex lock;
        return lock;
    }

    // A setting's value, unboxed from however many variants wrap it (Read
    // answers it boxed twice): GNOME's flag, or the appearance's number.
    std::optional<bool> preferenceFrom(GVariant* value)
    {
        GVariantRef inner = retain(value);
        while (inner && g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_VARIANT))
            inner.reset(g_variant_get_variant(inner.get()));
        if (inner && g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_BOOLEAN))
            return g_variant_get_boolean(inner.get());
        if (inner && g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_UINT32))
            return g_variant_get_uint32(inner.get()) == kHigherContrast;
        return std::nullopt;
    }

    // Which of the two settings a namespace and key name (0: GNOME's, 1:
    // the appearance's), or -1.
    int settingIndex(const char* group, const char* key)
    {
        if (!std::strcmp(group, kGnomeSchema) && !std::strcmp(key, kGnomeKey))
            return 0;
        if (!std::strcmp(group, kAppearance) && !std::strcmp(key, kContrastKey))
            return 1;
        return -1;
    }

} // namespace

struct HighContrast::Watcher {
    std::atomic<bool> on { false };
    // On the watcher's thread: what each setting said (GNOME's, the appearance's).
    std::optional<bool> said[2];
    bool following { false };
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
        if (!readPortal())
            readGnomeSetting();
        following = true;
    }

    // The preference from what the settings said; told on the main thread
    // when it changed after the first read.
    void update()
    {
        bool now = said[0].value_or(false) || said[1].value_or(false);
        if (on.exchange(now) == now || !following)
            return;
        RunLoop::main().post([] { NotificationCenter::defaultCenter().post(kChangedNotification); });
    }

    // One setting through the portal: ReadOne, or Read where the portal
    // lacks it (useRead is then set for the next). nullopt when the portal
    // does not have it, or no portal answers.
    std::optional<bool> readSetting(const char* group, const char* key, bool& useRead)
    {
        for (;;) {
            GErrorPtr error;
            GVariantRef reply(g_dbus_connection_call_sync(session.get(), kPortalName, kPortalPath, kPortalSettings,
                useRead ? "Read" : "ReadOne", g_variant_new("(ss)", group, key), G_VARIANT_TYPE("(v)"),
                G_DBUS_CALL_FLAGS_NO_AUTO_START, kPortalTimeoutMs, nullptr, outParam(error)));
            if (reply) {
                GVariantRef value(g_variant_get_child_value(reply.get(), 0));
                return preferenceFrom(value.get());
            }
            GLibString remote(error ? g_dbus_error_get_remote_error(error.get()) : nullptr);
            if (remote && !std::strcmp(remote.get(), kUnknownMethod) && !useRead) {
                useRead = true;
                continue;
            }
            logDebug("no %s %s from the settings portal: %s", group, key, error ? error->message : "");
            return std::nullopt;
        }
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
        // Listening starts before the reads: the bus installs the match in
        // the order it gets them, so no change after a read is missed.
        subscription = g_dbus_connection_signal_subscribe(session.get(), kPortalName, kPortalSettings, "SettingChanged",
            kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Watcher::portalChanged, this, nullptr);
        bool useRead = false;
        said[0] = readSetting(kGnomeSchema, kGnomeKey, useRead);
        said[1] = readSetting(kAppearance, kContrastKey, useRead);
        if (!said[0] && !said[1]) {
            g_dbus_connection_signal_unsubscribe(session.get(), subscription);
            subscription = 0;
            return false;
        }
        update();
        return true;
    }

    static void portalChanged(
        GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer data)
    {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)")))
            return;
        const char *group = nullptr, *key = nullptr;
        GVariant* value = nullptr;
        g_variant_get(parameters, "(&s&sv)", &group, &key, &value);
        GVariantRef owned(value);
        int index = settingIndex(group, key);
        if (index < 0)
            return;
        auto* self = static_cast<Watcher*>(data);
        if (auto preference = preferenceFrom(value)) {
            self->said[index] = *preference;
            self->update();
        }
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
        said[0] = g_settings_get_boolean(settings.get(), kGnomeKey);
        update();
        g_signal_connect(settings.get(), "changed::high-contrast", G_CALLBACK(&Watcher::gnomeChanged), this);
    }

    static void gnomeChanged(GSettings* settings, const char* key, gpointer data)
    {
        auto* self = static_cast<Watcher*>(data);
        self->said[0] = g_settings_get_boolean(settings, key);
        self->update();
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
