/*
 * Checks the modes of folders and files made or narrowed by PrivateFiles, on a real file system.
 * Each test gets a fresh temporary folder and runs with umask 0, so a mode passed to open or mkdir
 * arrives unchanged and the 0700 and 0600 seen afterwards are due to the code under test. TearDown
 * removes the folder and restores the umask, which belongs to the whole process.
 */
#include "platform/base/PrivateFiles.h"

#include "platform/base/DeviceProfile.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zx {
namespace {

    // Gives the permission bits without the file type. A missing path gives 0, which matches none
    // of the modes expected here, and a symbolic link is judged itself, not its target.
    mode_t modeOf(const std::string& path)
    {
        struct stat info { };
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    // Runs with the widest umask a user may have set, put back afterwards.
    class PrivateFilesTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            m_umask = ::umask(0);
            // mkdtemp replaces the six X in place, so the pattern must be a writable string and is
            // read back afterwards.
            std::string pattern = (std::filesystem::temp_directory_path() / "zx-private-XXXXXX").string();
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            m_folder = pattern;
        }
        void TearDown() override
        {
            std::filesystem::remove_all(m_folder);
            ::umask(m_umask);
        }
        std::string at(const std::string& name) const { return m_folder + "/" + name; }

        std::string m_folder;
        mode_t m_umask { 022 };
    };

    TEST_F(PrivateFilesTest, FoldersAndFilesMadeUnderAnOpenUmaskAreTheOwnersAlone)
    {
        ASSERT_TRUE(PrivateFiles::createFolders(at("Documents/Feeds")));
        EXPECT_EQ(modeOf(at("Documents")), 0700u);
        EXPECT_EQ(modeOf(at("Documents/Feeds")), 0700u);
        // The folder exists by now, so this answers true at once, trailing slash included.
        EXPECT_TRUE(PrivateFiles::createFolders(at("Documents/Feeds/")));
        EXPECT_FALSE(PrivateFiles::createFolders(""));

        // O_EXCL makes the call fail if the file is already there, so the mode checked below is
        // that of a new file.
        int fd = PrivateFiles::openFile(at("Documents/new"), O_EXCL);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_EQ(modeOf(at("Documents/new")), 0600u);
    }

    TEST_F(PrivateFilesTest, AFileFoundOpenToOthersIsNarrowedAndANarrowerOneIsLeft)
    {
        struct Case {
            const char* name;
            mode_t found;
            mode_t kept;
        };
        // Any right for group or others leads to 0600, as with 0644 and 0660. 0400 has none, so
        // narrow leaves it alone and does not give the owner write access back.
        const Case cases[] = {
            { "settings.lock", 0644, 0600 },
            { "open-to-all", 0666, 0600 },
            { "group-writable", 0660, 0600 },
            { "already-private", 0600, 0600 },
            { "read-only-by-choice", 0400, 0400 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            int made = ::open(at(c.name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, c.found);
            ASSERT_GE(made, 0);
            ::close(made);
            // Makes sure the starting mode is the one in the table; under another umask 0666 could
            // have become 0644.
            ASSERT_EQ(modeOf(at(c.name)), c.found);
            // Reading is enough, since fchmod asks for ownership and not for a writable
            // descriptor; the 0400 file could not be opened for writing by an ordinary user.
            int fd = ::open(at(c.name).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(PrivateFiles::narrow(fd), 0);
            ::close(fd);
            EXPECT_EQ(modeOf(at(c.name)), c.kept);
        }
        // Opened for writing, a lock file left open to others is narrowed too.
        int made = ::open(at("other.lock").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(made, 0);
        ::close(made);
        // O_RDWR is an access mode of its own, so openFile does not add O_WRONLY to it.
        int fd = PrivateFiles::openFile(at("other.lock"), O_RDWR);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_EQ(modeOf(at("other.lock")), 0600u);
    }

    TEST_F(PrivateFilesTest, TheVendorIdentifierAndItsFolderAreTheOwnersAlone)
    {
        std::string path = at("data/zephyrixclock/vendor-identifier");
        // Nothing below the temporary folder exists yet, so this call has to make both folders as
        // well as the file.
        EXPECT_EQ(DeviceProfile::vendorIdentifierAt(path).size(), 36u);
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_EQ(modeOf(at("data")), 0700u);
        EXPECT_EQ(modeOf(at("data/zephyrixclock")), 0700u);
        EXPECT_EQ(std::filesystem::directory_iterator(at("data/zephyrixclock"))->path().filename(), "vendor-identifier")
            << "no temporary is left beside it";
    }

} // namespace
} // namespace zx
