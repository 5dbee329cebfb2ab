/*
 * Follows one touch at a time and turns its phases into control events, which are sent to the
 * actions registered for them. The touch handlers update the inside, tracking and highlight flags
 * before sending, so actions see the control as the touch left it. Each real change of enabled,
 * selected or highlighted ends in one stateDidChange call. Sending events calls shared_from_this,
 * so a control that receives touches has to be owned by a shared_ptr.
 */
#include "platform/ui/Control.h"

#include "platform/ui/LayoutSetters.h"

#include <algorithm>

namespace zx {

Control::Control(const Rect& frame)
    : View(frame)
{ }

// Entries are not merged: adding the same target twice for an event runs its action twice. An
// empty action or an empty event mask is ignored.
void Control::addTarget(const void* target, Action action, unsigned events)
{
    if (!action || !events)
        return;
    m_targets.push_back({ target, std::move(action), events });
}

// A null target stands for all targets. Only the given events are taken away: an entry for touch
// down and touch up inside that loses touch down still answers touch up inside, and it goes once
// no event is left.
void Control::removeTarget(const void* target, unsigned events)
{
    for (auto& t : m_targets)
        if (!target || t.target == target)
            t.events &= ~events;
    std::erase_if(m_targets, [](const Target& t) { return t.events == 0; });
}

unsigned Control::allControlEvents() const
{
    unsigned all = 0;
    for (const auto& t : m_targets)
        all |= t.events;
    return all;
}

bool Control::hasActionsForEvent(ControlEvents event) const
{
    return (allControlEvents() & event) != 0;
}

// Runs bit by bit from the lowest, and within a bit in the order the targets were added; an action
// registered for two of the sent events runs twice. A target removed by an action during the send
// still gets the events that remain of it.
void Control::sendActionsForControlEvents(unsigned events)
{
    // An action may drop the last outside reference to the control, which is passed to each later
    // action.
    auto keep = shared_from_this();
    // A copy, so that an action may add or remove targets.
    auto targets = m_targets;
    // Shifting the highest bit out leaves 0, which ends the loop after every bit of the mask.
    for (unsigned bit = 1; bit != 0; bit <<= 1) {
        if (!(events & bit))
            continue;
        for (const auto& t : targets)
            if (t.events & bit)
                t.action(*this, ControlEvents(bit));
    }
}

void Control::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Set directly and not through setHighlighted, so that disabling reports one state change
    // instead of two.
    if (!enabled)
        m_highlighted = false;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
}

// The flags combine: a selected control that is also disabled gives both bits.
unsigned Control::state() const
{
    unsigned s = ControlStateNormal;
    if (m_highlighted)
        s |= ControlStateHighlighted;
    if (!m_enabled)
        s |= ControlStateDisabled;
    if (m_selected)
        s |= ControlStateSelected;
    return s;
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment a)
{
    m_horizontalAlignment = a;
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment a)
{
    m_verticalAlignment = a;
    setNeedsLayout();
    setNeedsDisplay();
}

// Unlike the alignments, a colour moves nothing, so a redraw is enough and no layout is asked for.
void Control::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    setNeedsDisplay();
}

View* Control::hitTest(Point point, const Event* event)
{
    // A disabled control swallows nothing: touches go to what lies beneath.
    if (!m_enabled)
        return nullptr;
    return View::hitTest(point, event);
}

// The slop widens the bounds on all sides: with a slop of 10, a control 100 wide accepts x from
// -10 to about 110. A finger that slips slightly over the edge thus still counts as inside.
bool Control::insideWithSlop(Point p) const
{
    double slop = touchSlop();
    return bounds().insetBy(-slop, -slop).contains(p);
}

