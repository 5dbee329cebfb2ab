#include "platform/runtime/DisplayLink.h"

#include "platform/runtime/Timer.h"

#include "platform/base/Clock.h"

#include <algorithm>

namespace zx {

std::shared_ptr<DisplayLink> DisplayLink::create(Callback callback, int framesPerSecond)
{
    auto link = std::make_shared<DisplayLink>(Passkey {}, std::move(callback), framesPerSecond);
    link->start(false);
    return link;
}

DisplayLink::DisplayLink(Passkey, Callback callback, int framesPerSecond)
    : m_callback(std::move(callback))
    , m_framesPerSecond(std::clamp(framesPerSecond, 1, 240))
{ }

DisplayLink::~DisplayLink()
{
    if (m_timer)
        m_timer->invalidate();
}

// The timer holds the link only weakly: dropping the last owner stops the frames.
// A link that has shown no frame yet shows its first a period after it starts.
// One resumed after standing paused (or given a new rate) does not wait a
// whole period more: its next frame comes at once when a period has passed
// since the last one, else at the end of that period, so input that restarts
// it each time is answered at the display's rate, never faster.
void DisplayLink::start(bool resuming)
{
    double period = duration();
    std::weak_ptr<DisplayLink> weak = weak_from_this();
    auto timer = Timer::scheduled(period, true, [weak] {
        if (auto link = weak.lock())
            link->frame(Clock::timeNow());
    });
    double last = timestamp();
    if (resuming && last > 0)
        timer->setFireDate(std::max(Clock::timeNow(), last + period));
    std::shared_ptr<Timer> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = std::exchange(m_timer, std::move(timer));
    }
    if (previous)
        previous->invalidate();
}

void DisplayLink::frame(double timestamp)
{
    Callback callback;
    {
        std::lock_guard lock(m_mutex);
        if (!m_valid || m_paused)
            return;
        m_timestamp = timestamp;
        callback = m_callback;
    }
    if (callback)
        callback(timestamp);
}

int DisplayLink::preferredFramesPerSecond() const
{
    std::lock_guard lock(m_mutex);
    return m_framesPerSecond;
}

void DisplayLink::setPreferredFramesPerSecond(int framesPerSecond)
{
    {
        std::lock_guard lock(m_mutex);
        framesPerSecond = std::clamp(framesPerSecond, 1, 240);
        if (framesPerSecond == m_framesPerSecond)
            return;
        m_framesPerSecond = framesPerSecond;
        if (!m_valid || m_paused)
            return;
    }
    start(true);
}

double DisplayLink::duration() const
{
    return 1.0 / preferredFramesPerSecond();
}

double DisplayLink::timestamp() const
{
    std::lock_guard lock(m_mutex);
    return m_timestamp;
}

double DisplayLink::targetTimestamp() const
{
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(m_mutex);
        timer = m_timer;
    }
    return timer && timer->isValid() ? timer->fireDate() : Clock::timeNow() + duration();
}

bool DisplayLink::isPaused() const
{
    std::lock_guard lock(m_mutex);
    return m_paused;
}

void DisplayLink::setPaused(bool paused)
{
    std::shared_ptr<Timer> stopped;
    {
        std::lock_guard lock(m_mutex);
        if (!m_valid || paused == m_paused)
            return;
        m_paused = paused;
        if (paused)
            stopped = std::exchange(m_timer, nullptr);
    }
    if (stopped)
        stopped->invalidate();
    if (!paused)
        start(true);
}

void DisplayLink::invalidate()
{
    std::shared_ptr<Timer> stopped;
    Callback released;
    {
        std::lock_guard lock(m_mutex);
        m_valid = false;
        stopped = std::exchange(m_timer, nullptr);
        released.swap(m_callback);
    }
    if (stopped)
        stopped->invalidate();
}

bool DisplayLink::isValid() const
{
    std::lock_guard lock(m_mutex);
    return m_valid;
}

} // namespace zx
