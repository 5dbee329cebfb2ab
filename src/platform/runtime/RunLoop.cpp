/*
 * Feeds one pumping thread from a queue of posted closures and a map of timers ordered by fire
 * date, then sequence, both guarded by m_mutex. Every way of pumping comes down to processTurn,
 * which takes the queued batch, runs it unlocked and then fires due timers. Between turns
 * waitForWork sleeps until m_wakeCount changes; posting, adding or moving a timer and stop() raise
 * it under the lock and then call wake(). A worker in runSyncClosure blocks on its own
 * SyncRequest, whose mutex may be taken while m_mutex is held, never the other way round.
 */
#include "platform/runtime/RunLoop.h"

#include "platform/runtime/Timer.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"
#include "platform/foundation/MainThread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace zx {

namespace {

    // A runaway closure that keeps re-posting itself must not hang runUntilIdle.
    constexpr std::size_t kMaxIdleTurns = 100'000;
    // How often runUntil re-tests a condition that a worker may change without
    // posting anything.
    constexpr double kConditionPollSeconds = 0.005;

    ManualClock* currentManualClock()
    {
        return dynamic_cast<ManualClock*>(&Clock::current());
    }

    // Keeps a throwing closure from unwinding through the loop and dropping the rest of its batch.
    // The answer, false after a throw, becomes the result of runSyncClosure.
    bool runGuarded(const std::function<void()>& fn)
    {
        try {
            fn();
            return true;
        } catch (const std::exception& error) {
            logError("a run loop closure raised %s", error.what());
        } catch (...) {
            logError("a run loop closure raised an unknown failure");
        }
        return false;
    }

    using SteadyClock = std::chrono::steady_clock;

    // A wait of NaN or infinite seconds (a bad --wait, a broken computation)
    // has no meaning: it counts as no wait, never as arithmetic on it. NaN
    // would also pass std::clamp unchanged.
    double loopSeconds(double seconds)
    {
        if (std::isfinite(seconds))
            return seconds;
        logWarning("a run loop wait of %f seconds is taken as none", seconds);
        return 0;
    }

    SteadyClock::time_point steadyDeadline(double seconds)
    {
        // Negative waits become zero. The upper bound, about 115 days, keeps the conversion to the
        // steady clock's integer ticks from overflowing.
        auto clamped = std::clamp(loopSeconds(seconds), 0.0, 1.0e7);
        return SteadyClock::now()
            + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(clamped));
    }

    double secondsUntil(SteadyClock::time_point deadline)
    {
        return std::chrono::duration<double>(deadline - SteadyClock::now()).count();
    }

} // namespace

// Shared by the waiting worker and the queued closure, so it outlives whichever finishes first.
// The state goes from Pending to Running to Done, or from Pending to Cancelled; a closure that has
// started is never cancelled. Done with completed false means that it threw.
struct RunLoop::SyncRequest {
    enum class State { Pending, Running, Done, Cancelled };
    std::mutex mutex;
    std::condition_variable changed;
    State state { State::Pending };
    bool completed { false };
};

RunLoop::RunLoop() = default;

RunLoop::~RunLoop()
{
    std::lock_guard lock(m_mutex);
    cancelSyncRequestsLocked();
}

RunLoop& RunLoop::main()
{
    // Never destroyed: worker threads that outlive main() may still post to it.
    static NoDestructor<RunLoop> loop;
    return *loop;
}

bool RunLoop::isMainThread()
{
    return MainThread::isCurrent();
}

void RunLoop::setWakeHandler(std::function<void()> handler)
{
    // Held by shared_ptr so that wake() can copy it under the lock and call it unlocked, even
    // while another thread replaces it.
    auto shared = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
    std::lock_guard lock(m_mutex);
    m_wakeHandler = std::move(shared);
}

void RunLoop::wake()
{
    m_wake.notify_all();
    std::shared_ptr<const std::function<void()>> handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_wakeHandler;
    }
    if (handler)
        (*handler)();
}

void RunLoop::post(std::function<void()> fn)
{
    if (!fn)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(fn));
        ++m_wakeCount;
    }
    // Called after the lock is released, because wake() takes m_mutex itself and the mutex is not
    // recursive.
    wake();
}

std::shared_ptr<Timer> RunLoop::postAfter(double seconds, std::function<void()> fn)
{
    return Timer::scheduledWithCallback(
        seconds, false, [fn = std::move(fn)](Timer&) { fn(); }, {}, this);
}

