#pragma once

#include "platform/views/Touch.h"

#include <map>

namespace zx {

class Window;

// Makes touches out of finger positions in screen points and sends them to the
// window under them, as a touch screen would. Hosts feed it from the mouse or
// from a test's gestures. Time is whatever zx::Clock says; under a
// ManualClock the gestures step it.
class TouchInjector {
public:
    // Fingers still down when the host goes let go of their views.
    virtual ~TouchInjector();

    // Touches by finger number, at screen points.
    void touchDown(int finger, Point p);
    void touchMove(int finger, Point p);
    void touchUp(int finger, Point p);
    void touchCancel(int finger);
    // Several fingers move in one event.
    void moveTouches(const std::map<int, Point>& moves);
    bool isTouching(int finger) const { return m_touches.count(finger) > 0; }

    // Gestures made of the above, spread over time in steps.
    void tap(Point p, int taps = 1);
    void drag(Point from, Point to, int steps = 10, double seconds = 0.2);
    void pinch(Point center, double fromSpread, double toSpread, int steps = 10, double seconds = 0.2);
    // Lets time pass: steps a ManualClock (firing due timers), or runs the run loop for that long.
    void advance(double seconds);

private:
    void send(const std::vector<std::shared_ptr<Touch>>& changed);
    Window* windowAt(Point p) const;

    std::map<int, std::shared_ptr<Touch>> m_touches;
};

}
