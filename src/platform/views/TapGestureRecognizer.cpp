/*
 * Counts taps over successive touch sequences and ends the gesture once enough were made with the
 * right number of fingers. After each tap that still leaves some to go, a scheduled failure waits,
 * which the next touch-down cancels; reset clears both counters.
 */
#include "platform/views/TapGestureRecognizer.h"

namespace zx {

void TapGestureRecognizer::touchesBegan(const TouchSet&, const Event&)
{
    cancelScheduled();
    if (numberOfTouches() > size_t(m_touchesRequired)) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    // Later taps keep the first tap's start, so movement is measured from one point throughout.
    if (m_taps == 0)
        m_start = locationInView(nullptr);
    m_maxTouches = std::max(m_maxTouches, numberOfTouches());
}

void TapGestureRecognizer::touchesMoved(const TouchSet&, const Event&)
{
    if (locationInView(nullptr).distanceTo(m_start) > allowableMovement)
        setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&)
{
    // Only when the last finger lifts does a tap count.
    if (touches.size() < numberOfTouches())
        return;
    if (m_maxTouches != size_t(m_touchesRequired)) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    m_maxTouches = 0;
    if (++m_taps >= m_tapsRequired) {
        setState(GestureRecognizerState::Ended);
        return;
    }
    schedule(maximumTapInterval, [this] { setState(GestureRecognizerState::Failed); });
}

void TapGestureRecognizer::reset()
{
    m_taps = 0;
    m_maxTouches = 0;
}

}
