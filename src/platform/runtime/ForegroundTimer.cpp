/*
 * Calls back at a fixed interval while three flags agree: valid, shown and not in the background.
 * The notifications and setShown() each change one flag, then call pause() or resume(), and
 * resume() checks them all before it makes a new Timer. A pause discards the Timer, so the next
 * interval counts from the resume.
 */
#include "platform/runtime/ForegroundTimer.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"

namespace zx {

ForegroundTimer::ForegroundTimer(double interval, std::function<void()> fn)
    : m_interval(interval)
    , m_fn(std::move(fn))
{
    auto& center = NotificationCenter::defaultCenter();
    m_backgroundObserver
        = center.addObserver(kApplicationDidEnterBackgroundNotification, nullptr, [this](const Notification&) {
              m_background = true;
              pause();
          });
    m_foregroundObserver
        = center.addObserver(kApplicationWillEnterForegroundNotification, nullptr, [this](const Notification&) {
              m_background = false;
              resume();
          });
    // The notifications tell only of changes, so a timer made while already in the background must
    // read the state here.
    m_background = Application::shared().applicationState() == ApplicationState::Background;
    if (!m_background)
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
    center.removeObserver(m_backgroundObserver);
    center.removeObserver(m_foregroundObserver);
}

void ForegroundTimer::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown)
        resume();
    else
        pause();
}

// Back on screen or in the foreground: what it shows is put right at once.
void ForegroundTimer::resume()
{
    // A set m_timer means it already runs: a repeated foreground notification must neither start a
    // second one nor fire early.
    if (!m_valid || m_timer || !m_shown || m_background)
        return;
    start();
    m_fn();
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
