#include "platform/runtime/ForegroundTimer.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"

namespace zx {

ForegroundTimer::ForegroundTimer(double interval, std::function<void()> fn)
    : m_interval(interval)
    , m_fn(std::move(fn))
{
    auto& center = NotificationCenter::defaultCenter();
    m_background = center.addObserver(
        kApplicationDidEnterBackgroundNotification, nullptr, [this](const Notification&) { pause(); });
    m_foreground
        = center.addObserver(kApplicationWillEnterForegroundNotification, nullptr, [this](const Notification&) {
              if (!m_valid || m_timer)
                  return;
              start();
              m_fn();
          });
    if (Application::shared().applicationState() != ApplicationState::Background)
        start();
}

ForegroundTimer::~ForegroundTimer()
{
    invalidate();
}

void ForegroundTimer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    pause();
    auto& center = NotificationCenter::defaultCenter();
    center.removeObserver(m_background);
    center.removeObserver(m_foreground);
}

void ForegroundTimer::start()
{
    // The callback may drop its timer: it runs from a copy.
    m_timer = Timer::scheduled(m_interval, true, [this] {
        auto fn = m_fn;
        fn();
    });
}

void ForegroundTimer::pause()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

}
