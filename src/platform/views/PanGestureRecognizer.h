#pragma once

#include "platform/views/GestureRecognizer.h"

#include <deque>
#include <limits>

namespace zx {

// Follows fingers dragged across the view: begins once they have moved a few
// points, reports the translation from where they touched down and the
// velocity, and ends when they lift.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    static std::shared_ptr<PanGestureRecognizer> create(Action action = {})
    {
        return std::make_shared<PanGestureRecognizer>(std::move(action));
    }

    size_t minimumNumberOfTouches() const { return m_minimumTouches; }
    void setMinimumNumberOfTouches(size_t n) { m_minimumTouches = n; }
    size_t maximumNumberOfTouches() const { return m_maximumTouches; }
    void setMaximumNumberOfTouches(size_t n) { m_maximumTouches = n; }

    // In the coordinates of the given view (nullptr: the window).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second.
    Point velocityInView(const View* view) const;

    static constexpr double hysteresis = 10;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    Point windowCentroid() const;
    void restartFromHere();

    size_t m_minimumTouches { 1 };
    size_t m_maximumTouches { std::numeric_limits<size_t>::max() };
    Point m_origin; // window coordinates
    Point m_offset; // window-space translation set by the owner
    Point m_lastCentroid;
    struct Sample {
        double time;
        Point location;
    };
    std::deque<Sample> m_samples;
};

}
