/*
 * Turns finger numbers and points into touches, held in m_touches from touch-down until lift or
 * cancel, and delivers them to a window as events. The touch methods set position and phase first,
 * then call send, which gathers the held touches into one event. Gestures are built from those
 * methods with advance in between, so that timers can fire between steps; they use fingers 0 and 1
 * and so cancel a touch already held there.
 */
#include "platform/ui/TouchInjector.h"

#include "platform/views/Event.h"

#include "platform/ui/Window.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>

namespace zx {

TouchInjector::~TouchInjector()
{
    for (auto& [finger, touch] : m_touches)
        touch->letGoOfView();
}

Window* TouchInjector::windowAt(Point p) const
{
    // Walks the list from its end, so where windows overlap the later one wins.
    auto windows = Window::windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->hitTest((*it)->convertPointFromView(p, nullptr), nullptr))
            return *it;
    return nullptr;
}

void TouchInjector::send(const std::vector<std::shared_ptr<Touch>>& changed)
{
    if (changed.empty())
        return;
    double now = Clock::timeNow();
    // Every touch down goes with the event; those that did not change are stationary.
    TouchSet all;
    for (auto& [finger, touch] : m_touches) {
        if (std::find(changed.begin(), changed.end(), touch) == changed.end())
            touch->setPhase(TouchPhase::Stationary);
        touch->setTimestamp(now);
        all.push_back(touch);
    }
    for (const auto& touch : changed)
        if (std::find(all.begin(), all.end(), touch) == all.end()) {
            touch->setTimestamp(now);
            all.push_back(touch);
        }
    // A changed touch that already has a window keeps it, even when the finger has moved outside;
    // only without one is the window looked up, under the first changed touch.
    Window* window = nullptr;
    for (const auto& touch : changed)
        if (touch->window())
            window = touch->window();
    if (!window)
        window = windowAt(changed.front()->windowLocation());
    if (window) {
        Event event(all, now);
        // Held until sendEvent returns, since a handler may drop the last other reference to the
        // window.
        auto keep = window->shared_from_this();
        window->sendEvent(event);
    }
}

void TouchInjector::touchDown(int finger, Point p)
{
    // A finger still down from before is cancelled rather than lost mid-gesture.
    touchCancel(finger);
    auto touch = std::make_shared<Touch>();
    touch->startAt(p);
    touch->setPhase(TouchPhase::Began);
    m_touches[finger] = touch;
    send({ touch });
}

void TouchInjector::touchMove(int finger, Point p)
{
    moveTouches({ { finger, p } });
}

void TouchInjector::moveTouches(const std::map<int, Point>& moves)
{
    std::vector<std::shared_ptr<Touch>> changed;
    for (const auto& [finger, p] : moves) {
        auto it = m_touches.find(finger);
        if (it == m_touches.end())
            continue;
        it->second->moveTo(p);
        it->second->setPhase(TouchPhase::Moved);
        changed.push_back(it->second);
    }
    send(changed);
}

void TouchInjector::touchUp(int finger, Point p)
{
    auto it = m_touches.find(finger);
    if (it == m_touches.end())
        return;
    auto touch = it->second;
    // Lifting where the finger already is leaves the previous point alone; moveTo would make it
    // equal to the current one and the last movement would read as zero.
    if (touch->windowLocation() != p)
        touch->moveTo(p);
    touch->setPhase(TouchPhase::Ended);
    send({ touch });
    // Erased by number, since handlers run by send may have changed the map and left the iterator
    // stale.
    m_touches.erase(finger);
}

void TouchInjector::touchCancel(int finger)
{
    auto it = m_touches.find(finger);
    if (it == m_touches.end())
        return;
    auto touch = it->second;
    touch->setPhase(TouchPhase::Cancelled);
    send({ touch });
    m_touches.erase(finger);
}

void TouchInjector::advance(double seconds)
{
    if (seconds <= 0)
        return;
    if (dynamic_cast<ManualClock*>(&Clock::current()))
        RunLoop::main().advanceAndRun(seconds);
    else
        RunLoop::main().runFor(seconds);
}

void TouchInjector::tap(Point p, int taps)
{
    for (int i = 0; i < taps; ++i) {
        touchDown(0, p);
        advance(0.05);
        // Set just before the lift, so the second of two taps ends with a count of 2.
        m_touches[0]->setTapCount(i + 1);
        touchUp(0, p);
        if (i + 1 < taps)
            advance(0.1);
    }
}

void TouchInjector::drag(Point from, Point to, int steps, double seconds)
{
    steps = std::max(1, steps);
    touchDown(0, from);
    for (int i = 1; i <= steps; ++i) {
        advance(seconds / steps);
        touchMove(0, from + (to - from) * (double(i) / steps));
    }
    touchUp(0, to);
}

void TouchInjector::pinch(Point center, double fromSpread, double toSpread, int steps, double seconds)
{
    steps = std::max(1, steps);
    // Side is -1 or 1: around x 100, a spread of 40 puts the fingers at 80 and 120.
    auto at = [&](double spread, int side) { return Point(center.x + side * spread / 2, center.y); };
    touchDown(0, at(fromSpread, -1));
    touchDown(1, at(fromSpread, 1));
    for (int i = 1; i <= steps; ++i) {
        advance(seconds / steps);
        double spread = fromSpread + (toSpread - fromSpread) * (double(i) / steps);
        moveTouches({ { 0, at(spread, -1) }, { 1, at(spread, 1) } });
    }
    touchUp(0, at(toSpread, -1));
    touchUp(1, at(toSpread, 1));
}

}
