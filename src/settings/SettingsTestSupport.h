#pragma once

// Shared pieces of the settings tests: a store of its own in a temporary folder,
// with its own app-group defaults, watch session, main-thread queue and a
// translator whose language and locale facts a test sets.

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/TaskGroup.h"
#include "platform/services/WatchSession.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

#include <linux/capability.h>
#include <sys/syscall.h>

class FakeTranslator final : public ITextTranslator {
public:
    std::string translateFrom(const std::string& english) override { return prefix + english; }
    int GetLanguage() override { return language; }
    bool isMetric() override { return metric; }
    bool isIndianLocale() override { return indian; }
    void resetCache() override { ++resets; }

    std::string prefix;
    int language { kLanguageEnglish };
    bool metric { true };
    bool indian { false };
    int resets { 0 };
};

// Closures meant for the main thread wait here until the test runs them.
class QueuedMainThread {
public:
    cfgService::MainThreadDispatcher dispatcher()
    {
        return [this](std::function<void()> fn) {
            std::lock_guard guard(m_lock);
            m_queue.push_back(std::move(fn));
        };
    }
    size_t runAll()
    {
        size_t ran = 0;
        while (true) {
            std::function<void()> fn;
            {
                std::lock_guard guard(m_lock);
                if (m_queue.empty())
                    return ran;
                fn = std::move(m_queue.front());
                m_queue.pop_front();
            }
            fn();
            ++ran;
        }
    }

private:
    std::mutex m_lock;
    std::deque<std::function<void()>> m_queue;
};

// Runs fn on a thread of its own whose file access follows the files' modes
// even when the tests run as root (the thread gives up the capabilities that
// pass over them), so that a read-only folder or a file of mode 000 refuses
// this process as it would refuse any user.
inline void withFileModesEnforced(const std::function<void()>& fn)
{
    // A group's task has a thread to itself, which ends with it: the
    // capabilities are not given up by a thread that later runs other work.
    zx::TaskGroup task("file-modes");
    task.post([&fn] {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct data[2] {};
        ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
        data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
        fn();
    });
    ASSERT_TRUE(task.waitUntilIdle(60));
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        ::setenv("ZEPHYRIX_HOME", m_folder.c_str(), 1);
        m_translator = std::make_shared<FakeTranslator>();
        m_watch = std::make_shared<zx::WatchSession>();
        m_groupPath = m_folder + "/group.plist";
        m_group = std::make_shared<zx::UserDefaults>(m_groupPath);
        cfgService::setWidgetType(ewtApplication);
    }

    void TearDown() override
    {
        cfgService::setWidgetType(ewtApplication);
        ::unsetenv("ZEPHYRIX_HOME");
        zx::FileUtil::removeTree(m_folder);
    }

    std::string prefsPath() const { return m_folder + "/zxclockprefs.plist"; }

    cfgService::Environment environment()
    {
        cfgService::Environment environment;
        environment.prefsFilePath = prefsPath();
        environment.group = m_group;
        environment.watchSession = m_watch;
        environment.mainThread = m_mainThread.dispatcher();
        environment.translator = m_translator;
        return environment;
    }

    std::shared_ptr<cfgService> makeStore() { return std::make_shared<cfgService>(environment()); }

    // Another program's view of the same group file.
    std::shared_ptr<zx::UserDefaults> freshGroupReader() { return std::make_shared<zx::UserDefaults>(m_groupPath); }

    std::string m_folder;
    std::string m_groupPath;
    std::shared_ptr<FakeTranslator> m_translator;
    std::shared_ptr<zx::WatchSession> m_watch;
    std::shared_ptr<zx::UserDefaults> m_group;
    QueuedMainThread m_mainThread;
};

// A settings test whose store is made and has read its (empty) file.
class LoadedStoreTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_store = makeStore();
        m_store->loadPrefs();
    }
    std::shared_ptr<cfgService> m_store;
};
