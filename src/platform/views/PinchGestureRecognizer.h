#pragma once

#include "platform/views/GestureRecognizer.h"

namespace zx {

// Follows two fingers moving apart or together: the scale is the distance
// between them relative to the distance when the gesture began.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    static std::shared_ptr<PinchGestureRecognizer> create(Action action = {})
    {
        return std::make_shared<PinchGestureRecognizer>(std::move(action));
    }

    double scale() const { return m_scale; }
    void setScale(double scale);
    // Scale per second.
    double velocity() const { return m_velocity; }

    static constexpr double hysteresis = 8;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double spread() const;

    double m_initialSpread { 0 };
    double m_scaleBase { 1 };
    double m_scale { 1 };
    double m_velocity { 0 };
    double m_lastTime { 0 };
};

}
