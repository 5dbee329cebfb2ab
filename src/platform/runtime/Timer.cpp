#include "platform/runtime/Timer.h"

#include "platform/runtime/RunLoop.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/foundation/MainThread.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

    // A zero or negative interval would make a repeating timer fire in a tight
    // loop; like a display refresh, it gets a small positive floor instead.
    constexpr double kMinimumInterval = 0.0001;

} // namespace

std::shared_ptr<Timer> Timer::scheduledWithCallback(
    double interval, bool repeats, Callback callback, std::any userInfo, RunLoop* loop)
{
    if (!loop)
        MainThread::check("Timer::scheduled");
    RunLoop& target = loop ? *loop : RunLoop::main();
    auto timer
        = std::make_shared<Timer>(Passkey {}, target, interval, repeats, std::move(callback), std::move(userInfo));
    // The loop keeps its timers ordered by date, and a NaN date has no place
    // in that order: such a timer (or one that could never come) is invalid
    // from the start instead of holding up every other timer.
    if (!std::isfinite(interval)) {
        logWarning("a timer interval of %f seconds is invalid", interval);
        timer->m_valid = false;
        timer->releaseCallback();
        return timer;
    }
    target.addTimer(timer, Clock::timeNow() + std::max(interval, 0.0));
    return timer;
}

Timer::Timer(Passkey, RunLoop& loop, double interval, bool repeats, Callback callback, std::any userInfo)
    : m_loop(loop)
    , m_interval(repeats ? std::max(interval, kMinimumInterval) : std::max(interval, 0.0))
    , m_repeats(repeats)
    , m_userInfo(std::move(userInfo))
    , m_callback(std::move(callback))
{ }

void Timer::checkThread(const char* what) const
{
    if (&m_loop == &RunLoop::main())
        MainThread::check(what);
}

void Timer::invalidate()
{
    checkThread("Timer::invalidate");
    if (!m_valid.exchange(false))
        return;
    m_loop.removeTimer(*this);
    releaseCallback();
}

double Timer::fireDate() const
{
    std::lock_guard lock(m_loop.m_mutex);
    return m_fireDate;
}

void Timer::setFireDate(double date)
{
    checkThread("Timer::setFireDate");
    if (!isValid())
        return;
    if (!std::isfinite(date)) {
        logWarning("a timer fire date of %f is ignored", date);
        return;
    }
    m_loop.moveTimer(*this, date);
}

void Timer::fire()
{
    checkThread("Timer::fire");
    if (!isValid())
        return;
    auto keepAlive = shared_from_this();
    invokeCallback();
    if (!m_repeats)
        invalidate();
}

void Timer::invokeCallback()
{
    {
        std::lock_guard lock(m_callbackMutex);
        if (!m_callback || !isValid())
            return;
        ++m_firingDepth;
    }
    struct EndFiring {
        Timer& timer;
        ~EndFiring() { timer.endFiring(); }
    } end { *this };
    m_callback(*this);
}

void Timer::endFiring()
{
    Callback released;
    std::lock_guard lock(m_callbackMutex);
    if (--m_firingDepth == 0 && m_releasePending) {
        m_releasePending = false;
        released.swap(m_callback);
    }
}

void Timer::releaseCallback()
{
    Callback released;
    std::lock_guard lock(m_callbackMutex);
    if (m_firingDepth > 0) {
        m_releasePending = true;
        return;
    }
    released.swap(m_callback);
}

} // namespace zx
