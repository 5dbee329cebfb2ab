#include "platform/runtime/WorkerGroup.h"

#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"

#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zx {

namespace {

    // How long an owner waits for its workers before saying so in the log.
    constexpr double kSlowJoinSeconds = 5.0;

    using SteadyClock = std::chrono::steady_clock;

    thread_local std::stop_token t_stopToken;

} // namespace

// What the group shares with its workers and with the process's list of
// groups: it outlives the group object while a worker still ends.
struct WorkerGroup::Core {
    struct Worker {
        std::thread thread;
        std::thread::id id;
        bool ended { false };
    };

    explicit Core(std::string groupName)
        : name(std::move(groupName))
    { }

    // Takes out the workers that have ended, to be joined outside the lock.
    std::list<Worker> takeEnded()
    {
        std::list<Worker> ended;
        for (auto it = workers.begin(); it != workers.end();) {
            auto next = std::next(it);
            if (it->ended)
                ended.splice(ended.end(), workers, it);
            it = next;
        }
        return ended;
    }

    int runningOtherThan(std::thread::id self) const
    {
        return static_cast<int>(
            std::count_if(workers.begin(), workers.end(), [self](auto& w) { return !w.ended && w.id != self; }));
    }

    // Waits until every worker but the calling thread has ended, then joins
    // them. Answers whether the calling thread is one of the workers.
    bool joinAllButCaller()
    {
        auto self = std::this_thread::get_id();
        std::unique_lock guard(lock);
        auto othersEnded = [&] { return runningOtherThan(self) == 0; };
        if (!endedOne.wait_for(guard, std::chrono::duration<double>(kSlowJoinSeconds), othersEnded)) {
            logWarning("WorkerGroup %@: still waiting for %d workers", name, runningOtherThan(self));
            endedOne.wait(guard, othersEnded);
        }
        std::list<Worker> ended = takeEnded();
        bool callerIsWorker
            = std::any_of(workers.begin(), workers.end(), [self](auto& worker) { return worker.id == self; });
        guard.unlock();
        for (auto& worker : ended)
            worker.thread.join();
        return callerIsWorker;
    }

    bool waitUntilIdle(SteadyClock::time_point deadline)
    {
        std::unique_lock guard(lock);
        return endedOne.wait_until(guard, deadline, [&] { return running == 0; });
    }

    const std::string name;
    std::stop_source stop;
    mutable std::mutex lock;
    std::condition_variable endedOne;
    // A list, so that a worker's entry stays where it is while others come and go.
    std::list<Worker> workers;
    int running { 0 };
};

namespace {

    void joinEndedWorkers();

    // Every group of the process (for stopAll), and the groups whose owner let
    // them go from one of their own workers, which is joined later.
    struct Groups {
        // A program returns from main after stopAll(); one that does not (a
        // test program) still joins the workers that ended, which their
        // long-lived groups would only have joined at their next start.
        Groups() { std::atexit(joinEndedWorkers); }

        std::mutex lock;
        std::vector<std::weak_ptr<WorkerGroup::Core>> all;
        std::vector<std::shared_ptr<WorkerGroup::Core>> orphaned;
    };

    Groups& groups()
    {
        // Never destroyed: a worker may end while the static objects go.
        static NoDestructor<Groups> list;
        return *list;
    }

    void remember(const std::shared_ptr<WorkerGroup::Core>& core)
    {
        std::lock_guard guard(groups().lock);
        std::erase_if(groups().all, [](auto& weak) { return weak.expired(); });
        groups().all.push_back(core);
    }

