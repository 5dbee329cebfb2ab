#pragma once

// Shared by the tests of the location screens and lookups: a temporary home,
// the sample service in-process with the location hosts pointing at it, and a
// way to pump the main loop until something has happened.

#include "sample-service/SampleService.h"
#include "settings/cfgService.h"

#include "platform/foundation/TestHome.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace locations_test {

inline void useTestHome()
{
    zx::useProgramTestHome("zx-locations-tests");
}

// Pumps the main loop until done() or the (real) time is up.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 10)
{
    return zx::RunLoop::main().runUntil(done, seconds);
}

// Pumps the main loop for a while (real time), for "nothing more happens".
inline void pumpFor(double seconds)
{
    zx::RunLoop::main().runUntil([] { return false; }, seconds);
}

class SampleServiceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        useTestHome();
        ASSERT_TRUE(service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(service.port()).c_str(), 1);
        auto cfg = cfgService::sharedCfgService();
        cfg->loadPrefs();
        for (int number = 1; number <= 5; ++number)
            cfg->setTextSetting(Setting::LocationDomain, std::nullopt, std::to_string(number));
        cfg->setTextSetting(Setting::LocationScheme, std::nullopt);
    }

    void TearDown() override
    {
        zx::RunLoop::main().runUntilIdle();
        service.stop();
    }

    zx::SampleService service;
};

} // namespace locations_test
