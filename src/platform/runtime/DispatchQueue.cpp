#include "platform/runtime/DispatchQueue.h"

#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"
#include "platform/runtime/Timer.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace zx {

struct DispatchQueue::State {
    std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable becameIdle;
    std::deque<std::function<void()>> tasks;
    std::string label;
    int maxThreads { 1 };
    int threads { 0 };
    int idleThreads { 0 };
    int running { 0 };
    bool closing { false };

    static void enqueue(const std::shared_ptr<State>& state, std::function<void()> fn);
    static void work(const std::shared_ptr<State>& state);
};

namespace {

    void runTask(const std::function<void()>& fn, const std::string& label)
    {
        try {
            fn();
        } catch (const std::exception& error) {
            logError("DispatchQueue %s: closure raised %s", label.c_str(), error.what());
        } catch (...) {
            logError("DispatchQueue %s: closure raised an unknown failure", label.c_str());
        }
    }

    int defaultPoolSize()
    {
        return std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
    }

} // namespace

void DispatchQueue::State::enqueue(const std::shared_ptr<State>& state, std::function<void()> fn)
{
    bool startThread = false;
    {
        std::lock_guard lock(state->mutex);
        state->tasks.push_back(std::move(fn));
        if (state->idleThreads == 0 && state->threads < state->maxThreads) {
            ++state->threads;
            startThread = true;
        }
    }
    if (startThread)
        Thread::detach(state->label, [state] { work(state); });
    else
        state->workAvailable.notify_one();
}

// A worker holds the state, not the queue: the queue may go away while the
// last closures still run.
void DispatchQueue::State::work(const std::shared_ptr<State>& state)
{
    std::unique_lock lock(state->mutex);
    while (true) {
        ++state->idleThreads;
        state->workAvailable.wait(lock, [&] { return !state->tasks.empty() || state->closing; });
        --state->idleThreads;
        if (state->tasks.empty())
            break;
        auto task = std::move(state->tasks.front());
        state->tasks.pop_front();
        ++state->running;
        lock.unlock();
        runTask(task, state->label);
        task = nullptr;
        lock.lock();
        --state->running;
        if (state->tasks.empty() && state->running == 0)
            state->becameIdle.notify_all();
    }
    --state->threads;
}

DispatchQueue::DispatchQueue(Passkey, std::string label, int maxThreads, bool mainQueue)
    : m_label(std::move(label))
    , m_mainQueue(mainQueue)
    , m_state(std::make_shared<State>())
{
    m_state->label = m_label;
    m_state->maxThreads = std::max(maxThreads, 1);
}

DispatchQueue::~DispatchQueue()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->closing = true;
    }
    m_state->workAvailable.notify_all();
}

DispatchQueue& DispatchQueue::global(Priority priority)
{
    // Never destroyed: closures may still run on them while the program exits.
    static DispatchQueue& background
        = *std::make_unique<DispatchQueue>(Passkey {}, "global.background", 2, false).release();
    static DispatchQueue& standard
        = *std::make_unique<DispatchQueue>(Passkey {}, "global.default", defaultPoolSize(), false).release();
    static DispatchQueue& high
        = *std::make_unique<DispatchQueue>(Passkey {}, "global.high", defaultPoolSize(), false).release();
    switch (priority) {
    case Priority::Background:
        return background;
    case Priority::High:
        return high;
    case Priority::Default:
        break;
    }
    return standard;
}

DispatchQueue& DispatchQueue::main()
{
    static DispatchQueue& queue = *std::make_unique<DispatchQueue>(Passkey {}, "main", 1, true).release();
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(const std::string& label)
{
    return std::make_shared<DispatchQueue>(Passkey {}, label, 1, false);
}

void DispatchQueue::async(std::function<void()> fn)
{
    if (!fn)
        return;
    if (m_mainQueue) {
        RunLoop::main().post(std::move(fn));
        return;
    }
    State::enqueue(m_state, std::move(fn));
}

void DispatchQueue::asyncAfter(double seconds, std::function<void()> fn)
{
    if (!fn)
        return;
    if (m_mainQueue) {
        RunLoop::main().postAfter(seconds, std::move(fn));
        return;
    }
    std::weak_ptr<State> weak = m_state;
    RunLoop::main().postAfter(seconds, [weak, fn = std::move(fn)] {
        if (auto state = weak.lock())
            State::enqueue(state, fn);
    });
}

bool DispatchQueue::waitUntilIdle(double timeoutSeconds)
{
    if (m_mainQueue)
        return false;
    std::unique_lock lock(m_state->mutex);
    return m_state->becameIdle.wait_for(lock, std::chrono::duration<double>(std::max(timeoutSeconds, 0.0)),
        [&] { return m_state->tasks.empty() && m_state->running == 0; });
}

} // namespace zx
