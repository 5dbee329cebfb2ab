/*
 * Recognizes a short, straight stroke by comparing the fingers' current location with where and
 * when the last of them landed. The verdict falls during movement, as soon as the stroke is long
 * enough, not on lifting.
 */
#include "platform/views/SwipeGestureRecognizer.h"

#include <cmath>

namespace zx {

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event& event)
{
    if (numberOfTouches() > size_t(m_touchesRequired)) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    // Each added finger restarts both distance and time, so the stroke is measured from the last
    // one down.
    m_start = locationInView(nullptr);
    m_startTime = event.timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event)
{
    if (event.timestamp() - m_startTime > maximumDuration) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    if (numberOfTouches() != size_t(m_touchesRequired))
        return;
    Point d = locationInView(nullptr) - m_start;
    double along = 0, across = 0;
    unsigned dir = 0;
    // An exact diagonal counts as horizontal: (-40, 40) gives left, with along and across both 40,
    // and so fails the straightness test below.
    if (std::fabs(d.x) >= std::fabs(d.y)) {
        along = std::fabs(d.x);
        across = std::fabs(d.y);
        dir = d.x > 0 ? SwipeDirectionRight : SwipeDirectionLeft;
    } else {
        along = std::fabs(d.y);
        across = std::fabs(d.x);
        dir = d.y > 0 ? SwipeDirectionDown : SwipeDirectionUp;
    }
    if (along < minimumDistance)
        return;
    // A stroke that strays sideways by more than half its length is no swipe.
    if ((m_direction & dir) && across <= along / 2)
        setState(GestureRecognizerState::Ended);
    else
        setState(GestureRecognizerState::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event&)
{
    // An already recognized swipe must keep its Ended state when the fingers lift.
    if (state() == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
}

}
