#pragma once

#include "platform/ui/Control.h"

namespace zx {

class ViewClassRegistry;

// An on/off control: a tap flips it, a drag of the knob sets it where the
// knob is let go. Each change by the user sends value-changed.
class Switch : public Control {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit Switch(const Rect& frame = {});
    static std::shared_ptr<Switch> create(const Rect& frame = {}) { return std::make_shared<Switch>(frame); }

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor() const { return m_onTintColor; }
    void setOnTintColor(std::optional<Color> color);
    std::optional<Color> thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(std::optional<Color> color);

    static constexpr Size defaultSize { 51, 31 };
    Size sizeThatFits(Size) const override { return defaultSize; }
    // 0 off .. 1 on: where the knob is shown.
    double knobPosition() const { return m_knob; }

    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::ToggleButton; }
    bool isAccessibilityChecked() const override { return m_on; }

protected:
    void drawRect(const Rect& rect) override;
    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void cancelTrackingWithEvent(const Event* event) override;
    bool highlightsWhileTracking() const override { return false; }

private:
    void animateKnobTo(double target);

    bool m_on { false };
    double m_knob { 0 };
    std::optional<Color> m_onTintColor;
    std::optional<Color> m_thumbTintColor;
    double m_trackStartX { 0 };
    double m_knobAtStart { 0 };
    bool m_dragged { false };
    std::shared_ptr<class Timer> m_animation;
};

}
