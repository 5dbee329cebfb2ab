#include "app/SingleInstance.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    EXPECT_EQ(second.handOff("ZephyrixClock://daywidget"), SingleInstance::HandOff::NoInstance);
    ASSERT_TRUE(first.listen(recorder()));
    EXPECT_FALSE(second.listen(recorder()));

    EXPECT_EQ(second.handOff("ZephyrixClock://daywidget"), SingleInstance::HandOff::Taken);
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
    std::string longest = "ZephyrixClock://daywidget?" + std::string(SingleInstance::kMaxURLLength - 26, 'a');
    ASSERT_EQ(longest.size(), SingleInstance::kMaxURLLength);
    struct Case {
        std::string url;
        SingleInstance::HandOff answer;
    };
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
    close(fd);

    SingleInstance next("ZephyrixClock", m_folder);
    EXPECT_EQ(next.handOff("ZephyrixClock://"), SingleInstance::HandOff::NoInstance);
    ASSERT_TRUE(next.listen(recorder()));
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

}
