/*
 * Two threads meet here: a test changes the settings from its own, while the D-Bus service answers
 * reads on its loop thread. The mutex guards the settings they share. A setter stores the new
 * value first and then emits the signal, so a client that reads again on hearing it gets the new
 * value.
 */
#pragma once

// Test support: the desktop's settings portal on a private bus, answering
// the appearance group's "contrast" (1: higher contrast) and GNOME's
// accessibility "high-contrast" with the values a test sets, each only when
// set, and telling a change to its readers. A portal of the older kind
// answers Read only, with the value boxed twice.

#include "platform/services/testing/PrivateDBus.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace zx::testing {

class FakeSettingsPortal {
public:
    struct Settings {
        // While empty, a read of this key is answered with the NotFound error.
        std::optional<unsigned> contrast {};
        std::optional<bool> highContrast {};
        // Picks the introspection the service registers. When false, ReadOne is not declared, so
        // GDBus refuses the call itself and answer() never sees it.
        bool readOne { true };
    };

    FakeSettingsPortal(const std::string& address, unsigned contrast)
        : FakeSettingsPortal(address, Settings { contrast, std::nullopt, true })
    { }
    FakeSettingsPortal(const std::string& address, Settings settings)
        : m_settings(settings)
        , m_service(address, "org.freedesktop.portal.Desktop", settings.readOne ? kIntrospection : kOlderIntrospection,
              { kPath },
              [this](const std::string&, const std::string&, const std::string& method, GVariant* parameters,
                  std::string& errorName) { return answer(method, parameters, errorName); })
    { }

    // How many times a setting that is there was read.
    int reads() const { return m_reads; }

    void setContrast(unsigned contrast)
    {
        {
            std::lock_guard lock(m_mutex);
            m_settings.contrast = contrast;
        }
        // Emitted after the lock is released: emit() waits for the service's thread, which may
        // itself be waiting for the mutex in answer(), and holding it here would deadlock. The "v"
        // boxes the number once, whichever kind of portal this is.
        m_service.emit(kPath, "org.freedesktop.portal.Settings", "SettingChanged",
            g_variant_new("(ssv)", "org.freedesktop.appearance", "contrast", g_variant_new_uint32(contrast)));
    }
    void setHighContrast(bool on)
    {
        {
            std::lock_guard lock(m_mutex);
            // A key that was unset counts as present from here on, so later reads succeed.
            m_settings.highContrast = on;
        }
        m_service.emit(kPath, "org.freedesktop.portal.Settings", "SettingChanged",
            g_variant_new("(ssv)", "org.gnome.desktop.a11y.interface", "high-contrast", g_variant_new_boolean(on)));
    }

private:
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  </interface>
</node>)xml";
    static constexpr const char* kOlderIntrospection = R"xml(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  </interface>
</node>)xml";

    // Runs on the service's thread for both Read and ReadOne, which take the same two strings.
    GVariant* answer(const std::string& method, GVariant* parameters, std::string& errorName)
    {
        const char *group = nullptr, *key = nullptr;
        // "&s" borrows the strings from the parameters, so they are not freed and last only as
        // long as the parameters do.
        g_variant_get(parameters, "(&s&s)", &group, &key);
        GVariant* value = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (std::string(group) == "org.freedesktop.appearance" && std::string(key) == "contrast"
                && m_settings.contrast)
                value = g_variant_new_uint32(*m_settings.contrast);
            if (std::string(group) == "org.gnome.desktop.a11y.interface" && std::string(key) == "high-contrast"
                && m_settings.highContrast)
                value = g_variant_new_boolean(*m_settings.highContrast);
        }
        if (!value) {
            // A non-empty error name makes the service send that error and ignore the null reply.
            errorName = "org.freedesktop.portal.Error.NotFound";
            return nullptr;
        }
        ++m_reads;
        // The reply's "v" already boxes the value once, and Read adds a second box. A contrast of
        // 1 comes back as <uint32 1> from ReadOne and as <<uint32 1>> from Read.
        if (method == "Read")
            value = g_variant_new_variant(value);
        return g_variant_new("(v)", value);
    }

    std::mutex m_mutex;
    Settings m_settings;
    // Atomic because reads() looks at it without taking the mutex.
    std::atomic<int> m_reads { 0 };
    // Declared last so that it is built after the state its handler uses and destroyed first,
    // which stops its thread before that state goes.
    FakeDBusService m_service;
};

} // namespace zx::testing
