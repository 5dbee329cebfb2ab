/*
 * Exercises SingleInstance over real Unix sockets in a temporary folder that the fixture makes for
 * each test and removes afterwards. Most tests let one instance listen and then drive it through
 * handOff of another object or through a raw connection, comparing both the answer on the socket
 * and the URLs the handler stored. The handler runs on the listener's thread, so the stored URLs
 * are guarded by a mutex and read through a waiting accessor. The remaining tests prepare a
 * folder, file or listener that has to be turned down and check that it is left alone.
 */
#include "app/SingleInstance.h"

#include "platform/base/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// A connection of our own to the socket, as any program of the user can make.
int connectRaw(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Writes at most the size of sun_path with its closing zero, so an overlong path is cut
    // instead of running past the array.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    // The descriptor is -1 when socket() itself failed; there is something to close only when
    // connect was the step that failed.
    if (fd >= 0)
        close(fd);
    return -1;
}

// What the instance answers before it closes the connection; empty when it
// has not closed it within the guard's time.
std::string answerOf(int fd, int guardMilliseconds = 30000)
{
    std::string answer;
    pollfd ready { fd, POLLIN, 0 };
    // A hang-up wakes poll as data does, so the close is seen as a recv of 0. Running out of time
    // leaves the loop and drops what was read: an instance that answers without closing yields an
    // empty text and fails the comparison.
    while (poll(&ready, 1, guardMilliseconds) == 1) {
        char buffer[64];
        ssize_t count = recv(fd, buffer, sizeof buffer, 0);
        if (count <= 0)
            return answer;
        answer.append(buffer, size_t(count));
    }
    return {};
}

