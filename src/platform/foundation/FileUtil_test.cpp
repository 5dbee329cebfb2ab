#include "platform/foundation/FileUtil.h"

#include "platform/base/Clock.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zx {
namespace {

    class FileUtilTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "zx-files-XXXXXX").string();
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            m_folder = pattern;
        }
        void TearDown() override { FileUtil::removeTree(m_folder); }
        std::string at(const std::string& name) const { return FileUtil::join(m_folder, name); }

        std::string m_folder;
    };

    TEST(SafeFileNameTest, OrdinaryCodesStayAndOutsideTextBecomesOneComponent)
    {
        const std::pair<std::string, std::string> cases[] = {
            { "USNY0996", "USNY0996" },
            { "Current location Intellicast", "Current location Intellicast" },
            { "49.1;-2.3", "49.1;-2.3" },
            { "GEOLOC:49.100000;-2.300000", "GEOLOC:49.100000;-2.300000" },
            { "USNY0996-map.idx", "USNY0996-map.idx" },
            { "Zürich", "Zürich" },
            { "../../etc/passwd", "_._.._etc_passwd" },
            { "a/b", "a_b" },
            { ".", "_" },
            { "..", "_." },
            { ".hidden", "_hidden" },
            { "", "_" },
            { std::string("a\0b", 3), "a_b" },
            { "line\nbreak\t", "line_break_" },
        };
        for (const auto& [text, expected] : cases)
            EXPECT_EQ(safeFileName(text), expected) << text;
    }

    TEST(SafeFileNameTest, LongTextIsBoundedAndStaysDistinct)
    {
        std::string first = std::string(300, 'x') + "1";
        std::string second = std::string(300, 'x') + "2";
        EXPECT_LE(safeFileName(first).size(), maxSafeFileNameLength);
        EXPECT_NE(safeFileName(first), safeFileName(second));
        EXPECT_EQ(safeFileName(first), safeFileName(first));
        // Cutting never splits a multi-byte character.
        std::string accents;
        for (int i = 0; i < 150; ++i)
            accents += "é";
        std::string name = safeFileName(accents);
        EXPECT_LE(name.size(), maxSafeFileNameLength);
        EXPECT_EQ(name.substr(0, name.rfind('-')).size() % 2, 0u);
    }

    TEST_F(FileUtilTest, WritesReadsAndRemovesFiles)
    {
        std::string path = at("feed");
        EXPECT_FALSE(FileUtil::exists(path));
        EXPECT_FALSE(FileUtil::readFile(path));
        ASSERT_TRUE(FileUtil::writeAtomically(path, std::string("one\0two", 7)));
        EXPECT_EQ(FileUtil::readFile(path), std::string("one\0two", 7));
        ASSERT_TRUE(FileUtil::writeAtomically(path, "new"));
        EXPECT_EQ(FileUtil::readFile(path), "new");
        EXPECT_EQ(FileUtil::size(path), 3u);
        EXPECT_FALSE(FileUtil::isDirectory(path));
        EXPECT_FALSE(FileUtil::writeAtomically(at("missing/feed"), "x"));
        EXPECT_EQ(FileUtil::listFolder(m_folder), std::vector<std::string> { "feed" });
        EXPECT_TRUE(FileUtil::remove(path));
        EXPECT_FALSE(FileUtil::exists(path));
        EXPECT_FALSE(FileUtil::remove(path));
    }

    TEST_F(FileUtilTest, ListsTreesWithSizesAndTimes)
    {
        ASSERT_TRUE(FileUtil::createDirectories(at("cache/tiles/3")));
        ASSERT_TRUE(FileUtil::writeAtomically(at("cache/a.png"), "12345"));
        ASSERT_TRUE(FileUtil::writeAtomically(at("cache/tiles/3/b.png"), "12"));
        ASSERT_TRUE(FileUtil::setModificationTime(at("cache/a.png"), 1'600'000'000.25));
        EXPECT_NEAR(*FileUtil::modificationTime(at("cache/a.png")), 1'600'000'000.25, 1e-6);

        auto entries = FileUtil::listRecursive(at("cache"));
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[0].path, at("cache/a.png"));
        EXPECT_EQ(entries[0].size, 5u);
        EXPECT_FALSE(entries[0].isDirectory);
        EXPECT_NEAR(entries[0].modificationTime, 1'600'000'000.25, 1e-6);
        EXPECT_EQ(entries[1].path, at("cache/tiles"));
        EXPECT_TRUE(entries[1].isDirectory);
        EXPECT_EQ(entries[3].path, at("cache/tiles/3/b.png"));
        EXPECT_EQ(entries[3].size, 2u);

        EXPECT_TRUE(FileUtil::listRecursive(at("nowhere")).empty());
        EXPECT_TRUE(FileUtil::removeTree(at("cache")));
        EXPECT_FALSE(FileUtil::exists(at("cache")));
    }

    TEST_F(FileUtilTest, KeepsAFileAsideUnderALabelAndTheTime)
    {
        auto clock = std::make_shared<ManualClock>(1'765'000'000.0); // 2025-12-06 05:46:40 UTC
        Clock::setCurrent(clock);
        ASSERT_TRUE(FileUtil::writeAtomically(at("prefs.plist"), "first"));
        EXPECT_EQ(FileUtil::keepAside(at("prefs.plist"), "corrupt"), at("prefs.plist.corrupt-20251206-054640"));
        ASSERT_TRUE(FileUtil::writeAtomically(at("prefs.plist"), "second"));
        EXPECT_EQ(FileUtil::keepAside(at("prefs.plist"), "corrupt"), at("prefs.plist.corrupt-20251206-054640-1"));
        Clock::setCurrent(nullptr);
        EXPECT_FALSE(FileUtil::exists(at("prefs.plist")));
        EXPECT_EQ(FileUtil::readFile(at("prefs.plist.corrupt-20251206-054640")), "first");
        EXPECT_EQ(FileUtil::readFile(at("prefs.plist.corrupt-20251206-054640-1")), "second");
        EXPECT_EQ(FileUtil::keepAside(at("missing"), "corrupt"), std::nullopt);
    }

} // namespace
} // namespace zx
