#include "platform/base/Log.h"
#include "platform/base/LogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using zx::Log;
using zx::LogLevel;

TEST(LogTest, LevelNamesAndTheirOrder)
{
    EXPECT_EQ(Log::levelFromText("error"), LogLevel::Error);
    EXPECT_EQ(Log::levelFromText("warning"), LogLevel::Warning);
    EXPECT_EQ(Log::levelFromText("info"), LogLevel::Info);
    EXPECT_EQ(Log::levelFromText("debug"), LogLevel::Debug);
    EXPECT_EQ(Log::levelFromText("verbose"), LogLevel::Warning);
    EXPECT_EQ(Log::levelFromText("", LogLevel::Info), LogLevel::Info);
    // The default writes errors and warnings and leaves the rest out.
    EXPECT_TRUE(Log::enabled(LogLevel::Warning));
    EXPECT_FALSE(Log::enabled(LogLevel::Debug));
}

TEST(LogTest, AnObserverHearsEveryLevelFormattedFromAnyThread)
{
    std::vector<std::pair<LogLevel, std::string>> heard;
    std::mutex lock;
    auto previous = Log::setObserver([&](LogLevel level, const std::string& message) {
        std::lock_guard guard(lock);
        heard.emplace_back(level, message);
    });
    zx::logDebug("cache hit for %@ (%d bytes)", std::string("10001"), 512);
    std::thread worker([] { zx::logInfo("GET %@", "forecast.svc1.localhost"); });
    worker.join();
    Log::setObserver(std::move(previous));
    zx::logDebug("not heard");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(LogLevel::Debug, std::string("cache hit for 10001 (512 bytes)")));
    EXPECT_EQ(heard[1], std::make_pair(LogLevel::Info, std::string("GET forecast.svc1.localhost")));
}

TEST(LogTest, TheErrorGuardCollectsErrorsOnly)
{
    zx::ErrorLogGuard guard;
    zx::logWarning("a warning is no failure of the test");
    zx::logError("the page of %@ cannot be shown", "Ulm");
    EXPECT_EQ(guard.errors(), std::vector<std::string> { "the page of Ulm cannot be shown" });
    guard.clear();
}

} // namespace