    // Joins the orphaned groups whose last worker has ended.
    void joinEndedOrphans()
    {
        std::vector<std::shared_ptr<WorkerGroup::Core>> ended;
        {
            std::lock_guard guard(groups().lock);
            auto& orphaned = groups().orphaned;
            for (auto it = orphaned.begin(); it != orphaned.end();) {
                std::lock_guard coreGuard((*it)->lock);
                if ((*it)->running == 0) {
                    ended.push_back(std::move(*it));
                    it = orphaned.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& core : ended)
            core->joinAllButCaller();
    }

    void joinEndedWorkers()
    {
        joinEndedOrphans();
        std::vector<std::shared_ptr<WorkerGroup::Core>> live;
        {
            std::lock_guard guard(groups().lock);
            for (auto& weak : groups().all) {
                if (auto core = weak.lock())
                    live.push_back(std::move(core));
            }
        }
        for (auto& core : live) {
            std::list<WorkerGroup::Core::Worker> ended;
            {
                std::lock_guard guard(core->lock);
                ended = core->takeEnded();
            }
            for (auto& worker : ended)
                worker.thread.join();
        }
    }

} // namespace

WorkerGroup::WorkerGroup(std::string name)
    : m_core(std::make_shared<Core>(std::move(name)))
{
    remember(m_core);
}

WorkerGroup::~WorkerGroup()
{
    requestStop();
    if (m_core->joinAllButCaller()) {
        std::lock_guard guard(groups().lock);
        groups().orphaned.push_back(m_core);
    }
}

const std::string& WorkerGroup::name() const
{
    return m_core->name;
}

bool WorkerGroup::start(std::function<void()> fn)
{
    return start(m_core->name, std::move(fn));
}

bool WorkerGroup::start(const std::string& threadName, std::function<void()> fn)
{
    joinEndedOrphans();
    auto core = m_core;
    std::list<Core::Worker> ended;
    bool started = true;
    {
        std::lock_guard guard(core->lock);
        if (core->stop.stop_requested())
            return false;
        ended = core->takeEnded();
        auto& worker = core->workers.emplace_back();
        ++core->running;
        // The entry is filled in under the lock the worker takes to say it
        // has ended, so it is complete before the worker can look at it.
        try {
            worker.thread = Thread::start(threadName, [core, &worker, work = std::move(fn)]() mutable {
                t_stopToken = core->stop.get_token();
                // Declared first, so it runs last: the work and what it captured
                // are gone before the worker counts as ended.
                struct End {
                    Core& core;
                    Core::Worker& worker;
                    ~End()
                    {
                        std::lock_guard guard(core.lock);
                        worker.ended = true;
                        --core.running;
                        core.endedOne.notify_all();
                    }
                } end { *core, worker };
                auto owned = std::move(work);
                owned();
            });
            worker.id = worker.thread.get_id();
        } catch (const std::system_error& error) {
            logError("WorkerGroup %@: no thread could be started: %@", core->name, error.what());
            core->workers.pop_back();
            --core->running;
            started = false;
        }
    }
    for (auto& worker : ended)
        worker.thread.join();
    return started;
}

void WorkerGroup::requestStop()
{
    m_core->stop.request_stop();
}

bool WorkerGroup::stopRequested() const
{
    return m_core->stop.stop_requested();
}

void WorkerGroup::stopAndJoin()
{
    requestStop();
    if (m_core->joinAllButCaller())
        logError("WorkerGroup %@: a worker cannot wait for itself to end", m_core->name);
}

int WorkerGroup::running() const
{
    std::lock_guard guard(m_core->lock);
    return m_core->running;
}

bool WorkerGroup::waitUntilIdle(double timeoutSeconds) const
{
    auto limit = std::chrono::duration<double>(std::max(timeoutSeconds, 0.0));
    return m_core->waitUntilIdle(SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(limit));
}

std::stop_token WorkerGroup::currentStopToken()
{
    return t_stopToken;
}

bool WorkerGroup::sleepUnlessStopped(double seconds)
{
    if (!(seconds > 0))
        return !t_stopToken.stop_requested();
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock guard(lock);
    wake.wait_for(guard, t_stopToken, std::chrono::duration<double>(seconds), [] { return false; });
    return !t_stopToken.stop_requested();
}

bool WorkerGroup::stopAll(double graceSeconds)
{
    RunLoop::main().stop();
    std::vector<std::shared_ptr<Core>> live;
    {
        std::lock_guard guard(groups().lock);
        for (auto& weak : groups().all) {
            if (auto core = weak.lock())
                live.push_back(std::move(core));
        }
        live.insert(live.end(), groups().orphaned.begin(), groups().orphaned.end());
        groups().orphaned.clear();
    }
    for (auto& core : live)
        core->stop.request_stop();
    auto limit = std::chrono::duration<double>(std::max(graceSeconds, 0.0));
    auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(limit);
    bool allEnded = true;
    for (auto& core : live) {
        if (core->waitUntilIdle(deadline))
            continue;
        allEnded = false;
        std::lock_guard guard(core->lock);
        logWarning("WorkerGroup %@: %d workers still running at the end of the program", core->name, core->running);
    }
    for (auto& core : live)
        core->joinAllButCaller();
    return allEnded;
}

} // namespace zx
