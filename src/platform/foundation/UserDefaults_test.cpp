/*
 * Exercises the key-value store on real files in a temporary home directory: typed values, merging
 * between writers, concurrent processes, damaged files, file modes and leftover temporaries.
 * Changes stay in memory until synchronize(), so the tests save first and then check the result by
 * parsing the property list or by opening a second store. Stores built directly from a path act as
 * independent writers that share nothing but the file. The fixture has to set ZEPHYRIX_HOME before
 * a store is opened, because the suite and standard paths are derived from it.
 */
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zx {
namespace {

    const char* const groupName = "group.com.tessaly.ZephyrixClock";

    // Every test gets its own ZEPHYRIX_HOME, so the stores it opens are its own.
    class UserDefaultsTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // mkdtemp() replaces the X characters in the buffer it is given, hence a mutable
            // string that holds the real directory name afterwards.
            std::string pattern = (std::filesystem::temp_directory_path() / "zx-defaults-XXXXXX").string();
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            m_home = pattern;
            ::setenv("ZEPHYRIX_HOME", m_home.c_str(), 1);
        }
        void TearDown() override
        {
            ::unsetenv("ZEPHYRIX_HOME");
            FileUtil::removeTree(m_home);
        }

        std::string m_home;
    };

    TEST_F(UserDefaultsTest, KeepsTypedValuesAndWritesThemOnSynchronize)
    {
        auto defaults = UserDefaults::suite(groupName);
        EXPECT_EQ(defaults, UserDefaults::suite(groupName));
        // rfind() with position 0 can match only at the very start, so a result of 0 means that
        // the path begins with the temporary home.
        EXPECT_EQ(defaults->path().rfind(m_home, 0), 0u);
        // A key that was never set gives an empty object, while the typed getter falls back to an
        // empty string.
        EXPECT_FALSE(defaults->object("widget_latitude"));
        EXPECT_EQ(defaults->string("missing"), "");

        // 49.25 has an exact binary form, so the comparisons with == below hold even after the
        // value went through the file.
        defaults->setReal("widget_latitude", 49.25);
        defaults->setString("tempunits", "1");
        defaults->setInteger("localNotificationIndex", 7);
        defaults->setBoolean("on", true);
        EXPECT_EQ(defaults->real("widget_latitude"), 49.25);
        // Getters convert between stored types: the string "1" reads as the integer 1, and the
        // integer 7 reads as the string "7".
        EXPECT_EQ(defaults->integer("tempunits"), 1);
        EXPECT_EQ(defaults->string("localNotificationIndex"), "7");
        EXPECT_TRUE(defaults->boolean("on"));
        // The setters and getters above have touched memory only; the file first appears with
        // synchronize().
        EXPECT_FALSE(FileUtil::exists(defaults->path()));

        ASSERT_TRUE(defaults->synchronize());
        auto stored = PropertyList::readFile(defaults->path());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->asDictionary(), defaults->dictionaryRepresentation());
        EXPECT_EQ(stored->find("widget_latitude")->asReal(), 49.25);

        // A removal is pending like any other change: the key is hidden at once, but leaves the
        // file only with the next synchronize().
        defaults->removeObject("on");
        EXPECT_FALSE(defaults->object("on"));
        ASSERT_TRUE(defaults->synchronize());
        EXPECT_FALSE(PropertyList::readFile(defaults->path())->find("on"));
    }

    // Two stores on one file stand for two programs: each sees the other's writes, and
    // neither undoes the other's keys or removals.
    TEST_F(UserDefaultsTest, MergesChangesOfTwoWritersKeyByKey)
    {
        // The suite is opened just to learn its path. The two stores below are separate objects,
        // so whatever one learns of the other has come through the file.
        std::string path = UserDefaults::suite(groupName)->path();
        UserDefaults app(path), widget(path);
        // This makes the widget look before the file exists, so it must later notice that one has
        // appeared.
        EXPECT_FALSE(widget.object("a"));

        app.setString("a", "from app");
        ASSERT_TRUE(app.synchronize());
        // The widget has not set "a" itself; its save must take that key over from the file
        // instead of writing "b" alone.
        widget.setString("b", "from widget");
        ASSERT_TRUE(widget.synchronize());
        EXPECT_EQ(widget.string("a"), "from app");
        // The app made no synchronize() call since the widget's save, so a plain read must pick up
        // the changed file.
        EXPECT_EQ(app.string("b"), "from widget");

        // The widget has already seen "a" and saves after the app. If it wrote back all it
        // remembers instead of its own changes, the removed key would return.
        app.removeObject("a");
        widget.setString("c", "later");
        ASSERT_TRUE(app.synchronize());
        ASSERT_TRUE(widget.synchronize());
        EXPECT_EQ(
            PropertyList::readFile(path)->asDictionary(), (PlistDict { { "b", "from widget" }, { "c", "later" } }));
        EXPECT_FALSE(widget.object("a"));

        // A pending change stays on top of what another writer stores meanwhile.
        widget.setString("b", "pending");
        // The file now says "stored" while the widget holds an unsaved "pending". The widget keeps
        // reading its own value, and its later save replaces the app's.
        app.setString("b", "stored");
        ASSERT_TRUE(app.synchronize());
        EXPECT_EQ(widget.string("b"), "pending");
        ASSERT_TRUE(widget.synchronize());
        EXPECT_EQ(app.string("b"), "pending");
    }

    // A store saved again and again (a save per page move, a large list of
    // places) does not read back its own last write: a file that still has
    // its inode, size and modification time is taken as the store left it.
    // One another writer replaced is read and merged as ever.
    TEST_F(UserDefaultsTest, ASaveDoesNotReadBackTheStoresOwnLastWrite)
    {
        std::string path = UserDefaults::suite(groupName)->path();
        UserDefaults app(path), widget(path);
        app.setString("list", "AAAA");
        ASSERT_TRUE(app.synchronize());

        // The same bytes' length written in place, the time put back: only a
        // store that reads the file again would take "BBBB" in.
        struct stat before { };
        // The times are taken before the rewrite so that they can be put back exactly afterwards.
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        std::string bytes = *FileUtil::readFile(path);
        // Four letters replace four, which leaves the file size unchanged.
        bytes.replace(bytes.find("AAAA"), 4, "BBBB");
        // Opening the existing file and writing over it keeps the inode; replacing it by a rename
        // would bring a new one and make the change visible.
        int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
        // futimens() expects the access time first and the modification time second.
        const struct timespec times[2] = { before.st_atim, before.st_mtim };
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
        // The new key gives synchronize() something to write. The app then stores its remembered
        // "AAAA" over the "BBBB" on disk, which shows that it did not read the file again.
        app.setString("position", "1");
        ASSERT_TRUE(app.synchronize());
        EXPECT_EQ(PropertyList::readFile(path)->find("list")->asString(), "AAAA");

        widget.setString("name", "from widget");
        ASSERT_TRUE(widget.synchronize());
        // The widget's save did alter the file's identity, so this time the app has to read and
        // merge: "name" must survive beside the app's own two keys.
        app.setString("position", "2");
        ASSERT_TRUE(app.synchronize());
        EXPECT_EQ(PropertyList::readFile(path)->asDictionary(),
            (PlistDict { { "list", "AAAA" }, { "position", "2" }, { "name", "from widget" } }));
    }

    TEST_F(UserDefaultsTest, ConcurrentProcessesLoseNoKey)
    {
        auto defaults = UserDefaults::suite(groupName);
        // Saved before the fork, so every child starts from a file that already holds a key it
        // must not lose.
        defaults->setString("before", "kept");
        ASSERT_TRUE(defaults->synchronize());

        constexpr int writers = 3;
        constexpr int keysEach = 40;
        std::vector<pid_t> children;
        for (int writer = 0; writer < writers; ++writer) {
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Each child opens a store of its own on the path instead of using the object
                // inherited through fork().
                UserDefaults mine(defaults->path());
                // Any failed save is remembered and becomes exit status 1. The child leaves
                // through _exit(), so it neither runs the parent's exit handlers nor goes on with
                // the test code below.
                bool ok = true;
                // Saving after each key gives 40 rounds per child that can overlap with the
                // siblings' rounds; a read and write not covered by one lock could drop a key.
                for (int i = 0; i < keysEach; ++i) {
                    mine.setInteger("w" + std::to_string(writer) + "-" + std::to_string(i), i);
                    ok = mine.synchronize() && ok;
                }
                ::_exit(ok ? 0 : 1);
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            // The exit status has a meaning only after a normal exit, so WIFEXITED is tested
            // first; a child killed by a signal fails here too.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        // A new store has nothing remembered, so what it reports comes from the file.
        UserDefaults fresh(defaults->path());
        auto all = fresh.dictionaryRepresentation();
        // 3 writers with 40 keys each, plus "before", make 121 keys.
        EXPECT_EQ(all.size(), std::size_t(writers * keysEach + 1));
        for (int writer = 0; writer < writers; ++writer)
            for (int i = 0; i < keysEach; ++i)
                EXPECT_EQ(fresh.integer("w" + std::to_string(writer) + "-" + std::to_string(i)), i);
        // The parent's store last saved before the children ran, and must catch up with their 120
        // keys on reading.
        EXPECT_EQ(defaults->string("before"), "kept");
        EXPECT_EQ(defaults->dictionaryRepresentation().size(), all.size());
    }

    TEST_F(UserDefaultsTest, StandardStoreBelongsToTheProgramAndSuitesAreShared)
    {
        auto appStandard = UserDefaults::standard();
        auto appSuite = UserDefaults::suite(groupName);
        // Changing the program moves the standard store to another path, while a suite's path
        // depends on its name alone.
        Paths::setProgram(Paths::clockWidget);
        auto widgetStandard = UserDefaults::standard();
        auto widgetSuite = UserDefaults::suite(groupName);
        // The program setting outlives this test and the fixture does not reset it, so it is put
        // back here.
        Paths::setProgram(Paths::application);
        EXPECT_NE(appStandard->path(), widgetStandard->path());
        EXPECT_EQ(appSuite->path(), widgetSuite->path());
    }

    TEST_F(UserDefaultsTest, TextValuesReadAsNumbersAndFlags)
    {
        auto defaults = UserDefaults::standard();
        // Each row holds the text and then its expected integer, real and flag. "-3.75abc" is read
        // up to the first character that cannot belong to a number, and the integer drops the
        // fraction towards zero, giving -3 and not -4. "YES" and "true" have no leading number, so
        // they are 0 as numbers yet true as flags.
        const std::tuple<const char*, std::int64_t, double, bool> cases[] = {
            { "42", 42, 42.0, true },
            { "-3.75abc", -3, -3.75, true },
            { "YES", 0, 0.0, true },
            { "true", 0, 0.0, true },
            { "0", 0, 0.0, false },
            { "no", 0, 0.0, false },
            { "", 0, 0.0, false },
        };
        for (auto [text, integer, real, flag] : cases) {
            defaults->setString("k", text);
            EXPECT_EQ(defaults->integer("k"), integer) << text;
            EXPECT_EQ(defaults->real("k"), real) << text;
            EXPECT_EQ(defaults->boolean("k"), flag) << text;
        }
    }

    TEST_F(UserDefaultsTest, AnUnreadableFileIsKeptAsideBeforeTheNextWrite)
    {
        std::string path = FileUtil::join(m_home, "cut.plist");
        std::string whole
            = PropertyList::toXml(PlistValue(PlistDict { { "a", PlistValue("1") }, { "b", PlistValue("2") } }));
        // Three characters past the start of b's key tag leaves a file ending in "<ke": the entry
        // for "a" is complete, the one for "b" is not.
        std::string cut = whole.substr(0, whole.find("<key>b</key>") + 3);
        ASSERT_TRUE(FileUtil::writeAtomically(path, cut));

        UserDefaults defaults(path);
        EXPECT_EQ(defaults.string("a"), "1"); // what could be read is kept
        EXPECT_FALSE(defaults.object("b"));
        EXPECT_EQ(FileUtil::readFile(path), cut); // reading writes nothing
        defaults.setString("c", "3");
        ASSERT_TRUE(defaults.synchronize());

        // The save found a file it could not fully parse, so the damaged bytes must remain under a
        // name of their own while the path gets the new content.
        auto aside = defaults.keptAsidePath();
        ASSERT_TRUE(aside);
        EXPECT_EQ(aside->rfind(path + ".corrupt-", 0), 0u) << *aside;
        EXPECT_EQ(FileUtil::readFile(*aside), cut);
        // The rewritten file holds both the salvaged "a" and the new "c", and parses cleanly for
        // another store.
        UserDefaults reader(path);
        EXPECT_EQ(reader.string("a"), "1");
        EXPECT_EQ(reader.string("c"), "3");
        reader.setString("d", "4");
        ASSERT_TRUE(reader.synchronize());
        EXPECT_FALSE(reader.keptAsidePath()); // a readable file is simply replaced
    }

    // The shared file holds the proxy user name, the push token and every
    // location: no other user may read it, whatever the umask.
    TEST_F(UserDefaultsTest, TheSharedFileAndItsLockAreTheOwnersAlone)
    {
        // A file created with mode 0666 would end up as 0644, 0600 and 0666 under these masks, so
        // only an explicit mode gives 0600 in all three rounds.
        for (mode_t mask : { mode_t(022), mode_t(077), mode_t(0) }) {
            SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
            // umask() sets the new mask and returns the old one, which the destructor restores
            // even when a failed ASSERT leaves the test early.
            struct RestoredUmask {
                mode_t previous;
                ~RestoredUmask() { ::umask(previous); }
            } restored { ::umask(mask) };
            // Each round needs a fresh file; the mask is printed in decimal, so 022 gives
            // "shared-18.plist".
            std::string path = FileUtil::join(m_home, "shared-" + std::to_string(mask) + ".plist");
            // A lock file an older version left readable by everyone.
            int lock = ::open((path + ".lock").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(lock, 0);
            // The umask also cuts the mode passed to open(): under 077 the lock would already be
            // 0600 and prove nothing, so the wide mode is forced.
            ASSERT_EQ(::fchmod(lock, 0644), 0);
            ::close(lock);
            UserDefaults defaults(path);
            defaults.setString("proxyuser", "someone");
            ASSERT_TRUE(defaults.synchronize());
            for (const auto& path : { defaults.path(), defaults.path() + ".lock" }) {
                struct stat info { };
                ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
                // Masking with 0777 drops the file type bits and leaves the permissions.
                EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
            }
        }
    }

    // The shared file as another program or an older version left it: readable
    // by everyone, it is narrowed at the first read; a FIFO in its place reads
    // as an unreadable file at once instead of waiting for a writer.
    TEST_F(UserDefaultsTest, TheSharedFileIsNarrowedWhenReadAndAFifoInItsPlaceIsNoFile)
    {
        std::string path = FileUtil::join(m_home, "open.plist");
        ASSERT_TRUE(PropertyList::writeFile(path, PlistValue(PlistDict { { "tempunits", PlistValue("1") } })));
        // Set explicitly, so the file is readable by everyone whatever mode writeFile() gave it.
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        UserDefaults defaults(path);
        EXPECT_EQ(defaults.string("tempunits"), "1");
        struct stat info { };
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        std::string fifo = FileUtil::join(m_home, "fifo.plist");
        // A blocking open of a FIFO for reading waits for a writer, and none comes here, so a
        // regression would show as a hanging test.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        UserDefaults fromFifo(fifo);
        EXPECT_EQ(fromFifo.string("tempunits"), "");
    }

    TEST_F(UserDefaultsTest, WhatAKilledSaveLeftBesideTheFileGoesAtFirstUse)
    {
        std::string path = FileUtil::join(m_home, "shared.plist");
        ASSERT_TRUE(PropertyList::writeFile(path, PlistValue(PlistDict { { "tempunits", PlistValue("1") } })));
        // Both names follow the same pattern beside the target file, so age alone tells them
        // apart.
        std::string leftover = FileUtil::join(m_home, ".shared.plist.zxsave-Xk9Q2a");
        std::string running = FileUtil::join(m_home, ".shared.plist.zxsave-Rn1ng0");
        ASSERT_TRUE(FileUtil::writeAtomically(leftover, "<plist>cut sh"));
        ASSERT_TRUE(FileUtil::writeAtomically(running, "<plist>being wri"));
        // One hour back makes this temporary old, while the other keeps the time of its writing a
        // moment ago.
        ASSERT_TRUE(FileUtil::setModificationTime(leftover, double(::time(nullptr)) - 3600));

        // Constructing the store is enough to clear the old temporary; no read or save comes
        // before the check.
        UserDefaults defaults(path);
        EXPECT_FALSE(FileUtil::exists(leftover));
        EXPECT_TRUE(FileUtil::exists(running)) << "a temporary this young may be a save still running";
        EXPECT_EQ(defaults.string("tempunits"), "1");
    }

} // namespace
} // namespace zx
