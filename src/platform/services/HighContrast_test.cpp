// The desktop's high-contrast preference read from a settings portal on a
// private session bus, and followed when the portal says it changed.

#include "platform/services/HighContrast.h"
#include "platform/services/testing/FakeSettingsPortal.h"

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
}

} // namespace