bool RunLoop::runSyncClosure(std::function<void()> fn)
{
    // Queueing and waiting here would block the very thread that has to run the closure.
    if (isMainThread())
        return runGuarded(fn);

    auto request = std::make_shared<SyncRequest>();
    {
        std::lock_guard lock(m_mutex);
        // Tested under the lock that stop() also holds while cancelling: a request is either
        // refused here or already in m_syncRequests when stop() goes through them.
        if (m_stopped)
            return false;
        m_syncRequests.insert(request);
        m_posted.push_back([request, fn = std::move(fn)] {
            {
                std::lock_guard requestLock(request->mutex);
                // After a cancellation the worker has been released, and fn may refer to locals of
                // its runSync call that are gone, so it must not run.
                if (request->state != SyncRequest::State::Pending)
                    return;
                request->state = SyncRequest::State::Running;
            }
            bool completed = runGuarded(fn);
            {
                std::lock_guard requestLock(request->mutex);
                request->state = SyncRequest::State::Done;
                request->completed = completed;
            }
            request->changed.notify_all();
        });
        ++m_wakeCount;
    }
    wake();

    bool completed = false;
    {
        std::unique_lock requestLock(request->mutex);
        request->changed.wait(requestLock, [&] {
            return request->state == SyncRequest::State::Done || request->state == SyncRequest::State::Cancelled;
        });
        completed = request->state == SyncRequest::State::Done && request->completed;
    }
    // The request's mutex is released by now. Taking m_mutex while holding it would reverse the
    // order in cancelSyncRequestsLocked and could deadlock.
    std::lock_guard lock(m_mutex);
    m_syncRequests.erase(request);
    return completed;
}

// The caller holds m_mutex. Running requests stay as they are, since their closures may still use
// the waiting worker's stack.
void RunLoop::cancelSyncRequestsLocked()
{
    for (auto& request : m_syncRequests) {
        {
            std::lock_guard requestLock(request->mutex);
            if (request->state == SyncRequest::State::Pending)
                request->state = SyncRequest::State::Cancelled;
        }
        request->changed.notify_all();
    }
}

void RunLoop::run()
{
    // A stop() made before this point is forgotten; only one that arrives while the loop runs ends
    // it.
    clearStopped();
    while (!isStopped())
        pump(3600.0);
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        ++m_wakeCount;
        cancelSyncRequestsLocked();
    }
    wake();
}

bool RunLoop::isStopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

void RunLoop::clearStopped()
{
    std::lock_guard lock(m_mutex);
    m_stopped = false;
}

bool RunLoop::runOnce(double maxWaitSeconds)
{
    clearStopped();
    return pump(maxWaitSeconds);
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    clearStopped();
    auto deadline = steadyDeadline(timeoutSeconds);
    while (!done()) {
        double remaining = secondsUntil(deadline);
        // The condition is asked once more, as it may have come true since the loop tested it.
        if (remaining <= 0 || isStopped())
            return done();
        pump(std::min(remaining, kConditionPollSeconds));
    }
    return true;
}

void RunLoop::runFor(double seconds)
{
    if (currentManualClock()) {
        advanceAndRun(seconds);
        return;
    }
    runUntil([] { return false; }, seconds);
}

void RunLoop::advanceAndRun(double seconds)
{
    auto* manual = currentManualClock();
    if (!manual) {
        logWarning("RunLoop::advanceAndRun needs a manual clock");
        runFor(seconds);
        return;
    }
    // With the clock at 100, a step of 10 and a repeating timer due at 103 with interval 4, the
    // clock stops at 103 and 107; 111 lies past the target, so it ends at 110.
    double target = manual->now() + std::max(loopSeconds(seconds), 0.0);
    runUntilIdle();
    while (true) {
        auto next = nextTimerDate();
        if (!next || *next > target)
            break;
        // A timer may already be overdue, and the clock must not be set back to its date.
        if (*next > manual->now())
            manual->set(*next);
        runUntilIdle();
    }
    if (manual->now() < target)
        manual->set(target);
    runUntilIdle();
}

std::size_t RunLoop::runUntilIdle()
{
    clearStopped();
    std::size_t total = 0;
    for (std::size_t turn = 0; turn < kMaxIdleTurns; ++turn) {
        auto ran = processTurn();
        if (ran == 0)
            break;
        total += ran;
    }
    return total;
}

bool RunLoop::pump(double maxWaitSeconds)
{
    if (processTurn() > 0)
        return true;
    waitForWork(maxWaitSeconds);
    return processTurn() > 0;
}

// Sleeps until a closure is posted, the loop is stopped, the earliest timer is
// due (system clock only: a manual clock moves only when a test moves it) or
// the real-time limit passes.
void RunLoop::waitForWork(double maxWaitSeconds)
{
    auto deadline = steadyDeadline(maxWaitSeconds);
    bool manual = currentManualClock() != nullptr;
    std::unique_lock lock(m_mutex);
    // Taken under the lock, so a later change always differs from it. Spurious wakeups leave it
    // equal and go round again with a freshly computed wait.
    auto wakeCount = m_wakeCount;
    while (m_posted.empty() && !m_stopped && wakeCount == m_wakeCount) {
        double wait = secondsUntil(deadline);
        if (!manual && !m_timers.empty())
            wait = std::min(wait, m_timers.begin()->first.first - Clock::timeNow());
        if (!(wait > 0))
            return;
        m_wake.wait_for(lock, std::chrono::duration<double>(wait));
    }
}

