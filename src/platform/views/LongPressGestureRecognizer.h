/*
 * Declares the long press recogniser with its three tunable limits. They are read as touches
 * arrive, so they are best set before a gesture starts: the duration is handed to the timer when
 * the last required finger lands, while the movement limit is compared on each move.
 */
#pragma once

#include "platform/views/GestureRecognizer.h"

namespace zx {

// Begins when fingers stay down long enough without wandering, changes as they
// move and ends when they lift.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    static std::shared_ptr<LongPressGestureRecognizer> create(Action action = {})
    {
        return std::make_shared<LongPressGestureRecognizer>(std::move(action));
    }

    double minimumPressDuration() const { return m_minimumPressDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumPressDuration = seconds; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches; }
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    // In seconds.
    double m_minimumPressDuration { 0.5 };
    int m_touchesRequired { 1 };
    // In window points, since the centroid it limits is taken in window coordinates.
    double m_allowableMovement { 10 };
    // Centroid at the moment the required number of fingers was down; meaningful only from then
    // on.
    Point m_start;
};

}
