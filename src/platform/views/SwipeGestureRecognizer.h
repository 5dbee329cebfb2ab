/*
 * Holds the settings and state of a swipe recogniser: a mask of allowed directions, a finger
 * count, and fixed limits for length and time. The three touch handlers overridden here share the
 * start point and start time.
 */
#pragma once

#include "platform/views/GestureRecognizer.h"

namespace zx {

// One bit per direction, so that a mask can allow several at once: Right | Left is 1 | 2 = 3.
enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

// Recognises a quick, mostly straight stroke in one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    static std::shared_ptr<SwipeGestureRecognizer> create(Action action = {})
    {
        return std::make_shared<SwipeGestureRecognizer>(std::move(action));
    }

    unsigned direction() const { return m_direction; }
    void setDirection(unsigned direction) { m_direction = direction; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches; }

    static constexpr double minimumDistance = 50;
    static constexpr double maximumDuration = 0.5;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    unsigned m_direction { SwipeDirectionRight };
    int m_touchesRequired { 1 };
    Point m_start;
    double m_startTime { 0 };
};

}
