#include "platform/runtime/DispatchQueue.h"

#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/WorkerGroup.h"

#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"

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
    std::condition_variable_any workAvailable;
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

    // The threads of every queue. A queue's thread ends once the queue is gone
    // and its closures have run, and is joined at the next start; the
    // program's end (WorkerGroup::stopAll) stops and joins the rest. Never
    // destroyed: a queue may be let go while the static objects go.
    WorkerGroup& queueThreads()
    {
        static NoDestructor<WorkerGroup> group("dispatch");
        return *group;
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
    if (!startThread) {
        state->workAvailable.notify_one();
        return;
    }
    if (queueThreads().start(state->label, [state] { work(state); }))
        return;
    // The program is ending (WorkerGroup::stopAll). A queue with a thread left
    // runs what it holds; one without runs it here when this is a worker that
    // is ending too (work that waits for a closure it queued then still ends),
    // and drops it on any other thread.
    std::deque<std::function<void()>> orphaned;
    {
        std::lock_guard lock(state->mutex);
        if (--state->threads > 0)
            return;
        orphaned.swap(state->tasks);
    }
    if (!WorkerGroup::currentStopToken().stop_requested())
        return;
    for (auto& task : orphaned) {
        runTask(task, state->label);
        task = nullptr;
    }
}

// A worker holds the state, not the queue: the queue may go away while the
// last closures still run. At the program's end a worker runs what its queue
// holds, then ends instead of waiting for more.
void DispatchQueue::State::work(const std::shared_ptr<State>& state)
{
    auto stop = WorkerGroup::currentStopToken();
    std::unique_lock lock(state->mutex);
    while (true) {
        ++state->idleThreads;
        state->workAvailable.wait(lock, stop, [&] { return !state->tasks.empty() || state->closing; });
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
    // Never destroyed: closures are queued on them until the program ends.
    static NoDestructor<DispatchQueue> background(Passkey {}, "global.background", 2, false);
    static NoDestructor<DispatchQueue> standard(Passkey {}, "global.default", defaultPoolSize(), false);
    static NoDestructor<DispatchQueue> high(Passkey {}, "global.high", defaultPoolSize(), false);
    switch (priority) {
    case Priority::Background:
        return *background;
    case Priority::High:
        return *high;
    case Priority::Default:
        break;
    }
    return *standard;
}

DispatchQueue& DispatchQueue::main()
{
    static NoDestructor<DispatchQueue> queue(Passkey {}, "main", 1, true);
    return *queue;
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
