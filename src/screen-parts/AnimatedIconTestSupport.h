#pragma once

// Shared pieces of the animated-icon tests: a settings home of their own, a
// fixed phone screen, a manual clock and an application that is active.

#include "screen-parts/IWeatherImage.h"
#include "screen-parts/UISunMoon.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/foundation/TestHome.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline void useAnimatedIconTestHome()
{
    zx::useProgramTestHome("zx-icons");
}

class AnimatedIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useAnimatedIconTestHome();
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4_7));
        zx::Application::shared().resetForTesting();
        zx::Application::shared().dispatchDidBecomeActive();
        UISunMoon::seedRandom(20261213);
    }
    void TearDown() override
    {
        zx::Application::shared().resetForTesting();
        zx::DeviceProfile::setCurrent(std::nullopt);
    }

    static sIconCode code(int iconCode, int moonDay = 10, double latitude = 51.5, double longitude = -0.1)
    {
        sIconCode record;
        record.m_blInitialized = true;
        record.m_iIconCode = iconCode;
        record.m_iMoonDay = moonDay;
        record.m_sLocationCoordinate = { latitude, longitude };
        return record;
    }

    // The first icon code of the table whose animated class is the given one.
    static int codeOfClass(const std::string& className);

    void advance(double seconds) { zx::RunLoop::main().advanceAndRun(seconds); }

    zx::ScopedManualClock m_clock;
};