// The members outlive the instances: those are locals of the test body, so their listener threads
// are joined before TearDown removes the folder and before the mutex and the list go away.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X's in place. It makes the folder with
        // mode 0700, which is what the instance's own folder check asks for.
        char pattern[] = "/tmp/zx-instance-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    SingleInstance::URLHandler recorder()
    {
        return [this](const std::string& url) {
            std::lock_guard guard(m_mutex);
            m_received.push_back(url);
            m_changed.notify_all();
        };
    }
    // The instance sends its answer before it calls the handler, so a caller can hold Taken while
    // the URL is not stored yet. Hence the wait for a count, at most 5 seconds; with 0 it returns
    // at once. The list is copied under the lock.
    std::vector<std::string> received(size_t atLeast = 0)
    {
        std::unique_lock guard(m_mutex);
        m_changed.wait_for(guard, std::chrono::seconds(5), [&] { return m_received.size() >= atLeast; });
        return m_received;
    }

    std::string m_folder;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_received;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsURLToTheFirst)
{
    SingleInstance first("ZephyrixClock", m_folder);
    SingleInstance second("ZephyrixClock", m_folder);
    // No socket file exists yet, so the connect fails. That leaves unusableReason() empty, and the
    // same object can try again below.
    EXPECT_EQ(second.handOff("ZephyrixClock://daywidget"), SingleInstance::HandOff::NoInstance);
    ASSERT_TRUE(first.listen(recorder()));
    // To find out whether someone listens, this call connects and closes without a word. The first
    // instance reads that as an empty URL and refuses it, so the probe leaves no entry in the
    // recorded list.
    EXPECT_FALSE(second.listen(recorder()));

    EXPECT_EQ(second.handOff("ZephyrixClock://daywidget"), SingleInstance::HandOff::Taken);
    // The scheme is compared without regard to case, and the handler gets the text as it was sent,
    // not in a normal form.
    EXPECT_EQ(second.handOff("zephyrixclock://clockwidget/cfg"), SingleInstance::HandOff::Taken);
    EXPECT_EQ(
        received(2), (std::vector<std::string> { "ZephyrixClock://daywidget", "zephyrixclock://clockwidget/cfg" }));

    struct stat info { };
    ASSERT_EQ(stat(first.socketPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SingleInstanceTest, RefusesWhatTheRoutesCannotUse)
{
    SingleInstance first("ZephyrixClock", m_folder);
    ASSERT_TRUE(first.listen(recorder()));
    // The part before the filler is 26 bytes long (13 for the scheme, 3 for ://, 9 for daywidget,
    // 1 for the question mark), so 2048 - 26 = 2022 letters reach the limit exactly.
    std::string longest = "ZephyrixClock://daywidget?" + std::string(SingleInstance::kMaxURLLength - 26, 'a');
    ASSERT_EQ(longest.size(), SingleInstance::kMaxURLLength);
    struct Case {
        std::string url;
        SingleInstance::HandOff answer;
    };
    // Each refused case breaks one rule: the scheme not at the start, one slash missing, nothing
    // said, a space or newline outside the printable range, one byte over the limit. With 100000
    // bytes the instance stops reading at 2560, its fifth read of 512, and may close while the
    // sender still writes; a failed send counts as Refused too.
    const Case cases[] = {
        { "https://example.org/ZephyrixClock://daywidget", SingleInstance::HandOff::Refused },
        { "file:///etc/passwd", SingleInstance::HandOff::Refused },
        { "ZephyrixClock:/daywidget", SingleInstance::HandOff::Refused },
        { "", SingleInstance::HandOff::Refused },
        { "ZephyrixClock://day widget", SingleInstance::HandOff::Refused },
        { "ZephyrixClock://daywidget\n", SingleInstance::HandOff::Refused },
        { longest + "a", SingleInstance::HandOff::Refused },
        { std::string(100000, 'x'), SingleInstance::HandOff::Refused },
        { longest, SingleInstance::HandOff::Taken },
    };
    for (const auto& test : cases)
        EXPECT_EQ(first.handOff(test.url), test.answer) << test.url.substr(0, 60);
    // The accepted URL comes last, so a refused one that had reached the handler would stand
    // before it in the list.
    EXPECT_EQ(received(1), std::vector<std::string> { longest });
}

TEST_F(SingleInstanceTest, ReplacesTheSocketOfAnInstanceThatDied)
{
    // A socket file nobody listens on, as a crashed instance leaves it.
    std::string path = m_folder + "/" + SingleInstance::kSocketName;
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing a bound socket leaves its file behind; connecting to it then fails with
    // ECONNREFUSED, the one error on which listen() removes the file.
    close(fd);

    SingleInstance next("ZephyrixClock", m_folder);
    EXPECT_EQ(next.handOff("ZephyrixClock://"), SingleInstance::HandOff::NoInstance);
    ASSERT_TRUE(next.listen(recorder()));
    // The bare scheme is a complete URL here. The temporary object does not listen, so its
    // destructor leaves the socket of the running instance in place.
    EXPECT_EQ(SingleInstance("ZephyrixClock", m_folder).handOff("ZephyrixClock://"), SingleInstance::HandOff::Taken);
}

TEST_F(SingleInstanceTest, TheSocketGoesWithTheInstance)
{
    std::string path;
    {
        SingleInstance first("ZephyrixClock", m_folder);
        ASSERT_TRUE(first.listen(recorder()));
        path = first.socketPath();
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Without a runtime folder the socket's folder lies in the shared temporary
// folder, where another user may have made it first: only a folder of this
// user's own, closed to everyone else, is used.
TEST_F(SingleInstanceTest, ASocketFolderThatIsNotThisUsersOwnIsRefused)
{
    zx::ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    zx::ScopedEnvironment temporary("TMPDIR", m_folder);
    std::string folder = m_folder + "/zephyrixclock-" + std::to_string(getuid());
    {
        // The constructor alone makes the folder; neither listen nor handOff is needed for it.
        SingleInstance made("ZephyrixClock");
        EXPECT_EQ(made.socketPath(), folder + "/" + SingleInstance::kSocketName);
        struct stat info { };
        ASSERT_EQ(lstat(folder.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, geteuid());
    }
    std::filesystem::remove_all(folder);

    std::string elsewhere = m_folder + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::function<bool()> make;
        bool needsRoot;
    };
    // The chmod is needed because the umask cuts the mode given to mkdir. The link points to a
    // folder that would pass by itself, so this case fails only if the check looks at the link and
    // not at its target.
    const Case cases[] = {
        { "open to everyone", [&] { return mkdir(folder.c_str(), 0700) == 0 && chmod(folder.c_str(), 0777) == 0; },
            false },
        { "a link to another folder", [&] { return symlink(elsewhere.c_str(), folder.c_str()) == 0; }, false },
        { "another user's",
            [&] { return mkdir(folder.c_str(), 0700) == 0 && chown(folder.c_str(), 65534, 65534) == 0; }, true },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.needsRoot && geteuid() != 0) {
            std::printf("skipped without root: a folder of %s\n", test.name);
            continue;
        }
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(test.make());
        // The constructor's own mkdir finds the name taken and changes nothing, so the check sees
        // what the case has made.
        SingleInstance instance("ZephyrixClock");
        EXPECT_EQ(instance.handOff("ZephyrixClock://daywidget"), SingleInstance::HandOff::Unusable);
        EXPECT_FALSE(instance.listen(recorder()));
        EXPECT_NE(instance.unusableReason().find(folder), std::string::npos) << instance.unusableReason();
        EXPECT_FALSE(std::filesystem::exists(elsewhere + "/" + SingleInstance::kSocketName));
    }
}

// The listener serves one connection at a time; each has a short time of its
// own to say what it has to say.
TEST_F(SingleInstanceTest, SlowSendersNeitherHoldTheListenerNorKeepTheirConnection)
{
    SingleInstance first("ZephyrixClock", m_folder);
    ASSERT_TRUE(first.listen(recorder()));
    std::vector<int> silent;
    // Three connections stay below kMaxConnections (8), so the hand-over that follows is accepted
    // at once and served beside them, not after them.
    for (int i = 0; i < 3; ++i) {
        int fd = connectRaw(first.socketPath());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(send(fd, "Z", 1, MSG_NOSIGNAL), 1);
        silent.push_back(fd);
    }
    EXPECT_EQ(
        SingleInstance("ZephyrixClock", m_folder).handOff("ZephyrixClock://daywidget"), SingleInstance::HandOff::Taken);

    // A byte whenever it has waited half a second for an answer: each read is
    // quick, the whole never ends.
    int trickling = connectRaw(first.socketPath());
    ASSERT_GE(trickling, 0);
    pollfd answered { trickling, POLLIN, 0 };
    // The deadline is set when the connection is accepted and further bytes do not extend it, so
    // the answer is due after about 3 seconds, near the sixth round. The 120 rounds, 60 seconds in
    // all, merely end the loop if it does not come.
    for (int round = 0; round < 120 && poll(&answered, 1, 500) == 0; ++round)
        ASSERT_EQ(send(trickling, "Z", 1, MSG_NOSIGNAL), 1);
    EXPECT_EQ(answerOf(trickling), "no\n");
    close(trickling);
    for (int fd : silent) {
        EXPECT_EQ(answerOf(fd), "no\n");
        close(fd);
    }
    EXPECT_EQ(received(1), std::vector<std::string> { "ZephyrixClock://daywidget" });
}

// Only a socket nobody answers on is taken for one an instance left behind;
// anything else at its path stays as it is.
TEST_F(SingleInstanceTest, WhatIsNotASocketAtTheSocketPathIsLeftAlone)
{
    std::string path = m_folder + "/" + SingleInstance::kSocketName;
    struct Case {
        const char* name;
        std::function<bool()> make;
    };
    const Case cases[] = {
        { "an ordinary file", [&] { return bool(std::ofstream(path) << "keep me"); } },
        { "a folder", [&] { return mkdir(path.c_str(), 0700) == 0; } },
        { "a link", [&] { return symlink("/dev/null", path.c_str()) == 0; } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(path);
        ASSERT_TRUE(test.make());
        // Taken without following links, so that the link case compares the link itself and not
        // the device it points to.
        auto before = std::filesystem::symlink_status(path).type();
        SingleInstance instance("ZephyrixClock", m_folder);
        // handOff just finds nobody to connect to; it is listen() that looks at the kind of file
        // and records the reason, which turns the later handOff into Unusable.
        EXPECT_EQ(instance.handOff("ZephyrixClock://"), SingleInstance::HandOff::NoInstance);
        EXPECT_FALSE(instance.listen(recorder()));
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
        EXPECT_NE(instance.unusableReason().find(path), std::string::npos) << instance.unusableReason();
        EXPECT_EQ(instance.handOff("ZephyrixClock://"), SingleInstance::HandOff::Unusable);
    }
}

// A start checks whom it hands its URL to, as the instance checks whom it
// takes one from: an instance of another user gets nothing.
TEST_F(SingleInstanceTest, AURLGoesOnlyToAnInstanceOfTheSameUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "listening as another user needs root";
    std::string path = m_folder + "/" + SingleInstance::kSocketName;
    // The child reports one letter at a time: L once it listens, then S if it received any bytes
    // or 0 if the connection ended without one.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Made here, then listening as another user: the listener's user is the
        // one it listens as.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        // The order matters: bind while still root, as the folder is closed to others; give up the
        // group before the user, since setgid needs the privilege setuid drops; listen last,
        // because that call fixes the user the peer check reports.
        bool ready = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && setgid(65534) == 0 && setuid(65534) == 0 && ::listen(fd, 1) == 0;
        if (!ready || write(report[1], "L", 1) != 1)
            _exit(1);
        int connection = accept(fd, nullptr, nullptr);
        char buffer[256];
        ssize_t total = 0, count = 0;
        while (connection >= 0 && (count = read(connection, buffer, sizeof buffer)) > 0)
            total += count;
        // _exit ends the child without running the test program's exit handlers or the rest of the
        // tests a second time.
        _exit(write(report[1], total > 0 ? "S" : "0", 1) == 1 ? 0 : 1);
    }
    // With the parent's copy of the writing end closed, a child that dies early makes the read
    // below return 0 instead of blocking for good.
    close(report[1]);
    char state = 0;
    ASSERT_EQ(read(report[0], &state, 1), 1);
    ASSERT_EQ(state, 'L');
    SingleInstance start("ZephyrixClock", m_folder);
    EXPECT_EQ(start.handOff("ZephyrixClock://daywidget?secret"), SingleInstance::HandOff::Unusable);
    EXPECT_NE(start.unusableReason().find(path), std::string::npos) << start.unusableReason();
    pollfd reported { report[0], POLLIN, 0 };
    EXPECT_EQ(poll(&reported, 1, 30000), 1);
    EXPECT_EQ(read(report[0], &state, 1), 1);
    EXPECT_EQ(state, '0') << "the other user's listener received the URL";
    close(report[0]);
    // Ends a child still waiting in accept. One that has already exited keeps its process id until
    // waitpid collects it, so the signal cannot hit another process.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

}
