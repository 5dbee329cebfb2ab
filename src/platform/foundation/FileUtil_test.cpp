/*
 * Checks, on real files in a new folder for each test, how free text becomes one usable file name
 * and how FileUtil reads, lists, writes and sets files aside. The later tests share a pattern: put
 * the folder in a known state, make a write fail or leave something behind, then compare contents,
 * modes and the full folder listing, so that a stray temporary shows up as well. Several tests
 * change state of the whole process, such as the umask, the current clock or the file size limit,
 * and must put it back before other code relies on it. A write that is meant to be killed runs in
 * a forked child.
 */
#include "platform/foundation/FileTestSupport.h"
#include "platform/foundation/FileUtil.h"

#include "platform/base/Clock.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zx {
namespace {

    // gtest builds a new fixture for each test, so tests share no files, and an exact listing of
    // m_folder shows just what one test made. TearDown also runs after a failed ASSERT, which
    // keeps leftovers out of the temporary directory.
    class FileUtilTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "zx-files-XXXXXX").string();
            // mkdtemp writes the chosen name over the X's in pattern, so the path is known only
            // after the call and is copied to m_folder then.
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            m_folder = pattern;
        }
        void TearDown() override { FileUtil::removeTree(m_folder); }
        std::string at(const std::string& name) const { return FileUtil::join(m_folder, name); }

        std::string m_folder;
    };

    TEST(SafeFileNameTest, OrdinaryCodesStayAndOutsideTextBecomesOneComponent)
    {
        // A separator, control character or NUL becomes "_", and so does a dot in first place,
        // while later dots stay. "../../etc/passwd" thus turns into "_", ".", "_", "..", "_",
        // "etc", "_", "passwd". The NUL case passes its length of 3, as a plain literal would end
        // at "a".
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
        // Both texts have 301 characters and differ in the last one alone, so a name made by
        // cutting off the end would be the same for both.
        std::string first = std::string(300, 'x') + "1";
        std::string second = std::string(300, 'x') + "2";
        EXPECT_LE(safeFileName(first).size(), maxSafeFileNameLength);
        EXPECT_NE(safeFileName(first), safeFileName(second));
        EXPECT_EQ(safeFileName(first), safeFileName(first));
        // Cutting never splits a multi-byte character.
        std::string accents;
        // In UTF-8 each of these characters takes two bytes, so the text has 300 bytes and has to
        // be cut.
        for (int i = 0; i < 150; ++i)
            accents += "é";
        std::string name = safeFileName(accents);
        EXPECT_LE(name.size(), maxSafeFileNameLength);
        // What stands before the last "-" holds only two-byte characters. An odd number of bytes
        // there would mean that one was cut in half.
        EXPECT_EQ(name.substr(0, name.rfind('-')).size() % 2, 0u);
    }

    TEST_F(FileUtilTest, WritesReadsAndRemovesFiles)
    {
        std::string path = at("feed");
        EXPECT_FALSE(FileUtil::exists(path));
        EXPECT_FALSE(FileUtil::readFile(path));
        // The length of 7 keeps the NUL in the middle, which shows that contents are handled as
        // bytes and not as a C string.
        ASSERT_TRUE(FileUtil::writeAtomically(path, std::string("one\0two", 7)));
        EXPECT_EQ(FileUtil::readFile(path), std::string("one\0two", 7));
        ASSERT_TRUE(FileUtil::writeAtomically(path, "new"));
        EXPECT_EQ(FileUtil::readFile(path), "new");
        EXPECT_EQ(FileUtil::size(path), 3u);
        EXPECT_FALSE(FileUtil::isDirectory(path));
        // An atomic write does not make missing parent folders; the caller has to call
        // createDirectories first.
        EXPECT_FALSE(FileUtil::writeAtomically(at("missing/feed"), "x"));
        // The listing gives bare names, and the single entry also shows that neither the two good
        // writes nor the failed one left a temporary.
        EXPECT_EQ(FileUtil::listFolder(m_folder), std::vector<std::string> { "feed" });
        EXPECT_TRUE(FileUtil::remove(path));
        EXPECT_FALSE(FileUtil::exists(path));
        EXPECT_FALSE(FileUtil::remove(path));
    }

    // Only a regular file is read: a FIFO would make the open wait for a
    // writer, a device the read never end.
    TEST_F(FileUtilTest, ReadsOnlyRegularFiles)
    {
        ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
        ASSERT_TRUE(FileUtil::createDirectories(at("folder")));
        for (const std::string& path : { at("fifo"), std::string("/dev/zero"), at("folder") })
            EXPECT_FALSE(FileUtil::readFile(path)) << path;
    }

    TEST_F(FileUtilTest, ListsTreesWithSizesAndTimes)
    {
        ASSERT_TRUE(FileUtil::createDirectories(at("cache/tiles/3")));
        ASSERT_TRUE(FileUtil::writeAtomically(at("cache/a.png"), "12345"));
        ASSERT_TRUE(FileUtil::writeAtomically(at("cache/tiles/3/b.png"), "12"));
        // Set after the write, which gives the file a new time of its own. The quarter second
        // shows that fractions survive; near 1.6e9 neighbouring doubles are about 2.4e-7 apart,
        // hence the tolerance of 1e-6 below.
        ASSERT_TRUE(FileUtil::setModificationTime(at("cache/a.png"), 1'600'000'000.25));
        EXPECT_NEAR(*FileUtil::modificationTime(at("cache/a.png")), 1'600'000'000.25, 1e-6);

        auto entries = FileUtil::listRecursive(at("cache"));
        // The four are a.png, tiles, tiles/3 and tiles/3/b.png: the listed folder itself is left
        // out, and a folder comes before what it holds. The indexes below rely on that order.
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
        // The time in the kept name comes from the current Clock. It stands still here, so both
        // files are set aside in the same second and the second one needs the "-1" ending.
        auto clock = std::make_shared<ManualClock>(1'765'000'000.0); // 2025-12-06 05:46:40 UTC
        Clock::setCurrent(clock);
        ASSERT_TRUE(FileUtil::writeAtomically(at("prefs.plist"), "first"));
        EXPECT_EQ(FileUtil::keepAside(at("prefs.plist"), "corrupt"), at("prefs.plist.corrupt-20251206-054640"));
        ASSERT_TRUE(FileUtil::writeAtomically(at("prefs.plist"), "second"));
        EXPECT_EQ(FileUtil::keepAside(at("prefs.plist"), "corrupt"), at("prefs.plist.corrupt-20251206-054640-1"));
        // The current clock outlives this test, so the manual one is taken out before later tests
        // can run on it.
        Clock::setCurrent(nullptr);
        EXPECT_FALSE(FileUtil::exists(at("prefs.plist")));
        EXPECT_EQ(FileUtil::readFile(at("prefs.plist.corrupt-20251206-054640")), "first");
        EXPECT_EQ(FileUtil::readFile(at("prefs.plist.corrupt-20251206-054640-1")), "second");
        EXPECT_EQ(FileUtil::keepAside(at("missing"), "corrupt"), std::nullopt);
    }

    // Answers the permission, set-id and sticky bits without the file type, and 0 when the path
    // cannot be examined. lstat looks at a symbolic link itself and not at its target. The stale
    // temporaries test reads 0 as "gone", which works because the files it makes have a mode other
    // than 0.
    mode_t fileModeOf(const std::string& path)
    {
        struct stat info { };
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    TEST_F(FileUtilTest, AtomicWritesAreTheOwnersAloneWhateverTheUmask)
    {
        for (mode_t mask : { mode_t(022), mode_t(077), mode_t(002) }) {
            SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
            // The umask is the process's: it is put back before anything else runs.
            struct RestoredUmask {
                // ::umask(mask) sets the new mask and answers the old one, so building the object
                // makes the change and stores what to put back. The destructor also runs when a
                // failed ASSERT returns from the middle of the loop.
                mode_t previous;
                ~RestoredUmask() { ::umask(previous); }
            } restored { ::umask(mask) };
            // The number is written in decimal, so 022 gives "fresh-18" and 077 gives "fresh-63".
            // The rounds share one folder and need different names.
            std::string suffix = std::to_string(mask);
            std::string fresh = at("fresh-" + suffix);
            ASSERT_TRUE(FileUtil::writeAtomically(fresh, "new"));
            // A file everyone could read is replaced by one they cannot.
            std::string open = at("open-" + suffix);
            int fd = ::open(open.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            // The umask also filters the mode given to open: under 077, 0644 comes out as 0600.
            // fchmod is not filtered, so the file really starts out readable by everyone in each
            // round.
            ASSERT_EQ(::fchmod(fd, 0644), 0);
            ::close(fd);
            ASSERT_TRUE(FileUtil::writeAtomically(open, "replaced"));
            ASSERT_TRUE(FileUtil::copy(fresh, at("copy-" + suffix)));
            for (const auto& path : { fresh, open, at("copy-" + suffix) })
                EXPECT_EQ(fileModeOf(path), 0600u) << path;
        }
    }

    // The umask is the process's: it is put back before anything else runs.
    struct RestoredUmask {
        mode_t previous;
        ~RestoredUmask() { ::umask(previous); }
    };

    TEST_F(FileUtilTest, FoldersAndFilesItMakesAreTheOwnersAloneUnderAnyUmask)
    {
        // 0277 would leave a new folder one its owner cannot write into.
        for (mode_t mask : { mode_t(0), mode_t(022), mode_t(0277) }) {
            SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
            std::string top = at("top-" + std::to_string(mask));
            {
                // The inner scope keeps the mask on for the making alone. With 0277 a folder asked
                // for as 0700 would come out as 0500, and an ordinary user could then make nothing
                // inside it.
                RestoredUmask restored { ::umask(mask) };
                ASSERT_TRUE(FileUtil::createDirectories(top + "/middle/inner"));
                ASSERT_TRUE(FileUtil::writeAtomically(top + "/middle/inner/settings", "mine"));
            }
            for (const std::string& folder : { top, top + "/middle", top + "/middle/inner" })
                EXPECT_EQ(fileModeOf(folder), 0700u) << folder;
            EXPECT_EQ(fileModeOf(top + "/middle/inner/settings"), 0600u);
        }
        // A folder that is there keeps its mode: it may be a shared one.
        ASSERT_EQ(::mkdir(at("shared").c_str(), 0755), 0);
        // mkdir's mode is cut by the umask the tests were started with, so chmod sets the exact
        // 0755 that the check below compares with.
        ASSERT_EQ(::chmod(at("shared").c_str(), 0755), 0);
        ASSERT_TRUE(FileUtil::createDirectories(at("shared/own")));
        EXPECT_EQ(fileModeOf(at("shared")), 0755u);
        EXPECT_EQ(fileModeOf(at("shared/own")), 0700u);
    }

    using zx::fixtures::FileSizeLimit;

    // Files written together change together: when one cannot be written,
    // none has changed and no temporary is left.
    TEST_F(FileUtilTest, FilesWrittenTogetherAllChangeOrNoneDoes)
    {
        ASSERT_TRUE(FileUtil::writeAtomically(at("data"), "old data"));
        ASSERT_TRUE(FileUtil::writeAtomically(at("data.idx"), "old index"));
        struct Case {
            const char* name;
            std::string indexPath;
            bool limited;
        };
        // In both cases the write as a whole must fail: the first has nowhere to put the index,
        // the second cannot store the 4096 bytes.
        const Case cases[] = {
            { "the index's folder is missing", at("missing/data.idx"), false },
            { "a file size limit", at("data.idx"), true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::optional<FileSizeLimit> limit;
            if (c.limited)
                limit.emplace();
            // The data file comes first and could be written in the first case. Code that put each
            // file in place as soon as it was written would have changed it before the index
            // failed.
            int error = FileUtil::writeTogetherReportingError(
                { { at("data"), std::string(4096, 'd') }, { c.indexPath, std::string(4096, 'i') } });
            // The limit is lifted before the checks, so that it touches nothing but the write
            // being tested.
            limit.reset();
            EXPECT_NE(error, 0);
            EXPECT_EQ(FileUtil::readFile(at("data")), "old data");
            EXPECT_EQ(FileUtil::readFile(at("data.idx")), "old index");
            EXPECT_EQ(FileUtil::listFolder(m_folder), (std::vector<std::string> { "data", "data.idx" }));
        }
        // The same pair without an obstacle succeeds, so the failures above come from the
        // obstacles and not from the way the call is made.
        EXPECT_EQ(
            FileUtil::writeTogetherReportingError({ { at("data"), "new data" }, { at("data.idx"), "new index" } }), 0);
        EXPECT_EQ(FileUtil::readFile(at("data")), "new data");
        EXPECT_EQ(FileUtil::readFile(at("data.idx")), "new index");
    }

    TEST_F(FileUtilTest, AWriteStoppedForAnyReasonFailsAndLeavesNoTemporary)
    {
        std::string path = at("10001");
        ASSERT_TRUE(FileUtil::writeAtomically(path, "old"));
        ASSERT_TRUE(FileUtil::createDirectories(at("folder-in-place/inside")));
        struct Case {
            const char* name;
            std::string path;
            bool limited;
            int error;
        };
        // Writing past the limit answers EFBIG only while SIGXFSZ is ignored; with the default
        // action the signal ends the process, as in the next test. The folder in the second case
        // has a folder inside, and the listing below checks that it is still in place.
        const Case cases[] = {
            { "past the file size limit", path, true, EFBIG },
            { "a folder in the file's place", at("folder-in-place"), false, EISDIR },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            int error = 0;
            {
                // The optional turns the limit on for one case only, and the end of the scope
                // lifts it before the files are read back.
                std::optional<FileSizeLimit> limit;
                if (c.limited)
                    limit.emplace();
                error = FileUtil::writeAtomicallyReportingError(c.path, std::string(4096, 'x'));
            }
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(FileUtil::readFile(path), "old");
            EXPECT_EQ(FileUtil::listFolder(m_folder), (std::vector<std::string> { "10001", "folder-in-place" }));
        }
    }

    // A write the file size limit kills (a program that does not ignore
    // SIGXFSZ) leaves its temporary; a later start takes it for what it is.
    TEST_F(FileUtilTest, TheTemporaryOfAKilledWriteIsRemovedAndAFileThePersonKeptIsNot)
    {
        std::string path = at("zxclockprefs.plist");
        ASSERT_TRUE(FileUtil::writeAtomically(path, "settings"));
        ASSERT_TRUE(FileUtil::writeAtomically(at("zxclockprefs.plist.Backup"), "a copy"));
        ASSERT_TRUE(FileUtil::writeAtomically(at(".zxclockprefs.plist.keep01"), "another"));
        // The signal and the lowered limit must hit a process that can be lost, so the write runs
        // in a child. Neither setting reaches the parent.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Brings back the default action, which kills. If the signal were ignored here, the
            // write would merely fail and could clean up after itself.
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit small { 16, 16 };
            ::setrlimit(RLIMIT_FSIZE, &small);
            // 4096 bytes do not fit under the limit of 16, so this call should not return. If it
            // did, the child would exit with 0 and the WIFSIGNALED check in the parent would fail.
            FileUtil::writeAtomically(path, std::string(4096, 'x'));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;

        std::vector<std::string> left;
        // The end of the temporary's name is random, so it is found by its fixed beginning.
        for (const auto& name : FileUtil::listFolder(m_folder)) {
            if (name.starts_with(".zxclockprefs.plist.zxsave-"))
                left.push_back(name);
        }
        ASSERT_EQ(left.size(), 1u);
        struct timespec now { };
        ::clock_gettime(CLOCK_REALTIME, &now);
        // Every file is made two hours old, the settings and the kept copies too. Those can then
        // be spared only for their names and not for being recent.
        for (const auto& name : FileUtil::listFolder(m_folder))
            ASSERT_TRUE(FileUtil::setModificationTime(at(name), double(now.tv_sec) - 7200));
        EXPECT_EQ(FileUtil::removeStaleTemporaries(path), 1u);
        EXPECT_EQ(FileUtil::listFolder(m_folder),
            (std::vector<std::string> {
                ".zxclockprefs.plist.keep01", "zxclockprefs.plist", "zxclockprefs.plist.Backup" }));
        EXPECT_EQ(FileUtil::readFile(path), "settings");
    }

    TEST_F(FileUtilTest, RemovesOnlyTheStaleTemporariesOfItsOwnAtomicWrites)
    {
        // What stands under the name, apart from how the name is spelled. Only File can be
        // removed; each other kind is a reason to leave even a well-named old entry alone.
        enum Kind { File, Locked, Symlink, Folder, HardLinked, ForeignOwned };
        // old sets the entry's time an hour back; removed is the result the test expects.
        struct Entry {
            std::string name;
            Kind kind;
            bool old;
            bool removed;
        };
        // A removable name is a dot, the settings file's name, ".zxsave-" and exactly six letters
        // or digits. "k1LLed0" has seven, "k1LL" has four and "k1-Led" contains a hyphen, so all
        // three stay. "n0wRun" is spelled correctly but is too recent.
        std::vector<Entry> entries = {
            { "elsewhere", File, true, false },
            { ".zxclockprefs.plist.zxsave-k1LLed", File, true, true },
            { ".zxclockprefs.plist.zxsave-ZZ0099", File, true, true },
            { ".zxclockprefs.plist.zxsave-n0wRun", File, false, false },
            { ".zxclockprefs.plist.zxsave-Lock3d", Locked, true, false },
            { ".zxclockprefs.plist.zxsave-L1nked", Symlink, true, false },
            { ".zxclockprefs.plist.zxsave-F0lder", Folder, true, false },
            { ".zxclockprefs.plist.zxsave-Tw1ce0", HardLinked, true, false },
            { ".zxclockprefs.plist.zxsave-k1LLed0", File, true, false },
            { ".zxclockprefs.plist.zxsave-k1LL", File, true, false },
            { ".zxclockprefs.plist.zxsave-k1-Led", File, true, false },
            { ".zxclockprefs.plistXzxsave-k1LLed", File, true, false },
            { ".other.plist.zxsave-k1LLed", File, true, false },
            { "zxclockprefs.plist.zxsave-k1LLed", File, true, false },
            { "zxclockprefs.plist.corrupt-20251206-054640", File, true, false },
            // Files a person keeps beside the settings, however their names
            // look like a random part: only the mark makes a file ours.
            { "zxclockprefs.plist.Backup", File, true, false },
            { "zxclockprefs.plist.BACKUP", File, true, false },
            { "zxclockprefs.plist.copy01", File, true, false },
            { "zxclockprefs.plist.2024v1", File, true, false },
            { "zxclockprefs.plist.bak123", File, true, false },
            { "zxclockprefs.plist.Saved1", File, true, false },
            { "zxclockprefs.plist.backup", File, true, false },
            { ".zxclockprefs.plist.keep01", File, true, false },
            { ".zxclockprefs.plist.k1LLed", File, true, false },
        };
        // Owners can only be given away by root.
        if (::geteuid() == 0)
            entries.push_back({ ".zxclockprefs.plist.zxsave-0ther5", ForeignOwned, true, false });

        std::string path = at("zxclockprefs.plist");
        ASSERT_TRUE(FileUtil::writeAtomically(path, "settings"));
        struct timespec now { };
        ::clock_gettime(CLOCK_REALTIME, &now);
        const double anHourAgo = double(now.tv_sec) - 3600;
        // The descriptors stay open until the checks are done, because closing one would release
        // its lock and make that file look abandoned.
        std::vector<int> lockHolders;
        for (const auto& entry : entries) {
            std::string where = at(entry.name);
            if (entry.kind == Folder) {
                ASSERT_TRUE(FileUtil::createDirectories(where));
            } else if (entry.kind == Symlink) {
                ASSERT_EQ(::symlink(at("elsewhere").c_str(), where.c_str()), 0);
            } else {
                ASSERT_TRUE(FileUtil::writeAtomically(where, "leftover"));
            }
            if (entry.kind == HardLinked) {
                // The second name raises the file's link count to 2, so the content belongs to
                // something besides a leftover temporary.
                ASSERT_EQ(::link(where.c_str(), at("second-name").c_str()), 0);
            } else if (entry.kind == ForeignOwned) {
                ASSERT_EQ(::chown(where.c_str(), 65534, 65534), 0);
            } else if (entry.kind == Locked) {
                // A flock lock belongs to the open file description and not to the process. A
                // later open of the same file therefore meets the lock even within this one
                // process.
                int fd = ::open(where.c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_EQ(::flock(fd, LOCK_EX), 0);
                lockHolders.push_back(fd);
            }
            // The time is set last, since writing the contents would make the entry recent again.
            if (entry.old) {
                ASSERT_TRUE(FileUtil::setModificationTime(where, anHourAgo));
            }
        }
        ASSERT_TRUE(FileUtil::setModificationTime(path, anHourAgo));

        // Two entries in the table are marked as removed, so the call must answer 2.
        std::size_t expected = std::count_if(entries.begin(), entries.end(), [](auto& e) { return e.removed; });
        EXPECT_EQ(FileUtil::removeStaleTemporaries(path), expected);
        // Mode 0 stands for a missing entry. For the symbolic link this tests the link itself, so
        // a removed link would be noticed although its target is still there.
        for (const auto& entry : entries)
            EXPECT_EQ(fileModeOf(at(entry.name)) == 0, entry.removed) << entry.name;
        EXPECT_EQ(FileUtil::readFile(path), "settings");
        EXPECT_EQ(FileUtil::readFile(at("second-name")), "leftover");
        EXPECT_EQ(FileUtil::readFile(at("elsewhere")), "leftover");
        for (int fd : lockHolders)
            ::close(fd);
        // A folder that does not exist counts as nothing to remove.
        EXPECT_EQ(FileUtil::removeStaleTemporaries(at("missing-folder/zxclockprefs.plist")), 0u);
    }

} // namespace
} // namespace zx
