/*
 * Turns the distance between the first two touches into a scale: m_scaleBase times the current
 * spread over m_initialSpread. The second finger's landing sets the reference, moves update scale
 * and velocity before the state change that calls the actions, and reset clears the reference.
 */
#include "platform/views/PinchGestureRecognizer.h"

#include <cmath>

namespace zx {

double PinchGestureRecognizer::spread() const
{
    if (numberOfTouches() < 2)
        return 0;
    return locationOfTouch(0, nullptr).distanceTo(locationOfTouch(1, nullptr));
}

void PinchGestureRecognizer::setScale(double scale)
{
    // The owner resets the scale (often to 1) to read changes step by step.
    m_scale = scale;
    // Both references move together: after setting 1 at a spread of 200, a spread of 220 reads as
    // 1.1.
    m_scaleBase = scale;
    m_initialSpread = spread();
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event& event)
{
    if (numberOfTouches() == 2 && state() == GestureRecognizerState::Possible) {
        m_initialSpread = spread();
        m_scaleBase = 1;
        m_scale = 1;
        m_lastTime = event.timestamp();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event)
{
    // The spread is a divisor below, so a zero reference, as left by reset, must stop here.
    if (numberOfTouches() < 2 || m_initialSpread <= 0)
        return;
    double now = spread();
    if (state() == GestureRecognizerState::Possible) {
        // From 100 points apart, 105 is still nothing; 108 begins the pinch.
        if (std::fabs(now - m_initialSpread) < hysteresis)
            return;
        double newScale = m_scaleBase * now / m_initialSpread;
        m_velocity = 0;
        m_scale = newScale;
        m_lastTime = event.timestamp();
        setState(GestureRecognizerState::Began);
        return;
    }
    if (state() != GestureRecognizerState::Began && state() != GestureRecognizerState::Changed)
        return;
    double newScale = m_scaleBase * now / m_initialSpread;
    double dt = event.timestamp() - m_lastTime;
    // Events with the same timestamp keep the previous velocity rather than divide by zero.
    m_velocity = dt > 0 ? (newScale - m_scale) / dt : m_velocity;
    m_scale = newScale;
    m_lastTime = event.timestamp();
    setState(GestureRecognizerState::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&)
{
    // The count still includes the lifting fingers: of three, one may go and the pinch carries on.
    if (numberOfTouches() - touches.size() >= 2)
        return;
    // A pinch that never began fails only when the last finger lifts, so one finger may lift and
    // another land in its place.
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Ended);
    else if (numberOfTouches() == touches.size())
        setState(GestureRecognizerState::Failed);
}

void PinchGestureRecognizer::reset()
{
    // The last scale stays readable until the next pinch begins.
    m_initialSpread = 0;
}

}
