/*
 * Checks how log levels are read and chosen, how a source path becomes a domain, and what reaches
 * an observer or standard error. The parsing and domain tests run tables of cases through static
 * functions. The observer and guard tests replace the process's one observer and have to put the
 * earlier one back, or later tests would find debug lines enabled. Two tests work out the line of
 * a log call from __LINE__, so the distance between that statement and the call must not change.
 */
#include "platform/base/Log.h"
#include "platform/base/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using zx::Log;
using zx::LogLevel;
using zx::LogLevels;
using zx::LogRecord;
using zx::LogSite;

TEST(LogTest, LevelNamesAndTheirOrder)
{
    EXPECT_EQ(Log::levelFromText("error"), LogLevel::Error);
    EXPECT_EQ(Log::levelFromText("warning"), LogLevel::Warning);
    EXPECT_EQ(Log::levelFromText("info"), LogLevel::Info);
    EXPECT_EQ(Log::levelFromText("debug"), LogLevel::Debug);
    // No level has this name, so the fallback comes back: Warning by default, Info where the next
    // line passes it.
    EXPECT_EQ(Log::levelFromText("verbose"), LogLevel::Warning);
    EXPECT_EQ(Log::levelFromText("", LogLevel::Info), LogLevel::Info);
    // The default writes errors and warnings and leaves the rest out.
    EXPECT_TRUE(Log::enabled(LogLevel::Warning));
    // Holds only while no observer is installed, because an observed line counts as enabled too.
    EXPECT_FALSE(Log::enabled(LogLevel::Debug));
    EXPECT_FALSE(Log::enabled(LogLevel::Debug, "net"));
    EXPECT_TRUE(zx::logWanted(LogLevel::Error));
    EXPECT_FALSE(zx::logWanted(LogLevel::Debug));
}

TEST(LogTest, TheValueChoosesLevelsForEveryDomainAndForNamedOnes)
{
    struct Case {
        const char* value;
        LogLevel net, feeds, other;
        const char* problems;
    };
    // An item without a colon sets the default, one with a colon sets its domain:
    // "error,net:info,feeds:debug" gives net Info, feeds Debug and any other domain Error.
    // Problems are quoted and joined with ", ", while empty items between commas are passed over
    // without one.
    const Case cases[] = {
        { "", LogLevel::Warning, LogLevel::Warning, LogLevel::Warning, "" },
        { "debug", LogLevel::Debug, LogLevel::Debug, LogLevel::Debug, "" },
        { "net:debug,warning", LogLevel::Debug, LogLevel::Warning, LogLevel::Warning, "" },
        { "error,net:info,feeds:debug", LogLevel::Info, LogLevel::Debug, LogLevel::Error, "" },
        // The later item holds, as a later option overrides an earlier one.
        { "net:debug,net:error", LogLevel::Error, LogLevel::Warning, LogLevel::Warning, "" },
        // What names no level is left out and told, the rest still holds.
        { "verbose", LogLevel::Warning, LogLevel::Warning, LogLevel::Warning, "\"verbose\"" },
        { "net:loud,info,:debug", LogLevel::Info, LogLevel::Info, LogLevel::Info, "\"net:loud\", \":debug\"" },
        { ",,net:debug,", LogLevel::Debug, LogLevel::Warning, LogLevel::Warning, "" },
    };
    for (const auto& c : cases) {
        std::string problems;
        auto levels = LogLevels::parse(c.value, &problems);
        EXPECT_EQ(levels.levelFor("net"), c.net) << c.value;
        EXPECT_EQ(levels.levelFor("feeds"), c.feeds) << c.value;
        // None of the values names map-layers, so this reads the default level.
        EXPECT_EQ(levels.levelFor("map-layers"), c.other) << c.value;
        EXPECT_EQ(problems, c.problems) << c.value;
    }
}