void Control::touchesBegan(const TouchSet& touches, const Event* event)
{
    if (m_tracking || touches.empty() || !m_enabled)
        return;
    auto keep = shared_from_this();
    m_trackedTouch = touches.front();
    m_touchInside = true;
    // A false answer only stops the tracking hooks. The touch is still followed for highlight and
    // events, because m_trackedTouch stays set.
    m_tracking = beginTrackingWithTouch(*m_trackedTouch, event);
    if (highlightsWhileTracking())
        setHighlighted(true);
    unsigned events = ControlEventTouchDown;
    // A second quick tap sends the repeat event in addition to the plain touch down, not in place
    // of it.
    if (m_trackedTouch->tapCount() > 1)
        events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchSet& touches, const Event* event)
{
    // Moves of other fingers do not concern the control.
    if (!m_trackedTouch || std::find(touches.begin(), touches.end(), m_trackedTouch) == touches.end())
        return;
    auto keep = shared_from_this();
    // The earlier value is needed to notice a crossing of the edge.
    bool wasInside = m_touchInside;
    m_touchInside = insideWithSlop(m_trackedTouch->locationInView(this));
    if (highlightsWhileTracking())
        setHighlighted(m_touchInside);
    // Once the hook answers false it is not asked again for this touch, and the end and cancel
    // hooks are skipped as well.
    if (m_tracking)
        m_tracking = continueTrackingWithTouch(*m_trackedTouch, event);
    // Every move sends inside or outside, and a crossing adds one more: the move that leaves the
    // control sends drag outside together with drag exit.
    unsigned events = m_touchInside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    if (wasInside != m_touchInside)
        events |= m_touchInside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (!m_trackedTouch || std::find(touches.begin(), touches.end(), m_trackedTouch) == touches.end())
        return;
    auto keep = shared_from_this();
    // Taking the touch out of the member first leaves the control free for a new touch, while the
    // local pointer keeps this one alive for the hook.
    auto touch = std::move(m_trackedTouch);
    // Measured again at the end, as this decides between up inside and up outside.
    m_touchInside = insideWithSlop(touch->locationInView(this));
    if (m_tracking)
        endTrackingWithTouch(touch.get(), event);
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(m_touchInside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
    m_touchInside = false;
}

void Control::touchesCancelled(const TouchSet& touches, const Event* event)
{
    if (!m_trackedTouch)
        return;
    auto keep = shared_from_this();
    // Cleared before the hook and the actions run, so that neither finds a touch still being
    // followed.
    m_trackedTouch.reset();
    if (m_tracking)
        cancelTrackingWithEvent(event);
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}

namespace zx {

namespace layout {

    namespace {

        // The properties every control shares.
        SetterTable<Control> controlSetters()
        {
            // Static storage lets the setters below use the maps without capturing them, and also
            // keeps the maps alive after this function has returned.
            static const std::map<std::string, ControlContentHorizontalAlignment> horizontal {
                { "center", ControlContentHorizontalAlignment::Center },
                { "left", ControlContentHorizontalAlignment::Left },
                { "right", ControlContentHorizontalAlignment::Right },
                { "fill", ControlContentHorizontalAlignment::Fill },
            };
            static const std::map<std::string, ControlContentVerticalAlignment> vertical {
                { "center", ControlContentVerticalAlignment::Center },
                { "top", ControlContentVerticalAlignment::Top },
                { "bottom", ControlContentVerticalAlignment::Bottom },
                { "fill", ControlContentVerticalAlignment::Fill },
            };
            return {
                { "enabled", [](Control& v, const json& x) { return boolean(x, [&](bool b) { v.setEnabled(b); }); } },
                { "selected", [](Control& v, const json& x) { return boolean(x, [&](bool b) { v.setSelected(b); }); } },
                { "highlighted",
                    [](Control& v, const json& x) { return boolean(x, [&](bool b) { v.setHighlighted(b); }); } },
                { "tintColor", [](Control& v, const json& x) { return color(x, [&](auto c) { v.setTintColor(c); }); } },
                { "contentHorizontalAlignment",
                    [](Control& v, const json& x) {
                        // The setter runs from within named, which is given the map to look the
                        // value up in.
                        return named(x, horizontal, [&](auto a) { v.setContentHorizontalAlignment(a); });
                    } },
                { "contentVerticalAlignment",
                    [](Control& v, const json& x) {
                        return named(x, vertical, [&](auto a) { v.setContentVerticalAlignment(a); });
                    } },
            };
        }

    } // namespace

} // namespace layout

void Control::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    // The entry is spelled out in full, with a factory that passes the frame on and with touch up
    // inside as the event handed to controlAction.
    registry.registerClass("Control",
        ViewClassRegistry::ViewClass { [](const Rect& frame, const json&) { return std::make_shared<Control>(frame); },
            table<Control>(controlSetters()), controlAction(ControlEventTouchUpInside), "View", {} });
}

} // namespace zx
