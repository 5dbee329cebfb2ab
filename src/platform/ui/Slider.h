/*
 * Declares a control that turns a drag along a track into a number between two bounds. Touches
 * come in through the tracking overrides of Control and drawing goes through drawRect, while the
 * virtual rect methods let a subclass supply its own geometry. Images are kept per control state,
 * with optional tints beside them. Getters read the fields directly; the setters, apart from
 * setContinuous, are defined out of line.
 */
#pragma once

#include "platform/ui/Control.h"

#include <map>

namespace zx {

// A forward declaration is enough here, as the registry is only passed by reference.
class ViewClassRegistry;

// Held only through a shared_ptr, which accepts an incomplete type, so users of this header need
// not include the timer's.
class Timer;

// A value between a minimum and a maximum, set by dragging the thumb along a
// track. A continuous slider sends value-changed while it moves, another only
// when the finger lifts.
class Slider : public Control {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    // Serves as the default constructor too; explicit keeps a bare Rect from turning into a slider
    // unasked.
    explicit Slider(const Rect& frame = {});
    static std::shared_ptr<Slider> create(const Rect& frame = {}) { return std::make_shared<Slider>(frame); }

    double value() const { return m_value; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return m_minimum; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximum; }
    void setMaximumValue(double value);
    bool isContinuous() const { return m_continuous; }
    // Only stores the flag; a value already set stays as it is.
    void setContinuous(bool continuous) { m_continuous = continuous; }

    void setThumbImage(ImagePtr image, unsigned state = ControlStateNormal);
    ImagePtr thumbImageForState(unsigned state) const;
    // Looked up on each call from the control's present state, so the answer can change when the
    // state does.
    ImagePtr currentThumbImage() const { return thumbImageForState(state()); }
    void setMinimumTrackImage(ImagePtr image, unsigned state = ControlStateNormal);
    ImagePtr minimumTrackImageForState(unsigned state) const;
    void setMaximumTrackImage(ImagePtr image, unsigned state = ControlStateNormal);
    ImagePtr maximumTrackImageForState(unsigned state) const;
    // Refers to the member itself, so copy the pointer if it must outlast a later setter call.
    const ImagePtr& minimumValueImage() const { return m_minimumValueImage; }
    void setMinimumValueImage(ImagePtr image);
    const ImagePtr& maximumValueImage() const { return m_maximumValueImage; }
    void setMaximumValueImage(ImagePtr image);
    // An empty optional means that no tint has been set.
    std::optional<Color> minimumTrackTintColor() const { return m_minimumTrackTint; }
    void setMinimumTrackTintColor(std::optional<Color> color);
    std::optional<Color> maximumTrackTintColor() const { return m_maximumTrackTint; }
    void setMaximumTrackTintColor(std::optional<Color> color);
    std::optional<Color> thumbTintColor() const { return m_thumbTint; }
    void setThumbTintColor(std::optional<Color> color);

    virtual Rect minimumValueImageRectForBounds(const Rect& bounds) const;
    virtual Rect maximumValueImageRectForBounds(const Rect& bounds) const;
    virtual Rect trackRectForBounds(const Rect& bounds) const;
    // Takes the track and the value as arguments, so a place can be worked out for a value other
    // than the stored one.
    virtual Rect thumbRectForBounds(const Rect& bounds, const Rect& trackRect, double value) const;
    Size sizeThatFits(Size size) const override;

    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::Slider; }
    std::optional<AccessibilityValue> accessibilityValue() const override;
    // Moves the thumb as a drag would, telling the targets.
    void setAccessibilityValue(double value) override;

protected:
    void drawRect(const Rect& rect) override;
    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    bool highlightsWhileTracking() const override { return true; }

private:
    Size thumbSize() const;
    double valueForX(double x) const;
    void applyValue(double value);

    // The starting value equals the starting minimum, so a new slider is within its 0 to 1 range.
    double m_value { 0 };
    double m_minimum { 0 };
    double m_maximum { 1 };
    bool m_continuous { true };
    // Keyed by the same unsigned state that the setter and the lookup take.
    std::map<unsigned, ImagePtr> m_thumbImages;
    std::map<unsigned, ImagePtr> m_minimumTrackImages;
    std::map<unsigned, ImagePtr> m_maximumTrackImages;
    ImagePtr m_minimumValueImage;
    ImagePtr m_maximumValueImage;
    std::optional<Color> m_minimumTrackTint;
    std::optional<Color> m_maximumTrackTint;
    std::optional<Color> m_thumbTint;
    double m_grabOffset { 0 };
    double m_shownValue { 0 };
    std::shared_ptr<Timer> m_animation;
};

}
