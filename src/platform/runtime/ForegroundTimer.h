#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>

namespace zx {

class Timer;

// A repeating timer of the user interface (a clock's hand, a poll of what a
// screen shows): it stops while the application is in the background, as a
// suspended application's timers do, and while its owner says it is not on
// screen, so that what nobody sees wakes for nothing; it starts again, firing
// at once, when the application comes back or the owner shows again.
// Main thread only.
class ForegroundTimer {
public:
    ForegroundTimer(double interval, std::function<void()> fn);
    ~ForegroundTimer();
    ForegroundTimer(const ForegroundTimer&) = delete;
    ForegroundTimer& operator=(const ForegroundTimer&) = delete;

    // Stops for good.
    void invalidate();
    bool isValid() const { return m_valid; }
    // Whether it fires now (valid, shown, and the application not in the background).
    bool isRunning() const { return m_timer != nullptr; }
    // Whether what it updates is on screen (it is at first).
    void setShown(bool shown);

private:
    void start();
    void pause();
    void resume();

    double m_interval;
    std::function<void()> m_fn;
    std::shared_ptr<Timer> m_timer;
    ObserverToken m_backgroundObserver {};
    ObserverToken m_foregroundObserver {};
    bool m_valid { true };
    bool m_shown { true };
    bool m_background { false };
};

}