std::size_t RunLoop::processTurn()
{
    std::deque<std::function<void()>> batch;
    std::uint64_t sequenceLimit = 0;
    {
        std::lock_guard lock(m_mutex);
        // Closures posted by this batch land in the emptied queue and wait for the next turn. The
        // sequence limit does the same for timers that the batch or a callback adds, so a
        // zero-delay timer cannot keep one turn going forever.
        batch.swap(m_posted);
        sequenceLimit = m_nextSequence;
    }
    for (auto& fn : batch)
        runGuarded(fn);
    return batch.size() + fireDueTimers(sequenceLimit);
}

// Fires the timers due now that were scheduled before this turn began, earliest
// first. Timers are taken one at a time so that a callback that invalidates or
// moves a later timer is honoured within the same turn.
std::size_t RunLoop::fireDueTimers(std::uint64_t sequenceLimit)
{
    double now = Clock::timeNow();
    std::set<const Timer*> fired;
    while (auto timer = takeDueTimer(now, sequenceLimit, fired)) {
        // A timer fires at most once a turn, even if its callback moves it to a date already due.
        fired.insert(timer.get());
        runGuarded([&timer] { timer->invokeCallback(); });
        if (!timer->repeats())
            timer->invalidate();
    }
    return fired.size();
}

std::shared_ptr<Timer> RunLoop::takeDueTimer(
    double now, std::uint64_t sequenceLimit, const std::set<const Timer*>& fired)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_timers.begin(); it != m_timers.end() && it->first.first <= now; ++it) {
        auto timer = it->second;
        // Skipped rather than ending the search, because later entries may still be eligible.
        if (it->first.second >= sequenceLimit || fired.count(timer.get()) || !timer->isValid())
            continue;
        m_timers.erase(it);
        timer->m_scheduled = false;
        // A repeating timer is put back before its callback runs, so the callback can invalidate
        // or move it like any scheduled timer.
        if (timer->repeats()) {
            double interval = timer->timeInterval();
            double next = timer->m_fireDate + interval;
            // Missed firings collapse into one and the rhythm is kept. Due at 10 with interval 3
            // and now 20, next is 13, then 13 + 3 * (floor(7 / 3) + 1) = 22, the first step after
            // now.
            if (next <= now)
                next += interval * (std::floor((now - next) / interval) + 1);
            timer->m_fireDate = next;
            m_timers.emplace(TimerKey { next, timer->m_sequence }, timer);
            timer->m_scheduled = true;
        }
        return timer;
    }
    return nullptr;
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer, double fireDate)
{
    {
        std::lock_guard lock(m_mutex);
        timer->m_fireDate = fireDate;
        timer->m_sequence = m_nextSequence++;
        timer->m_scheduled = true;
        m_timers.emplace(TimerKey { fireDate, timer->m_sequence }, timer);
        ++m_wakeCount;
    }
    wake();
}

void RunLoop::removeTimer(Timer& timer)
{
    // Declared before the lock and so destroyed after it: if this is the last reference, the timer
    // and whatever its callback captured are destroyed without m_mutex held.
    std::shared_ptr<Timer> keepUntilUnlocked;
    std::lock_guard lock(m_mutex);
    if (!timer.m_scheduled)
        return;
    auto it = m_timers.find(TimerKey { timer.m_fireDate, timer.m_sequence });
    if (it != m_timers.end()) {
        keepUntilUnlocked = std::move(it->second);
        m_timers.erase(it);
    }
    timer.m_scheduled = false;
}

void RunLoop::moveTimer(Timer& timer, double fireDate)
{
    {
        std::lock_guard lock(m_mutex);
        // Not in the map, for example a one-shot timer whose callback is running: only the date is
        // recorded, and nothing is scheduled.
        if (!timer.m_scheduled) {
            timer.m_fireDate = fireDate;
            return;
        }
        // The entry must be found by its old date, before m_fireDate changes. The sequence is
        // kept, so a timer moved during a turn can still fire in that turn.
        auto node = m_timers.extract(TimerKey { timer.m_fireDate, timer.m_sequence });
        timer.m_fireDate = fireDate;
        if (!node.empty()) {
            node.key() = TimerKey { fireDate, timer.m_sequence };
            m_timers.insert(std::move(node));
        }
        ++m_wakeCount;
    }
    wake();
}

std::optional<double> RunLoop::nextTimerDate() const
{
    std::lock_guard lock(m_mutex);
    if (m_timers.empty())
        return std::nullopt;
    return m_timers.begin()->first.first;
}

std::size_t RunLoop::pendingPostCount() const
{
    std::lock_guard lock(m_mutex);
    return m_posted.size();
}

std::size_t RunLoop::timerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_timers.size();
}

void RunLoop::reset()
{
    // Both containers are emptied into locals, so closures are destroyed and timers invalidated
    // after the lock is released. With m_scheduled already cleared, a removeTimer call for one of
    // these timers returns at once.
    std::deque<std::function<void()>> posted;
    std::map<TimerKey, std::shared_ptr<Timer>> timers;
    {
        std::lock_guard lock(m_mutex);
        posted.swap(m_posted);
        timers.swap(m_timers);
        for (auto& [key, timer] : timers)
            timer->m_scheduled = false;
        cancelSyncRequestsLocked();
        m_stopped = false;
    }
    for (auto& [key, timer] : timers)
        timer->invalidate();
}

} // namespace zx
