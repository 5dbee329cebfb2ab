// The desktop's high-contrast preference read from a settings portal on a
// private session bus, and followed when the portal says it changed.

#include "platform/services/HighContrast.h"
#include "platform/services/testing/PrivateDBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zx;
using zx::testing::FakeDBusService;
using zx::testing::PrivateDBus;

namespace {

constexpr const char* kPortalIntrospection = R"xml(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  </interface>
</node>)xml";

// Asks until the answer is the one wanted or ten seconds pass.
bool becomes(bool wanted)
{
    for (int i = 0; i < 1000; ++i) {
        if (HighContrast::isOn() == wanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(HighContrast, ThePortalsContrastIsReadAndFollowed)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    std::atomic<int> reads { 0 };
    FakeDBusService portal(bus.address(), "org.freedesktop.portal.Desktop", kPortalIntrospection,
        { "/org/freedesktop/portal/desktop" },
        [&](const std::string&, const std::string&, const std::string& method, GVariant* parameters,
            std::string& errorName) -> GVariant* {
            const char *group = nullptr, *key = nullptr;
            g_variant_get(parameters, "(&s&s)", &group, &key);
            if (method != "ReadOne" || std::string(group) != "org.freedesktop.appearance"
                || std::string(key) != "contrast") {
                errorName = "org.freedesktop.portal.Error.NotFound";
                return nullptr;
            }
            ++reads;
            return g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(1)));
        });
    HighContrast::reset();
    EXPECT_TRUE(HighContrast::isOn());
    EXPECT_EQ(reads, 1);
    portal.emit("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged",
        g_variant_new("(ssv)", "org.freedesktop.appearance", "contrast", g_variant_new_uint32(0)));
    EXPECT_TRUE(becomes(false));
    portal.emit("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged",
        g_variant_new("(ssv)", "org.freedesktop.appearance", "contrast", g_variant_new_uint32(1)));
    EXPECT_TRUE(becomes(true));
    EXPECT_EQ(reads, 1) << "asking again reads no more";
    HighContrast::reset();
}

} // namespace
