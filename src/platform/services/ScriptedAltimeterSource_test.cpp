/*
 * Checks that pushed pressure readings reach an altimeter only between its start and its
 * destruction. The scripted sensor is supplied through the application context, and the main run
 * loop is drained before the collected pressures are compared.
 */
#include "platform/services/ScriptedAltimeterSource.h"

#include "platform/runtime/AppContext.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace zx {
namespace {

    TEST(ScriptedAltimeterSource, ReadingsReachOnlyARunningAltimeter)
    {
        auto sensor = std::make_shared<ScriptedAltimeterSource>();
        EXPECT_FALSE(sensor->push(100.0)) << "nobody listens yet";
        AppContext::Scope barometer(
            AppContext::amended<Altimeter::Hooks>([&](Altimeter::Hooks& hooks) { hooks.sensor = sensor; }));
        EXPECT_TRUE(Altimeter::isRelativeAltitudeAvailable());

        // Declared outside the block because the callback writes to it by reference and it is read
        // after the altimeter is gone.
        std::vector<double> pressures;
        {
            Altimeter altimeter;
            altimeter.startRelativeAltitudeUpdates([&](const auto& data, const auto& error) {
                ASSERT_FALSE(error);
                pressures.push_back(data->pressure);
            });
            EXPECT_TRUE(sensor->isStarted());
            EXPECT_EQ(sensor->startCount(), 1);
            EXPECT_TRUE(sensor->push(100.0));
            EXPECT_TRUE(sensor->push(99.5));
            // Drained while the altimeter still exists, so that both readings have arrived before
            // it is destroyed.
            RunLoop::main().runUntilIdle();
        }
        EXPECT_FALSE(sensor->isStarted()) << "a destroyed altimeter stops its sensor";
        EXPECT_FALSE(sensor->push(98.0));
        RunLoop::main().runUntilIdle();
        // Neither the first 100.0, pushed before the start, nor the final 98.0 may appear.
        EXPECT_EQ(pressures, (std::vector<double> { 100.0, 99.5 }));
    }

} // namespace
} // namespace zx
