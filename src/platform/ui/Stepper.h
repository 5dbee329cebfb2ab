#pragma once

#include "platform/ui/Control.h"

namespace zx {

class ViewClassRegistry;

class Timer;

// Minus and plus halves that step a value within its range; held down, it
// repeats. Each step sends value-changed (at lift-off only when not continuous).
class Stepper : public Control {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit Stepper(const Rect& frame = {});
    static std::shared_ptr<Stepper> create(const Rect& frame = {}) { return std::make_shared<Stepper>(frame); }

    double value() const { return m_value; }
    void setValue(double value);
    double minimumValue() const { return m_minimum; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximum; }
    void setMaximumValue(double value);
    double stepValue() const { return m_step; }
    void setStepValue(double step);
    bool wraps() const { return m_wraps; }
    void setWraps(bool wraps) { m_wraps = wraps; }
    bool autorepeat() const { return m_autorepeat; }
    void setAutorepeat(bool repeat) { m_autorepeat = repeat; }
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    Size sizeThatFits(Size) const override { return Size(94, 29); }

    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::SpinButton; }
    std::optional<AccessibilityValue> accessibilityValue() const override;
    // Sets the value as the buttons would, telling the targets.
    void setAccessibilityValue(double value) override;

protected:
    void drawRect(const Rect& rect) override;
    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void cancelTrackingWithEvent(const Event* event) override;

private:
    void step(int direction);
    void stopRepeat();

    double m_value { 0 };
    double m_minimum { 0 };
    double m_maximum { 100 };
    double m_step { 1 };
    bool m_wraps { false };
    bool m_autorepeat { true };
    bool m_continuous { true };
    int m_direction { 0 };
    bool m_changedWhileTracking { false };
    std::shared_ptr<Timer> m_repeat;
};

}
