/*
 * Runs URLLauncher::spawn against real processes: one test starts a shell and watches the file it
 * writes, the other passes argument lists that cannot run. Each test works in a temporary folder
 * of its own, and both ask the kernel whether spawn left a child behind.
 */
#include "platform/runtime/URLLauncher.h"

#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace zx;

namespace {

class URLLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-launcher-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // This process has no child left, running or waiting to be reaped.
    static bool noChildLeft()
    {
        // With WNOHANG, waitpid answers 0 for a child still running and a pid for one that has
        // ended, so only -1 with ECHILD means there is none.
        errno = 0;
        return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
    }

    std::filesystem::path m_folder;
};

} // namespace

TEST_F(URLLauncherTest, TheProgramRunsOnItsOwnAndLeavesNothingToWaitFor)
{
    auto written = m_folder / "started";
    // sh takes the argument after the script as $0, so the path needs no quoting inside the
    // script.
    ASSERT_TRUE(URLLauncher::spawn({ "sh", "-c", "read line; echo \"[$line]\" > \"$0\"", written.string() }));
    EXPECT_TRUE(noChildLeft()) << "the program is no child of ours";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return std::filesystem::exists(written); }, 10));
    // The shell creates the file before echo writes to it, so its existence alone does not mean
    // the line is there.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            std::ifstream file(written);
            std::string line;
            return std::getline(file, line) && line == "[]";
        },
        10))
        << "its input is empty";
}

TEST_F(URLLauncherTest, AProgramThatCannotRunIsRefused)
{
    auto plain = m_folder / "not-a-program";
    std::ofstream(plain) << "text\n";
    const std::vector<std::vector<std::string>> refused {
        {},
        { "zx-no-such-program" },
        { (m_folder / "missing").string() },
        { plain.string() },
    };
    for (const auto& argv : refused) {
        EXPECT_FALSE(URLLauncher::spawn(argv)) << (argv.empty() ? "(nothing)" : argv[0]);
        EXPECT_TRUE(noChildLeft());
    }
    EXPECT_TRUE(URLLauncher::isProgramOnPath("sh"));
    EXPECT_FALSE(URLLauncher::isProgramOnPath("zx-no-such-program"));
}
