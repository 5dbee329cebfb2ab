#include "feeds/PageReloader.h"

#include "feeds/weatherService.h"

#include "platform/base/Log.h"
#include "platform/runtime/DispatchQueue.h"
#include "platform/runtime/RunLoop.h"

#include <condition_variable>
#include <exception>

namespace {

// A failure raised by a reload's work stops that work only: the reloads after
// it still run, and a fork still counts as ended.
template<typename Fn> void runReloadPart(const std::string& label, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& error) {
        zx::logError("%s: a reload raised %s", label.c_str(), error.what());
    } catch (...) {
        zx::logError("%s: a reload raised an unknown failure", label.c_str());
    }
}

// Reloads running on a worker now, in the whole process, with their forks.
std::atomic<int>& runningReloads()
{
    static std::atomic<int> running { 0 };
    return running;
}

} // namespace

bool PageReloader::anyRunning()
{
    return runningReloads().load() > 0;
}

PageReloader::Outcome PageReloader::Outcome::of(int loaded, int errorCode, const std::string& errorText)
{
    Outcome outcome { loaded, std::nullopt, errorCode == weatherService::WSERR_NOLASTKNOWNLOCATION };
    if (errorCode != 0 && !outcome.noPosition)
        outcome.error = errorText;
    return outcome;
}

struct PageReloader::Job::Forks {
    std::mutex lock;
    std::condition_variable ended;
    int running { 0 };
    std::function<void()> whenEnded;
};

PageReloader::Job::Job(std::shared_ptr<State> state)
    : m_state(std::move(state))
    , m_forks(std::make_shared<Forks>())
{ }

bool PageReloader::Job::cancelled() const
{
    return m_state->cancelled;
}

// The flag is set on the main thread and read here on the main thread: a
// hand-over either runs before the page goes or not at all.
bool PageReloader::Job::onMain(const std::function<void()>& fn) const
{
    bool ran = false;
    zx::RunLoop::main().runSync([&] {
        if (m_state->cancelled)
            return;
        fn();
        ran = true;
    });
    return ran;
}

void PageReloader::Job::post(std::function<void()> fn) const
{
    zx::RunLoop::main().post([state = m_state, fn = std::move(fn)] {
        if (!state->cancelled)
            fn();
    });
}

void PageReloader::Job::report(Status status, const Text& text, int layer) const
{
    onMain([&] {
        if (m_state->onStatus)
            m_state->onStatus(Report { status, text, layer });
    });
}

void PageReloader::Job::fork(std::function<void(const Job&)> fn) const
{
    {
        std::lock_guard guard(m_forks->lock);
        ++m_forks->running;
    }
    zx::DispatchQueue::global().async([job = *this, fn = std::move(fn)] {
        if (!job.cancelled())
            runReloadPart(job.m_state->label, [&] { fn(job); });
        std::function<void()> whenEnded;
        {
            std::lock_guard guard(job.m_forks->lock);
            if (--job.m_forks->running == 0)
                whenEnded.swap(job.m_forks->whenEnded);
        }
        job.m_forks->ended.notify_all();
        if (whenEnded)
            whenEnded();
    });
}

void PageReloader::Job::waitForForks() const
{
    std::unique_lock guard(m_forks->lock);
    m_forks->ended.wait(guard, [&] { return m_forks->running == 0; });
}

void PageReloader::Job::whenForksEnd(std::function<void()> fn) const
{
    {
        std::lock_guard guard(m_forks->lock);
        if (m_forks->running > 0) {
            m_forks->whenEnded = std::move(fn);
            return;
        }
    }
    fn();
}

PageReloader::PageReloader(std::string label, StatusHandler onStatus)
    : m_state(std::make_shared<State>())
{
    m_state->label = std::move(label);
    m_state->onStatus = std::move(onStatus);
}

PageReloader::~PageReloader()
{
    cancel();
}

void PageReloader::cancel()
{
    std::deque<Task> dropped;
    {
        std::lock_guard guard(m_state->lock);
        m_state->cancelled = true;
        dropped.swap(m_state->waiting);
        m_state->busy -= static_cast<int>(dropped.size());
    }
}

void PageReloader::finishHere(const Job& job, std::function<void()> done)
{
    if (!zx::RunLoop::isMainThread()) {
        job.waitForForks();
        job.onMain(done);
        return;
    }
    ++m_state->busy;
    job.whenForksEnd([job, state = m_state, done = std::move(done)] {
        job.onMain(done);
        --state->busy;
    });
}

bool PageReloader::isBusy() const
{
    return m_state->busy > 0;
}

void PageReloader::enqueue(Task task)
{
    bool start = false;
    {
        std::lock_guard guard(m_state->lock);
        if (m_state->cancelled)
            return;
        m_state->waiting.push_back(std::move(task));
        ++m_state->busy;
        start = !m_state->draining;
        m_state->draining = true;
    }
    if (!start)
        return;
    // The queue is let go at once: its thread runs the drain, then ends.
    zx::DispatchQueue::serial(m_state->label)->async([state = m_state] { drain(state); });
}

void PageReloader::drain(const std::shared_ptr<State>& state)
{
    while (true) {
        Task task;
        {
            std::lock_guard guard(state->lock);
            if (state->waiting.empty()) {
                state->draining = false;
                return;
            }
            task = std::move(state->waiting.front());
            state->waiting.pop_front();
        }
        Job job(state);
        std::function<void()> done;
        ++runningReloads();
        if (!state->cancelled)
            runReloadPart(state->label, [&] { done = task(job); });
        task = nullptr;
        job.waitForForks();
        --runningReloads();
        if (done)
            job.post(std::move(done));
        --state->busy;
    }
}
