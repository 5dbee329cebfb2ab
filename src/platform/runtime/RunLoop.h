#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

namespace zx {

class Timer;

// The main thread's run loop. Closures posted from any thread and timers due by
// zx::Clock run here, one at a time, on the thread that pumps the loop (the
// process's initial thread). Worker threads hand their results back through
// post() or wait for the main thread with runSync().
//
// Stopping: stop() makes run() return. While the loop is stopped (from stop()
// until the next call that pumps it: run, runOnce, runUntil, runFor,
// advanceAndRun, runUntilIdle), runSync() from a worker does not wait: it
// answers "not run" at once, and workers already waiting whose closure has not
// started are released the same way. Posted closures and timers are kept and
// run when the loop is pumped again.
//
// A wait or step of NaN or infinite seconds counts as none (zero).
//
// Under a ManualClock the loop never moves time by itself: run, runOnce and
// runUntil fire only what is already due, and advanceAndRun/runFor step the
// manual clock from one due timer to the next. Their wait limits are real
// elapsed time, so a test waiting for a worker cannot hang forever.
class RunLoop {
public:
    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    static RunLoop& main();
    // Whether the caller is on the main thread (see MainThread: the process's
    // initial thread unless another took the role).
    static bool isMainThread();

    // Runs fn on the loop in a later turn. Safe from any thread.
    void post(std::function<void()> fn);
    // Runs fn once the given seconds have passed on zx::Clock. The returned
    // timer may be invalidated to cancel it.
    std::shared_ptr<Timer> postAfter(double seconds, std::function<void()> fn);

    // Runs fn on the loop and waits for it. On the main thread fn runs inline.
    // For a void fn the answer is whether it ran to its end; otherwise it is
    // the value, or nullopt when it did not run (loop stopped) or threw.
    template<typename F> auto runSync(F&& fn)
    {
        using Result = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<Result>) {
            return runSyncClosure(std::function<void()>(std::forward<F>(fn)));
        } else {
            std::optional<Result> result;
            runSyncClosure([&result, &fn] { result.emplace(fn()); });
            return result;
        }
    }

    void run();
    void stop();
    bool isStopped() const;

    // One turn: runs what is due, waiting up to maxWaitSeconds (real time)
    // for something to become due when nothing is. Answers whether anything ran.
    bool runOnce(double maxWaitSeconds = 0);
    // Pumps until done() answers true (then true), or the real-time limit
    // passes or stop() is called (then whatever done() answers).
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
    // Under a ManualClock the same as advanceAndRun; with the system clock it
    // pumps the loop for that many real seconds.
    void runFor(double seconds);
    // Requires a ManualClock: steps the clock to each timer due within the
    // next seconds, in order, firing each, and ends with the clock moved by
    // exactly seconds.
    void advanceAndRun(double seconds);
    // Runs posted closures and due timers until nothing is left to run now.
    // Answers how many closures and timer callbacks ran.
    std::size_t runUntilIdle();

    // The fire date of the earliest scheduled timer.
    std::optional<double> nextTimerDate() const;
    std::size_t pendingPostCount() const;
    std::size_t timerCount() const;

    // Called, from whichever thread, whenever work is posted, a timer is
    // added or moved, or the loop is stopped: a host that waits for its own
    // events instead of in the loop (a window's event queue) is woken by it.
    // The handler must be safe from any thread and must not call into the loop.
    void setWakeHandler(std::function<void()> handler);

    // Drops every posted closure, invalidates every timer and releases waiting
    // workers, so that one test cannot leak work into the next.
    void reset();

private:
    friend class Timer;
    struct SyncRequest;
    using TimerKey = std::pair<double, std::uint64_t>;

    bool runSyncClosure(std::function<void()> fn);
    void clearStopped();
    std::size_t processTurn();
    std::size_t fireDueTimers(std::uint64_t sequenceLimit);
    std::shared_ptr<Timer> takeDueTimer(double now, std::uint64_t sequenceLimit, const std::set<const Timer*>& fired);
    bool pump(double maxWaitSeconds);
    void waitForWork(double maxWaitSeconds);
    void cancelSyncRequestsLocked();
    void wake();

    void addTimer(const std::shared_ptr<Timer>& timer, double fireDate);
    void removeTimer(Timer& timer);
    void moveTimer(Timer& timer, double fireDate);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_posted;
    std::map<TimerKey, std::shared_ptr<Timer>> m_timers;
    std::set<std::shared_ptr<SyncRequest>> m_syncRequests;
    std::uint64_t m_nextSequence { 1 };
    std::uint64_t m_wakeCount { 0 };
    bool m_stopped { false };
    std::shared_ptr<const std::function<void()>> m_wakeHandler;
};

} // namespace zx
