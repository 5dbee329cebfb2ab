/*
 * Checks the time read from a startup id, the delivery of an early request, and which environment
 * variable wins. The handler and the environment belong to the whole process, so the tests that
 * set them clear them again.
 */
#include "platform/runtime/WindowActivation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace zx;

TEST(WindowActivationTest, AStartupIdGivesTheTimeOfTheUsersAction)
{
    struct Case {
        const char* startupId;
        std::uint32_t time;
    };
    // 4294967295 is the largest 32-bit value and is kept; one more gives 0, as do missing digits.
    const Case cases[] = {
        { "launcher-4711-host-prog-1_TIME123456", 123456 },
        { "gnome-shell/prog/1-2-host_TIME4294967295", 4294967295u },
        { "prog_TIME4294967296", 0 },
        { "prog_TIME", 0 },
        { "a-wayland-token-without-time", 0 },
        { "", 0 },
    };
    for (const auto& each : cases)
        EXPECT_EQ(Activation::startupIdTime(each.startupId), each.time) << each.startupId;
}

TEST(WindowActivationTest, ARequestBeforeAnyWindowWaitsForTheFirstOne)
{
    std::vector<std::string> heard;
    // With a handler still set, the request below would be delivered at once instead of kept.
    WindowActivation::setHandler(nullptr);
    WindowActivation::request({ "early", 0 });
    ASSERT_TRUE(WindowActivation::pending());
    WindowActivation::setHandler([&](const Activation& activation) { heard.push_back(activation.token); });
    EXPECT_FALSE(WindowActivation::pending());
    WindowActivation::request({ "later", 7 });
    EXPECT_EQ(heard, (std::vector<std::string> { "early", "later" }));
    // The handler refers to the local heard, so it must go before the test returns.
    WindowActivation::setHandler(nullptr);
}

TEST(WindowActivationTest, TheEnvironmentsTokenPrefersWaylands)
{
    ::setenv("DESKTOP_STARTUP_ID", "x11-id_TIME42", 1);
    ::unsetenv("XDG_ACTIVATION_TOKEN");
    EXPECT_EQ(Activation::fromEnvironment().token, "x11-id_TIME42");
    EXPECT_EQ(Activation::fromEnvironment().timestamp, 42u);
    ::setenv("XDG_ACTIVATION_TOKEN", "wayland-token", 1);
    // DESKTOP_STARTUP_ID is still set here, so this shows the order of preference.
    EXPECT_EQ(Activation::fromEnvironment().token, "wayland-token");
    ::unsetenv("XDG_ACTIVATION_TOKEN");
    ::unsetenv("DESKTOP_STARTUP_ID");
}
