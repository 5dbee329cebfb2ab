#pragma once

#include "Compositor.h"
#include "Touch.h"

#include "platform/gfx/Image.h"

#include <map>
#include <string>

namespace zx {

class Window;

// Draws the shown windows into an image at the screen's scale and feeds them
// synthetic touches, for tests and for screenshots without a display. Time is
// whatever zx::Clock says; under a ManualClock the gestures step it.
class OffscreenHost {
public:
    OffscreenHost() = default;

    // One frame: layout, animation notices, drawing. Answers the screen's pixels.
    ImagePtr renderFrame();
    bool writePNG(const std::string& path);
    Compositor& compositor() { return m_compositor; }

    // Touches by finger number, at screen points.
    void touchDown(int finger, Point p);
    void touchMove(int finger, Point p);
    void touchUp(int finger, Point p);
    void touchCancel(int finger);
    // Several fingers move in one event.
    void moveTouches(const std::map<int, Point>& moves);

    // Gestures made of the above, spread over time in steps.
    void tap(Point p, int taps = 1);
    void drag(Point from, Point to, int steps = 10, double seconds = 0.2);
    void pinch(Point center, double fromSpread, double toSpread, int steps = 10, double seconds = 0.2);
    // Lets time pass: steps a ManualClock (firing due timers), or waits on the run loop.
    void advance(double seconds);

private:
    void send(const std::vector<std::shared_ptr<Touch>>& changed);
    Window* windowAt(Point p) const;

    Compositor m_compositor;
    std::map<int, std::shared_ptr<Touch>> m_touches;
    std::map<int, Window*> m_touchWindows;
};

}
