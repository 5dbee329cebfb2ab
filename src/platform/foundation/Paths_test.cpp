/*
 * Checks the folders Paths answers by pointing its environment variables into a temporary folder
 * made for each test. Both the environment and the program name belong to the whole process, so
 * ScopedEnvironment restores the first and the fixture's TearDown the second. The
 * ScopedEnvironment is a local of the test body, so the variables are back in place before
 * TearDown removes the folder.
 */
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace zx {
namespace {

    // Sets environment variables for one test and puts the old values back.
    class ScopedEnvironment {
    public:
        // An empty value unsets the variable, so a test cannot use this to set one to "".
        void set(const char* name, const std::string& value)
        {
            const char* old = std::getenv(name);
            // Each call saves the value it replaces, even for a name already saved; nullopt marks
            // a variable that was not set at all.
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value.empty())
                ::unsetenv(name);
            else
                ::setenv(name, value.c_str(), 1);
        }
        ~ScopedEnvironment()
        {
            // Goes backwards so that the oldest value is restored last. After XDG_DATA_HOME is set
            // twice, the first step brings back the test's own earlier value and a later one the
            // original.
            for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
                if (it->second)
                    ::setenv(it->first.c_str(), it->second->c_str(), 1);
                else
                    ::unsetenv(it->first.c_str());
            }
        }

    private:
        std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    };

    class PathsTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "zx-paths-XXXXXX").string();
            // mkdtemp replaces the X characters in place, so it needs the string's writable
            // buffer, and pattern then holds the real folder name.
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            m_root = pattern;
        }
        void TearDown() override
        {
            // A test may leave a widget's name set, and the next one expects to start as the
            // application.
            Paths::setProgram(Paths::application);
            FileUtil::removeTree(m_root);
        }

        std::string m_root;
    };

    TEST_F(PathsTest, ZephyrixHomeHoldsEveryProgramsFolders)
    {
        ScopedEnvironment environment;
        environment.set("ZEPHYRIX_HOME", m_root);
        EXPECT_EQ(Paths::programName(), "ZephyrixClock");
        EXPECT_EQ(Paths::documents(), m_root + "/data/ZephyrixClock/Documents");
        EXPECT_EQ(Paths::caches(), m_root + "/cache/ZephyrixClock");
        std::string group = Paths::appGroupContainer("group.com.tessaly.ZephyrixClock");
        EXPECT_EQ(group, m_root + "/data/AppGroups/group.com.tessaly.ZephyrixClock");
        EXPECT_TRUE(FileUtil::isDirectory(Paths::documents()));
        EXPECT_TRUE(FileUtil::isDirectory(Paths::caches()));
        EXPECT_TRUE(FileUtil::isDirectory(group));

        for (const char* widget : { Paths::clockWidget, Paths::dayWidget, Paths::nowWidget }) {
            Paths::setProgram(widget);
            EXPECT_EQ(Paths::programName(), widget);
            EXPECT_EQ(Paths::documents(), m_root + "/data/" + widget + "/Documents");
            // Compared with the path taken under the application's name: changing the program must
            // not move the shared container.
            EXPECT_EQ(Paths::appGroupContainer("group.com.tessaly.ZephyrixClock"), group);
        }
        // The group name has to stay a single folder below AppGroups, so the slash and the leading
        // dot are replaced.
        EXPECT_EQ(Paths::appGroupContainer("../escape"), m_root + "/data/AppGroups/_._escape");
    }

    TEST_F(PathsTest, FollowsTheXdgFoldersAndHome)
    {
        ScopedEnvironment environment;
        // Unset first, because a value here would be used before any XDG folder.
        environment.set("ZEPHYRIX_HOME", "");
        environment.set("XDG_DATA_HOME", m_root + "/xdg-data");
        environment.set("XDG_CACHE_HOME", m_root + "/xdg-cache");
        EXPECT_EQ(Paths::documents(), m_root + "/xdg-data/zephyrixclock/ZephyrixClock/Documents");
        EXPECT_EQ(Paths::caches(), m_root + "/xdg-cache/zephyrixclock/ZephyrixClock");

        // Relative XDG values do not count; the home folder's defaults apply.
        environment.set("XDG_DATA_HOME", "relative");
        environment.set("XDG_CACHE_HOME", "");
        // The defaults are created when asked for, so HOME points below m_root to keep them out of
        // the user's real home.
        environment.set("HOME", m_root + "/home");
        EXPECT_EQ(Paths::documents(), m_root + "/home/.local/share/zephyrixclock/ZephyrixClock/Documents");
        EXPECT_EQ(Paths::caches(), m_root + "/home/.cache/zephyrixclock/ZephyrixClock");
    }

    TEST_F(PathsTest, PicturesFollowZephyrixHomeThenTheUsersPicturesFolder)
    {
        ScopedEnvironment environment;
        environment.set("ZEPHYRIX_HOME", m_root);
        // ZEPHYRIX_HOME decides alone here; XDG_PICTURES_DIR is not even read.
        EXPECT_EQ(Paths::pictures(), m_root + "/Pictures");
        EXPECT_TRUE(FileUtil::isDirectory(Paths::pictures()));

        environment.set("ZEPHYRIX_HOME", "");
        environment.set("HOME", m_root + "/home");
        // The folder does not exist yet, so no user-dirs.dirs is found and the first expectation
        // gets the plain default under HOME.
        environment.set("XDG_CONFIG_HOME", m_root + "/config");
        environment.set("XDG_PICTURES_DIR", "");
        EXPECT_EQ(Paths::pictures(), m_root + "/home/Pictures");
        // The desktop's own name for the folder, from the user's folder list.
        FileUtil::createDirectories(m_root + "/config");
        // The desktop entry comes first to show that the lookup goes by key and does not take the
        // first quoted value.
        ASSERT_TRUE(FileUtil::writeAtomically(
            m_root + "/config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
        EXPECT_EQ(Paths::pictures(), m_root + "/home/Bilder");
        // The file still names Bilder, so this shows that an absolute value in the environment
        // comes before it.
        environment.set("XDG_PICTURES_DIR", m_root + "/shots");
        EXPECT_EQ(Paths::pictures(), m_root + "/shots");
    }

} // namespace
} // namespace zx
