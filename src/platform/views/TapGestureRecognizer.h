#pragma once

#include "platform/views/GestureRecognizer.h"

namespace zx {

// Recognises a number of taps (each a quick touch-down and lift-off without
// moving far) made with a number of fingers, the taps close in time.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    static std::shared_ptr<TapGestureRecognizer> create(Action action = {})
    {
        return std::make_shared<TapGestureRecognizer>(std::move(action));
    }

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = taps; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches; }

    // How far a finger may wander, and how long the gap between taps may be.
    static constexpr double allowableMovement = 10;
    static constexpr double maximumTapInterval = 0.35;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    int m_tapsRequired { 1 };
    int m_touchesRequired { 1 };
    int m_taps { 0 };
    size_t m_maxTouches { 0 };
    Point m_start;
};

}
