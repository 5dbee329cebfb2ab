/*
 * Checks how the main role passes between threads and that a misuse is reported. The fixture swaps
 * in a handler that collects reports, since the default one would abort the test program.
 * m_reports has no lock: the test joins its worker before the initial thread makes its own check.
 */
#include "platform/foundation/MainThread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace zx {
namespace {

    class MainThreadTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            if (!MainThread::checksEnabled())
                GTEST_SKIP() << "main-thread checks are off: run with ZX_TEST=1";
            m_previous = MainThread::setViolationHandler([this](const char* what) { m_reports.push_back(what); });
        }
        void TearDown() override
        {
            MainThread::resetToInitialThread();
            MainThread::setViolationHandler(m_previous);
        }

        std::vector<std::string> m_reports;
        MainThread::ViolationHandler m_previous;
    };

    TEST_F(MainThreadTest, TheInitialThreadIsMainUntilAnotherTakesTheRole)
    {
        EXPECT_TRUE(MainThread::isCurrent());
        bool workerIsMain = true;
        std::thread([&] { workerIsMain = MainThread::isCurrent(); }).join();
        EXPECT_FALSE(workerIsMain);

        // Once this thread has ended, its id still holds the role, so the initial thread counts as
        // off the main thread until the reset below.
        std::thread([&] {
            MainThread::adoptCurrentThread();
            workerIsMain = MainThread::isCurrent();
            // Adds no report, as the caller has just taken the role; the list compared at the end
            // shows that.
            MainThread::check("adopted");
        }).join();
        EXPECT_TRUE(workerIsMain);
        EXPECT_FALSE(MainThread::isCurrent());
        MainThread::check("initial thread after hand-over");
        MainThread::resetToInitialThread();
        EXPECT_TRUE(MainThread::isCurrent());
        EXPECT_EQ(m_reports, (std::vector<std::string> { "initial thread after hand-over" }));
    }

    TEST(MainThreadDefaults, TestRunsCheck)
    {
        // Every test program runs with ZX_TEST set, so misuse found by any test stops it.
        if (std::getenv("ZX_TEST")) {
            EXPECT_TRUE(MainThread::checksEnabled());
        }
    }

} // namespace
} // namespace zx
