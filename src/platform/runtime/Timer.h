#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace zx {

class RunLoop;

// A one-shot or repeating timer on the main run loop. The loop holds the timer
// while it is scheduled, so a caller may keep or drop its pointer; invalidate()
// removes it from the loop and releases the callback (and whatever the callback
// holds). An invalidated timer never fires again, even when it was already due
// in the same loop turn.
class Timer : public std::enable_shared_from_this<Timer> {
    struct Passkey { };

public:
    using Callback = std::function<void(Timer&)>;

    // A timer that first fires `interval` seconds from now (zx::Clock) on the
    // main loop; a repeating one then fires every interval. The callback takes
    // either no argument or the firing Timer&.
    // The stored callback itself runs on every fire (it is never copied), so
    // state it keeps lasts from one fire to the next. Main thread only.
    // An interval that is NaN or infinite gives a timer that is invalid from
    // the start and never fires.
    template<typename F>
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, F&& fn, std::any userInfo = {})
    {
        return scheduledWithCallback(interval, repeats, toCallback(std::forward<F>(fn)), std::move(userInfo));
    }
    // With no loop given, the timer belongs to the main loop and is made on
    // the main thread; RunLoop::postAfter names its loop and may be used anywhere.
    static std::shared_ptr<Timer> scheduledWithCallback(
        double interval, bool repeats, Callback callback, std::any userInfo = {}, RunLoop* loop = nullptr);

    Timer(Passkey, RunLoop& loop, double interval, bool repeats, Callback callback, std::any userInfo);

    void invalidate();
    bool isValid() const { return m_valid.load(); }

    // The date (seconds since 1970) the timer fires next.
    double fireDate() const;
    // Moves the next fire to date; a repeating timer keeps its interval from
    // there. A NaN or infinite date is ignored.
    void setFireDate(double date);
    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    const std::any& userInfo() const { return m_userInfo; }

    // Runs the callback now. A one-shot timer is then invalidated; a repeating
    // one keeps its schedule.
    void fire();

private:
    friend class RunLoop;

    template<typename F> static Callback toCallback(F&& fn)
    {
        if constexpr (std::is_invocable_v<F&, Timer&>) {
            return Callback(std::forward<F>(fn));
        } else {
            return [f = std::forward<F>(fn)](Timer&) mutable { f(); };
        }
    }

    void invokeCallback();
    void releaseCallback();
    void endFiring();
    void checkThread(const char* what) const;

    RunLoop& m_loop;
    double m_interval { 0 };
    bool m_repeats { false };
    std::any m_userInfo;
    std::atomic<bool> m_valid { true };

    // Guarded by the loop's mutex: where the timer sits in the loop's schedule.
    double m_fireDate { 0 };
    std::uint64_t m_sequence { 0 };
    bool m_scheduled { false };

    // The callback is released when the timer is invalidated, but not while
    // it runs (it may invalidate its own timer): then when it returns.
    mutable std::mutex m_callbackMutex;
    Callback m_callback;
    int m_firingDepth { 0 };
    bool m_releasePending { false };
};

} // namespace zx
