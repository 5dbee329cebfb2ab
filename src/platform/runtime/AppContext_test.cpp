// The context a program hands its libraries: each library's struct with its
// defaults until one is given, a scope that makes a context current and
// brings the one before back, and a copy changed in one place for a test.
#include "platform/runtime/AppContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

struct ServiceHooks {
    std::string host = "default.example";
    std::function<int()> probe;
};

struct OtherHooks {
    double pause = 1.5;
};

TEST(AppContextTest, AnswersDefaultsUntilGivenAndScopesNest)
{
    EXPECT_EQ(zx::appHook(&ServiceHooks::host), "default.example");
    EXPECT_FALSE(zx::appHook(&ServiceHooks::probe));

    zx::AppContext context;
    context.hooks<ServiceHooks>().host = "outer.example";
    context.hooks<ServiceHooks>().probe = [] { return 7; };
    {
        zx::AppContext::Scope outer(std::move(context));
        EXPECT_EQ(zx::appHook(&ServiceHooks::host), "outer.example");
        EXPECT_EQ(zx::appHook(&ServiceHooks::probe)(), 7);
        EXPECT_DOUBLE_EQ(zx::appHook(&OtherHooks::pause), 1.5);
        {
            zx::AppContext::Scope inner(
                zx::AppContext::amended<OtherHooks>([](OtherHooks& hooks) { hooks.pause = 0; }));
            zx::AppContext::Scope innermost(zx::AppContext::amended(
                [](zx::AppContext& context) { context.hooks<ServiceHooks>().host = "inner.example"; }));
            EXPECT_EQ(zx::appHook(&ServiceHooks::host), "inner.example");
            // The amended copy keeps what the outer context gave.
            EXPECT_EQ(zx::appHook(&ServiceHooks::probe)(), 7);
            EXPECT_DOUBLE_EQ(zx::appHook(&OtherHooks::pause), 0);
        }
        EXPECT_DOUBLE_EQ(zx::appHook(&OtherHooks::pause), 1.5);
        EXPECT_EQ(zx::appHook(&ServiceHooks::host), "outer.example");
    }
    EXPECT_EQ(zx::appHook(&ServiceHooks::host), "default.example");

    // Scopes that end out of order leave the newest one alive current.
    auto first = std::make_unique<zx::AppContext::Scope>(
        zx::AppContext::amended<OtherHooks>([](OtherHooks& hooks) { hooks.pause = 1; }));
    auto second = std::make_unique<zx::AppContext::Scope>(
        zx::AppContext::amended<OtherHooks>([](OtherHooks& hooks) { hooks.pause = 2; }));
    first.reset();
    EXPECT_DOUBLE_EQ(zx::appHook(&OtherHooks::pause), 2);
    second.reset();
    EXPECT_DOUBLE_EQ(zx::appHook(&OtherHooks::pause), 1.5);
}

// A thread that stays alive between reads, as a worker does, and reads the
// hook when asked.
class Reader {
public:
    Reader()
        : m_thread([this] { run(); })
    { }
    ~Reader()
    {
        {
            std::lock_guard guard(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // What the thread read, or nullopt when it did not answer in time.
    std::optional<double> read()
    {
        std::unique_lock guard(m_lock);
        ++m_asked;
        m_changed.notify_all();
        if (!m_changed.wait_for(guard, std::chrono::seconds(10), [this] { return m_answered == m_asked; }))
            return std::nullopt;
        return m_answer;
    }

private:
    void run()
    {
        std::unique_lock guard(m_lock);
        while (true) {
            m_changed.wait(guard, [this] { return m_stop || m_answered != m_asked; });
            if (m_stop)
                return;
            m_answer = zx::appHook(&OtherHooks::pause);
            m_answered = m_asked;
            m_changed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_asked = 0;
    int m_answered = 0;
    double m_answer = 0;
    bool m_stop = false;
    std::thread m_thread;
};

TEST(AppContextTest, AnotherThreadSeesEachChangeOfTheCurrentContext)
{
    Reader reader;
    EXPECT_EQ(reader.read(), 1.5);
    {
        zx::AppContext::Scope scope(zx::AppContext::amended<OtherHooks>([](OtherHooks& hooks) { hooks.pause = 3; }));
        EXPECT_EQ(reader.read(), 3);
        EXPECT_EQ(reader.read(), 3);
    }
    EXPECT_EQ(reader.read(), 1.5);
}

} // namespace
