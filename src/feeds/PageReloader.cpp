#include "feeds/PageReloader.h"

#include "feeds/weatherService.h"

#include "platform/base/Log.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/TaskSequence.h"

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
    // Whether the job forked work at all: its hand-overs may then be queued.
    bool forked { false };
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

// The flag is set on the main thread and read there before fn runs: a
// hand-over either runs before the page goes or not at all.
bool PageReloader::Job::onMain(std::function<void()> fn) const
{
    if (m_state->cancelled)
        return false;
    if (!zx::RunLoop::isMainThread()) {
        post(std::move(fn));
        return true;
    }
    fn();
    return true;
}

bool PageReloader::Job::runOnMain(const std::function<void()>& fn) const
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
    onMain([state = m_state, report = Report { status, text, layer }] {
        if (state->onStatus)
            state->onStatus(report);
    });
}

void PageReloader::Job::fork(std::function<void(const Job&)> fn) const
{
    {
        std::lock_guard guard(m_forks->lock);
        ++m_forks->running;
        m_forks->forked = true;
    }
    // The job holds the state, so the handle lives until the fork has run:
    // a fork always ends, and counts as ended, also after the page went.
    zx::postTask(std::weak_ptr<State>(m_state), [job = *this, fn = std::move(fn)] {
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
    // What the reloads queued on the main loop or the worker is dropped with it.
    m_owner.reset();
}

void PageReloader::finishHere(const Job& job, std::function<void()> done)
{
    if (!zx::RunLoop::isMainThread()) {
        job.waitForForks();
        job.runOnMain(done);
        return;
    }
    bool forked = false;
    {
        std::lock_guard guard(job.m_forks->lock);
        forked = job.m_forks->forked;
    }
    if (!forked) {
        job.onMain(std::move(done));
        return;
    }
    // Forked work queued its hand-overs on the main loop: the completion
    // goes after them, also when the forks have already ended.
    ++m_state->busy;
    job.whenForksEnd([job, state = m_state, done = std::move(done)] {
        job.post(done);
        --state->busy;
    });
}

bool PageReloader::isBusy() const
{
    return m_state->busy > 0;
}

// A reload from its copy to the end of its work: counted as busy, and as
// running for anyRunning(), until its work has ended or was dropped unrun.
struct PageReloader::InFlight {
    std::shared_ptr<State> state;
    Work work;

    InFlight(std::shared_ptr<State> owner)
        : state(std::move(owner))
    {
        ++runningReloads();
    }
    ~InFlight()
    {
        --runningReloads();
        --state->busy;
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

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
        if (start)
            m_state->worker = std::make_shared<zx::TaskSequence>(m_state->label);
    }
    if (!start)
        return;
    std::weak_ptr<const int> owner = m_owner;
    zx::postReply(owner, [state = m_state, owner] { startNext(state, owner); });
}

// Main thread: takes the next reload's copy and hands its work to the
// worker; the work's reply, queued after the work's completion, starts the
// one after it.
void PageReloader::startNext(const std::shared_ptr<State>& state, const std::weak_ptr<const int>& owner)
{
    Task task;
    std::shared_ptr<zx::TaskSequence> worker;
    {
        std::lock_guard guard(state->lock);
        if (state->waiting.empty()) {
            state->draining = false;
            state->worker.reset();
            return;
        }
        task = std::move(state->waiting.front());
        state->waiting.pop_front();
        worker = state->worker;
    }
    auto flight = std::make_shared<InFlight>(state);
    if (!state->cancelled)
        runReloadPart(state->label, [&] { flight->work = task(); });
    task = nullptr;
    if (!flight->work) {
        flight.reset();
        startNext(state, owner);
        return;
    }
    zx::postTaskAndReply(
        owner, [state, flight] { runWork(state, flight->work); }, [state, owner] { startNext(state, owner); }, *worker);
}

void PageReloader::runWork(const std::shared_ptr<State>& state, const Work& work)
{
    Job job(state);
    std::function<void()> done;
    if (!state->cancelled)
        runReloadPart(state->label, [&] { done = work(job); });
    job.waitForForks();
    // The work, with the copy it holds, goes on the main thread after every
    // hand-over queued before it: a hand-over may still read the copy.
    zx::RunLoop::main().post([state, done = std::move(done), work] {
        if (done && !state->cancelled)
            done();
    });
}
