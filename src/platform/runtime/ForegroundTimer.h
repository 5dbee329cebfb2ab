#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>

namespace zx {

class Timer;

// A repeating timer of the user interface (a clock's hand, a poll of what a
// screen shows): it stops while the application is in the background, as a
// suspended application's timers do, so that a hidden window wakes for
// nothing, and starts again, firing at once, when the application comes back.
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
    // Whether it fires now (valid, and the application not in the background).
    bool isRunning() const { return m_timer != nullptr; }

private:
    void start();
    void pause();

    double m_interval;
    std::function<void()> m_fn;
    std::shared_ptr<Timer> m_timer;
    ObserverToken m_background {};
    ObserverToken m_foreground {};
    bool m_valid { true };
};

}
