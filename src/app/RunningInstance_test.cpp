#include "app/RunningInstance.h"

#include "app/ApplicationBusService.h"

#include "platform/base/Log.h"
#include "platform/base/ScopedEnvironment.h"
#include "platform/services/BusApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

using namespace zx;

// Where no session bus is reachable the program still runs: there is no one
// to hand over to, and the user is told once why later starts open their own
// window.
TEST(RunningInstanceTest, WithoutASessionBusAStartRunsAloneAndSaysSoOnce)
{
    auto runtime = std::filesystem::temp_directory_path() / "zx-running-instance-no-bus";
    std::filesystem::create_directories(runtime);
    ScopedEnvironment noAddress("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedEnvironment emptyRuntime("XDG_RUNTIME_DIR", runtime.string());
    std::mutex lock;
    std::vector<std::string> warnings;
    auto previous = Log::setObserver([&](const LogRecord& record) {
        std::lock_guard guard(lock);
        if (record.level == LogLevel::Warning)
            warnings.push_back(record.message);
    });

    BusApplication bus(ApplicationBusService::kApplicationId);
    StartRequests requests;
    requests.url = "ZephyrixClock://daywidget";
    EXPECT_EQ(RunningInstance::become(bus, requests), std::nullopt);
    EXPECT_FALSE(bus.isOwner());

    Log::setObserver(std::move(previous));
    std::filesystem::remove_all(runtime);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no session bus"), std::string::npos) << warnings[0];
}
