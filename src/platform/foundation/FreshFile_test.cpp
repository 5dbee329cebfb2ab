/*
 * Checks the names FreshFile gives and that its writes leave existing files alone. Each test has
 * its own temporary folder and passes a fixed time, so the expected names can be spelled out in
 * full. Those names are in local time, which is why the fixture sets the time zone for the whole
 * process before a test runs.
 */
#include "platform/foundation/FreshFile.h"

#include "platform/foundation/FileUtil.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace zx {
namespace {

    class FreshFileTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // localtime_r need not read TZ by itself, so tzset has to follow the change.
            setenv("TZ", "UTC", 1);
            tzset();
            std::string pattern = (std::filesystem::temp_directory_path() / "zx-fresh-XXXXXX").string();
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            m_folder = pattern;
        }
        void TearDown() override
        {
            FileUtil::removeTree(m_folder);
            unsetenv("TZ");
            tzset();
        }

        std::string m_folder;
        // 2026-12-15 12:30:05 UTC.
        static constexpr std::time_t kWhen = 1797337805;
    };

    TEST_F(FreshFileTest, NamesCarryTheTimeAndACountFromTheSecondOn)
    {
        EXPECT_EQ(FreshFile::name("Zephyrix weather", ".png", kWhen), "Zephyrix weather 2026-12-15-12-30-05.png");
        EXPECT_EQ(
            FreshFile::name("Zephyrix weather", ".eml", kWhen, 3), "Zephyrix weather 2026-12-15-12-30-05 (3).eml");
    }

    TEST_F(FreshFileTest, WritesInTheSameSecondNeverReplaceAnotherFile)
    {
        std::string folder = FileUtil::join(m_folder, "Pictures");
        auto first = FreshFile::write(folder, "Zephyrix weather", ".eml", "one", kWhen);
        ASSERT_TRUE(first) << "the missing folder is made";
        // A file another program put under the next name stays as it was.
        std::string other = FileUtil::join(folder, FreshFile::name("Zephyrix weather", ".eml", kWhen, 2));
        ASSERT_TRUE(FileUtil::writeAtomically(other, "theirs"));
        // Count 1 is taken by the first write and count 2 by the other program's file, so the loop
        // in write goes on to 3.
        auto second = FreshFile::write(folder, "Zephyrix weather", ".eml", "two", kWhen);
        ASSERT_TRUE(second);
        EXPECT_EQ(*first, FileUtil::join(folder, "Zephyrix weather 2026-12-15-12-30-05.eml"));
        EXPECT_EQ(*second, FileUtil::join(folder, "Zephyrix weather 2026-12-15-12-30-05 (3).eml"));
        EXPECT_EQ(FileUtil::readFile(*first), std::optional<std::string>("one"));
        EXPECT_EQ(FileUtil::readFile(other), std::optional<std::string>("theirs"));
        EXPECT_EQ(FileUtil::readFile(*second), std::optional<std::string>("two"));
        EXPECT_EQ(FileUtil::listFolder(folder).size(), 3u) << "no temporary is left behind";
    }

    TEST_F(FreshFileTest, AFolderThatCannotBeMadeWritesNothing)
    {
        // A regular file stands where the parent folder should be, so createDirectories fails and
        // write answers nullopt before it makes a temporary.
        std::string file = FileUtil::join(m_folder, "plain");
        ASSERT_TRUE(FileUtil::writeAtomically(file, "x"));
        EXPECT_FALSE(FreshFile::write(FileUtil::join(file, "below"), "a", ".png", "bytes", kWhen));
    }

} // namespace
} // namespace zx