TEST(LogTest, TheDomainIsTheLibraryFolder)
{
    struct Case {
        const char* path;
        const char* domain;
    };
    // The last "src/" in the path decides, as the checkout inside another src folder shows. A bare
    // file name has no folder to take, and gets the program's name.
    const Case cases[] = {
        { "/work/main/src/platform/net/CurlTransfer.cpp", "net" },
        { "../src/feeds/weatherService.cpp", "feeds" },
        { "src/map/layers/cRidge.cpp", "map-layers" },
        { "/home/a/src/checkout/src/settings-ui/alertVC.cpp", "settings-ui" },
        { "/build/src/platform/services/screens/x.cpp", "services-screens" },
        { "/work/main/programs/zephyrixclock.cpp", "programs" },
        { "Log.cpp", "zephyrixclock" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogSite::domainOfFile(c.path), c.domain) << c.path;
}

TEST(LogTest, AnObserverHearsEveryLevelWithItsDomainAndPlaceFromAnyThread)
{
    std::vector<LogRecord> heard;
    std::mutex lock;
    // While this is set, debug and info lines are built and delivered although the default level
    // is Warning. The lock is needed because the observer runs on whichever thread logs.
    auto previous = Log::setObserver([&](const LogRecord& record) {
        std::lock_guard guard(lock);
        heard.push_back(record);
    });
    // The log call must stay on the very next line, since its recorded line is compared with this
    // number.
    int line = __LINE__ + 1;
    zx::logDebug("cache hit for %@ (%d bytes)", std::string("10001"), 512);
    std::thread worker([] { zx::logInfo(std::string("GET %@"), "forecast.svc1.localhost"); });
    worker.join();
    // The lambda refers to locals of this test, so it is taken out before they go; the line logged
    // next must not add a third record.
    Log::setObserver(std::move(previous));
    zx::logDebug("not heard");
    // Stops the test here when a record is missing, since the checks below index into the list.
    // The order is fixed: the first line is logged before the worker starts.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].level, LogLevel::Debug);
    EXPECT_EQ(heard[0].message, "cache hit for 10001 (512 bytes)");
    EXPECT_EQ(heard[0].domain, "base");
    EXPECT_EQ(heard[0].where.line(), unsigned(line));
    EXPECT_NE(std::string(heard[0].where.file_name()).find("Log_test.cpp"), std::string::npos);
    EXPECT_NE(std::string(heard[0].where.function_name()).find("AnObserverHears"), std::string::npos);
    EXPECT_EQ(heard[1].level, LogLevel::Info);
    EXPECT_EQ(heard[1].message, "GET forecast.svc1.localhost");
}

// A mistyped ZEPHYRIX_LOG is told once, not on every line, and each line on
// standard error names its program, domain and place. Run in a child, which
// reads the variable afresh.
TEST(LogTest, AnUnreadableValueIsToldOnceAndALineNamesItsPlace)
{
    // This style starts the test program again for the child instead of carrying on from a fork,
    // so nothing the parent has already read from the environment is kept.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct ToldOnce : testing::MatcherInterface<const std::string&> {
        int line = 0;
        bool MatchAndExplain(const std::string& err, testing::MatchResultListener*) const override
        {
            const std::string toldText = "ZEPHYRIX_LOG: \"net:loud\" names no level";
            auto told = err.find(toldText);
            std::string place = "first (Log_test.cpp:" + std::to_string(line) + ")";
            // The search for a second complaint starts behind the first one, whose own text also
            // contains "names no level". Finding "second" proves that the later line was written
            // and not lost with the complaint.
            return told != std::string::npos && err.find("names no level", told + toldText.size()) == std::string::npos
                && err.find("/base-WARNING **: ") != std::string::npos && err.find(place) != std::string::npos
                && err.find("second") != std::string::npos;
        }
        void DescribeTo(std::ostream* os) const override { *os << "tells the value once and names the place"; }
    };
    // MakeMatcher takes ownership of the object, so it is not deleted here. The expected line is
    // filled in first, through the concrete type.
    auto* matcher = new ToldOnce;
    matcher->line = __LINE__ + 4;
    testing::Matcher<const std::string&> once = testing::MakeMatcher(matcher);
    auto writeTwoLines = [] {
        setenv("ZEPHYRIX_LOG", "net:loud,warning", 1);
        zx::logWarning("first");
        zx::logWarning("second");
        // EXPECT_EXIT needs the statement to end the process; status 0 is what ExitedWithCode(0)
        // looks for.
        std::exit(0);
    };
    EXPECT_EXIT(writeTwoLines(), testing::ExitedWithCode(0), once);
}

TEST(LogTest, TheErrorGuardCollectsErrorsOnly)
{
    zx::ErrorLogGuard guard;
    zx::logWarning("a warning is no failure of the test");
    zx::logError("the page of %@ cannot be shown", "Ulm");
    EXPECT_EQ(guard.errors(), std::vector<std::string> { "the page of Ulm cannot be shown" });
    // Without this the guard's destructor would find the error provoked above and fail the test.
    guard.clear();
}

} // namespace
