#pragma once

// Test support: the desktop's settings portal on a private bus, answering
// the appearance group's "contrast" with the value a test sets (1: higher
// contrast) and telling it to its readers when the test changes it.

#include "platform/services/testing/PrivateDBus.h"

#include <atomic>

namespace zx::testing {

class FakeSettingsPortal {
public:
    FakeSettingsPortal(const std::string& address, unsigned contrast)
        : m_contrast(contrast)
        , m_service(address, "org.freedesktop.portal.Desktop", kIntrospection, { kPath },
              [this](const std::string&, const std::string&, const std::string& method, GVariant* parameters,
                  std::string& errorName) { return answer(method, parameters, errorName); })
    { }

    // How many times the contrast was read.
    int reads() const { return m_reads; }

    void setContrast(unsigned contrast)
    {
        m_contrast = contrast;
        m_service.emit(kPath, "org.freedesktop.portal.Settings", "SettingChanged",
            g_variant_new("(ssv)", "org.freedesktop.appearance", "contrast", g_variant_new_uint32(contrast)));
    }

private:
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  </interface>
</node>)xml";

    GVariant* answer(const std::string& method, GVariant* parameters, std::string& errorName)
    {
        const char *group = nullptr, *key = nullptr;
        g_variant_get(parameters, "(&s&s)", &group, &key);
        if (method != "ReadOne" || std::string(group) != "org.freedesktop.appearance"
            || std::string(key) != "contrast") {
            errorName = "org.freedesktop.portal.Error.NotFound";
            return nullptr;
        }
        ++m_reads;
        return g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(m_contrast)));
    }

    std::atomic<unsigned> m_contrast;
    std::atomic<int> m_reads { 0 };
    FakeDBusService m_service;
};

} // namespace zx::testing
