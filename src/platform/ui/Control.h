#pragma once

#include "platform/views/View.h"

#include <functional>
#include <vector>

namespace zx {

class ViewClassRegistry;

enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventPrimaryActionTriggered = 1 << 13,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x00000FFF,
    ControlEventAllEditingEvents = 0x000F0000,
    ControlEventAllEvents = 0xFFFFFFFF,
};

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that follows one finger from touch-down to lift-off and tells its
// targets what happened (touch down, drag in and out, up inside or outside,
// cancel) and when its value changes. While the finger is down and inside, the
// control is highlighted.
class Control : public View {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    using Action = std::function<void(Control& sender, ControlEvents event)>;

    explicit Control(const Rect& frame = {});

    // Actions: target identifies the owner for removal (nullptr: anonymous).
    void addTarget(const void* target, Action action, unsigned events);
    void addAction(Action action, unsigned events) { addTarget(nullptr, std::move(action), events); }
    // Removes the target's actions for the events (ControlEventAllEvents: all of them).
    void removeTarget(const void* target, unsigned events = ControlEventAllEvents);
    unsigned allControlEvents() const;
    bool hasActionsForEvent(ControlEvents event) const;
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment a);
    ControlContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment a);
    std::optional<Color> tintColor() const { return m_tintColor; }
    virtual void setTintColor(std::optional<Color> color);
    // The tint in force: this control's, or the default blue.
    Color effectiveTintColor() const { return m_tintColor.value_or(defaultTintColor()); }
    static constexpr Color defaultTintColor() { return Color(0, 122 / 255.0, 1); }

    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    View* hitTest(Point point, const Event* event) override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

    // The reader's view of a control: it takes the focus while it takes touches.
    bool isAccessibilityFocusable() const override { return isAccessibilityEnabled(); }
    bool isAccessibilityEnabled() const override { return m_enabled && isUserInteractionEnabled(); }
    bool isAccessibilitySelected() const override { return m_selected; }

protected:
    // Tracking hooks, in the control's coordinates. Answer false to stop tracking.
    virtual bool beginTrackingWithTouch(const Touch& touch, const Event* event) { return true; }
    virtual bool continueTrackingWithTouch(const Touch& touch, const Event* event) { return true; }
    virtual void endTrackingWithTouch(const Touch* touch, const Event* event) { }
    virtual void cancelTrackingWithEvent(const Event* event) { }
    // How far outside its bounds a finger still counts as inside.
    virtual double touchSlop() const { return 70; }
    // Whether the control highlights while the finger is down inside.
    virtual bool highlightsWhileTracking() const { return true; }
    virtual void stateDidChange() { setNeedsDisplay(); }

private:
    struct Target {
        const void* target { nullptr };
        Action action;
        unsigned events { 0 };
    };
    bool insideWithSlop(Point p) const;

    std::vector<Target> m_targets;
    std::shared_ptr<Touch> m_trackedTouch;
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_tracking { false };
    bool m_touchInside { false };
    ControlContentHorizontalAlignment m_horizontalAlignment { ControlContentHorizontalAlignment::Center };
    ControlContentVerticalAlignment m_verticalAlignment { ControlContentVerticalAlignment::Center };
    std::optional<Color> m_tintColor;
};

}
