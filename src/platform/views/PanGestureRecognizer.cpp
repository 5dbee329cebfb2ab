/*
 * Tracks the centroid of the fingers in window coordinates and derives translation and velocity
 * from it. Translation is the centroid minus m_origin plus m_offset, so whenever fingers join or
 * leave, the origin is shifted by the same jump as the centroid. Velocity comes from a short queue
 * of timed samples. Conversion to a view's units happens only when a value is read.
 */
#include "platform/views/PanGestureRecognizer.h"

#include "platform/views/View.h"

namespace zx {

Point PanGestureRecognizer::windowCentroid() const
{
    return locationInView(nullptr);
}

void PanGestureRecognizer::restartFromHere()
{
    m_origin = windowCentroid();
    m_offset = {};
}

// With one finger at x 100 and the origin at 50, the translation is 50. A second finger at 200
// moves the centroid to 150, so the origin moves to 100 and the translation stays 50.
void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    if (numberOfTouches() > m_maximumTouches) {
        if (state() == GestureRecognizerState::Possible)
            setState(GestureRecognizerState::Failed);
        return;
    }
    // A finger added mid-gesture moves the centroid; keep the translation continuous.
    if (state() == GestureRecognizerState::Possible && touches.size() == numberOfTouches())
        restartFromHere();
    else
        m_origin = m_origin + (windowCentroid() - m_lastCentroid);
    m_lastCentroid = windowCentroid();
    // Samples from before the new finger would show the centroid's jump as speed.
    m_samples.clear();
    m_samples.push_back({ event.timestamp(), windowCentroid() });
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event)
{
    Point here = windowCentroid();
    m_lastCentroid = here;
    m_samples.push_back({ event.timestamp(), here });
    // Keeps roughly the last tenth of a second, so the velocity reflects the end of the drag. Two
    // samples always stay, or there would be nothing to subtract.
    while (m_samples.size() > 2 && event.timestamp() - m_samples.front().time > 0.1)
        m_samples.pop_front();
    if (state() == GestureRecognizerState::Possible) {
        if (numberOfTouches() < m_minimumTouches)
            return;
        // The origin is not moved when the pan begins, so the first reported translation already
        // includes these points.
        if (here.distanceTo(m_origin) >= hysteresis)
            setState(GestureRecognizerState::Began);
        return;
    }
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&)
{
    // The touch set still holds the lifting fingers here, so the centroid of those that stay is
    // worked out by hand. With fingers at 100 and 200 and the origin at 100, lifting the second
    // takes the centroid from 150 to 100 and the origin to 50: the translation stays 50.
    if (touches.size() < numberOfTouches()) {
        // The remaining fingers carry on from the same translation.
        Point sum;
        size_t left = 0;
        for (size_t i = 0; i < numberOfTouches(); ++i) {
            bool ending = false;
            for (const auto& t : touches)
                ending |= t.get() == this->touches()[i].get();
            if (!ending) {
                sum += locationOfTouch(i, nullptr);
                ++left;
            }
        }
        Point next = sum / double(left);
        m_origin = m_origin + (next - m_lastCentroid);
        m_lastCentroid = next;
        return;
    }
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Ended);
    else
        setState(GestureRecognizerState::Failed);
}

void PanGestureRecognizer::reset()
{
    // Translation and velocity stay readable until the next pan begins.
}

Point PanGestureRecognizer::translationInView(const View* view) const
{
    Point moved = windowCentroid() - m_origin + m_offset;
    if (!view)
        return moved;
    // A vector: convert both ends.
    Point a = view->convertPointFromView(Point(), nullptr);
    // Subtracting the converted zero point cancels the view's position and leaves its scale and
    // rotation.
    Point b = view->convertPointFromView(moved, nullptr);
    return b - a;
}

// Later translations count on from the given value; setting zero after each read gives the
// movement step by step.
void PanGestureRecognizer::setTranslation(Point translation, const View* view)
{
    Point inWindow = translation;
    if (view)
        inWindow = view->convertPointToView(translation, nullptr) - view->convertPointToView(Point(), nullptr);
    m_origin = windowCentroid();
    m_offset = inWindow;
}

Point PanGestureRecognizer::velocityInView(const View* view) const
{
    if (m_samples.size() < 2)
        return {};
    const auto& first = m_samples.front();
    const auto& last = m_samples.back();
    double dt = last.time - first.time;
    // Samples with the same timestamp would divide by zero, so they count as no movement.
    if (dt <= 0)
        return {};
    Point v = (last.location - first.location) / dt;
    if (!view)
        return v;
    return view->convertPointFromView(v, nullptr) - view->convertPointFromView(Point(), nullptr);
}

}
