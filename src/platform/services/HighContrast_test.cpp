// The desktop's high-contrast preference read from a settings portal on a
// private session bus, and followed when the portal says it changed.

#include "platform/services/HighContrast.h"
#include "platform/services/testing/FakeSettingsPortal.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zx;
using zx::testing::FakeSettingsPortal;
using zx::testing::PrivateDBus;

namespace {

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
    FakeSettingsPortal portal(bus.address(), 1);
    HighContrast::reset();
    EXPECT_TRUE(HighContrast::isOn());
    EXPECT_EQ(portal.reads(), 1);
    portal.setContrast(0);
    EXPECT_TRUE(becomes(false));
    portal.setContrast(1);
    EXPECT_TRUE(becomes(true));
    EXPECT_EQ(portal.reads(), 1) << "asking again reads no more";
    HighContrast::reset();
    // What the changes posted to the main loop goes with the test.
    RunLoop::main().reset();
}

// GNOME's accessibility setting through the portal, read with ReadOne or,
// from a portal without it, with Read; either setting on turns it on, and a
// change is followed and told on the main thread.
TEST(HighContrast, GnomesSettingIsReadThroughEitherKindOfPortalAndFollowed)
{
    using Settings = FakeSettingsPortal::Settings;
    struct Case {
        const char* what;
        Settings settings;
        bool on;
        int reads;
    };
    const Case cases[] = {
        { "GNOME's on, ReadOne", { std::nullopt, true, true }, true, 1 },
        { "GNOME's on, Read only", { std::nullopt, true, false }, true, 1 },
        { "GNOME's off, appearance's higher", { 1u, false, true }, true, 2 },
        { "both off, Read only", { 0u, false, false }, false, 2 },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        PrivateDBus bus(G_BUS_TYPE_SESSION);
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
        FakeSettingsPortal portal(bus.address(), each.settings);
        HighContrast::reset();
        EXPECT_EQ(HighContrast::isOn(), each.on);
        EXPECT_EQ(portal.reads(), each.reads);
        int told = 0;
        auto token = NotificationCenter::defaultCenter().addObserver(
            HighContrast::kChangedNotification, nullptr, [&told](const Notification&) { ++told; });
        // GNOME's setting turned the other way, with the appearance's off.
        if (each.settings.contrast)
            portal.setContrast(0);
        portal.setHighContrast(!each.on);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return HighContrast::isOn() == !each.on && told > 0; }, 10));
        EXPECT_EQ(told, 1);
        NotificationCenter::defaultCenter().removeObserver(token);
        HighContrast::reset();
        RunLoop::main().reset();
    }
}

} // namespace
