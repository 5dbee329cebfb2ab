/*
 * Recognises a press by a race between a timer and the fingers. The timer starts when the required
 * number of fingers is down and moves the state to began; wandering or lifting first makes the
 * gesture fail. After that, moves report changes and the first lift ends it.
 */
#include "platform/views/LongPressGestureRecognizer.h"

namespace zx {

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&)
{
    if (state() != GestureRecognizerState::Possible)
        return;
    // One finger too many fails the gesture while it is still possible; once it has begun, extra
    // fingers are ignored by the check above.
    if (numberOfTouches() > size_t(m_touchesRequired)) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    if (numberOfTouches() == size_t(m_touchesRequired)) {
        m_start = locationInView(nullptr);
        // The conditions are tested again when the timer fires, since the state or the finger
        // count may have changed meanwhile.
        schedule(m_minimumPressDuration, [this] {
            if (state() == GestureRecognizerState::Possible && numberOfTouches() == size_t(m_touchesRequired))
                setState(GestureRecognizerState::Began);
        });
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&)
{
    if (state() == GestureRecognizerState::Possible) {
        // Distance is measured from the start point, not summed along the path: a finger that
        // trembles within 10 points can do so for the whole wait.
        if (locationInView(nullptr).distanceTo(m_start) > m_allowableMovement) {
            cancelScheduled();
            setState(GestureRecognizerState::Failed);
        }
        return;
    }
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&)
{
    cancelScheduled();
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Ended);
    else
        setState(GestureRecognizerState::Failed);
}

}
