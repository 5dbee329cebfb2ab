/*
 * Draws and runs a two-part control that steps a number down or up between two limits. A touch
 * picks the half and takes one step; while it is held, a timer started in beginTrackingWithTouch
 * goes on calling step until the touch ends or is cancelled. Every change of the value stays
 * between m_minimum and m_maximum, which the setters keep in order. When m_continuous is off,
 * steps only raise m_changedWhileTracking, and endTrackingWithTouch sends a single event for them.
 * The last part lets layout files set the same properties through the public setters.
 */
#include "platform/ui/Stepper.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/Timer.h"

#include <algorithm>

namespace zx {

// Only the origin of the frame is used; the size is fixed at 94 by 29, as in sizeThatFits.
Stepper::Stepper(const Rect& frame)
    : Control(Rect(frame.origin, Size(94, 29)))
{ }

std::optional<View::AccessibilityValue> Stepper::accessibilityValue() const
{
    return AccessibilityValue { m_minimum, m_maximum, m_value, m_step };
}

void Stepper::setAccessibilityValue(double value)
{
    setValue(value);
    sendActionsForControlEvents(ControlEventValueChanged);
}

// Sends no event, so code can set the value without calling its own targets. std::clamp needs the
// lower limit not to exceed the upper, which the two limit setters guarantee.
void Stepper::setValue(double value)
{
    m_value = std::clamp(value, m_minimum, m_maximum);
    setNeedsDisplay();
}

// A minimum above the maximum is cut down to it: 150 with a maximum of 100 gives 100. To move the
// range up, set the maximum first. Calling setValue again pulls the old value into the new range.
void Stepper::setMinimumValue(double value)
{
    m_minimum = std::min(value, m_maximum);
    setValue(m_value);
}

void Stepper::setMaximumValue(double value)
{
    m_maximum = std::max(value, m_minimum);
    setValue(m_value);
}

void Stepper::setStepValue(double step)
{
    // Zero, negative and NaN steps are ignored, so the sign of a step comes from the direction
    // alone.
    if (step > 0)
        m_step = step;
}

void Stepper::step(int direction)
{
    double next = m_value + direction * m_step;
    // Wrapping jumps to the other end and drops the remainder: 98 plus 5 with limits 0 and 100
    // gives 0, not 2. Without wrapping it gives 100.
    if (next > m_maximum)
        next = m_wraps ? m_minimum : m_maximum;
    if (next < m_minimum)
        next = m_wraps ? m_maximum : m_minimum;
    // At a limit without wrapping nothing changes, so a held button sends no further events there.
    if (next == m_value)
        return;
    m_value = next;
    setNeedsDisplay();
    if (m_continuous)
        sendActionsForControlEvents(ControlEventValueChanged);
    else
        m_changedWhileTracking = true;
}

bool Stepper::beginTrackingWithTouch(const Touch& touch, const Event*)
{
    m_direction = touch.locationInView(this).x < bounds().midX() ? -1 : 1;
    m_changedWhileTracking = false;
    step(m_direction);
    // The first step has been taken already. A one-time timer waits half a second, then puts a
    // repeating timer of a tenth of a second in its place.
    if (m_autorepeat) {
        std::weak_ptr<View> weak = shared_from_this();
        m_repeat = Timer::scheduled(0.5, false, [this, weak] {
            if (weak.expired())
                return;
            m_repeat = Timer::scheduled(0.1, true, [this, weak](Timer& t) {
                if (weak.expired())
                    return t.invalidate();
                // Stepping pauses while the finger is outside and goes on when it returns, still
                // in the direction chosen at the start.
                if (isTouchInside())
                    step(m_direction);
            });
        });
    }
    return true;
}

bool Stepper::continueTrackingWithTouch(const Touch&, const Event*)
{
    return true;
}

void Stepper::stopRepeat()
{
    // This may be the first delay or the repeating timer; stopping either one means a short tap
    // never starts to repeat.
    if (m_repeat)
        m_repeat->invalidate();
    m_repeat.reset();
    m_direction = 0;
    setNeedsDisplay();
}

void Stepper::endTrackingWithTouch(const Touch*, const Event*)
{
    stopRepeat();
    if (m_changedWhileTracking)
        sendActionsForControlEvents(ControlEventValueChanged);
    m_changedWhileTracking = false;
}

void Stepper::cancelTrackingWithEvent(const Event*)
{
    stopRepeat();
}

void Stepper::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect b = bounds().insetBy(0.5, 0.5);
    Color tint = effectiveTintColor();
    Path outline = Path::roundedRect(b, 4);
    if (m_direction != 0 && isHighlighted()) {
        ctx->save();
        // The pressed half is a square-cornered rect, so it is clipped to the rounded outline;
        // restore removes the clip before the strokes.
        ctx->clip(outline);
        ctx->setFillColor(tint.withAlpha(0.2));
        ctx->fillRect(m_direction < 0 ? Rect(b.x(), b.y(), b.width() / 2, b.height())
                                      : Rect(b.midX(), b.y(), b.width() / 2, b.height()));
        ctx->restore();
    }
    ctx->setStrokeColor(tint);
    ctx->strokePath(outline);
    ctx->strokeLine(Point(b.midX(), b.y()), Point(b.midX(), b.maxY()));
    // A sign is dimmed when its step could not change the value; with wrapping on, both signs stay
    // lit at the limits.
    auto color = [&](bool enabled) { return enabled && isEnabled() ? tint : tint.withAlpha(0.3); };
    Point minus(b.x() + b.width() / 4, b.midY());
    Point plus(b.x() + 3 * b.width() / 4, b.midY());
    ctx->setFillColor(color(m_wraps || m_value > m_minimum));
    ctx->fillRect(Rect(minus.x - 7, minus.y - 0.75, 14, 1.5));
    ctx->setFillColor(color(m_wraps || m_value < m_maximum));
    ctx->fillRect(Rect(plus.x - 7, plus.y - 0.75, 14, 1.5));
    ctx->fillRect(Rect(plus.x - 0.75, plus.y - 7, 1.5, 14));
}

}

namespace zx {

namespace layout {

    namespace {

        SetterTable<Stepper> stepperSetters()
        {
            return {
                { "minimumValue",
                    [](Stepper& v, const json& x) { return number(x, [&](double d) { v.setMinimumValue(d); }); } },
                { "maximumValue",
                    [](Stepper& v, const json& x) { return number(x, [&](double d) { v.setMaximumValue(d); }); } },
                { "stepValue",
                    [](Stepper& v, const json& x) { return number(x, [&](double d) { v.setStepValue(d); }); } },
                { "value", [](Stepper& v, const json& x) { return number(x, [&](double d) { v.setValue(d); }); } },
                { "wraps", [](Stepper& v, const json& x) { return boolean(x, [&](bool b) { v.setWraps(b); }); } },
                { "autorepeat",
                    [](Stepper& v, const json& x) { return boolean(x, [&](bool b) { v.setAutorepeat(b); }); } },
                { "continuous",
                    [](Stepper& v, const json& x) { return boolean(x, [&](bool b) { v.setContinuous(b); }); } },
            };
        }

    } // namespace

} // namespace layout

void Stepper::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<Stepper>(
        "Stepper", table<Stepper>(stepperSetters()), controlAction(ControlEventValueChanged), "Control");
}

} // namespace zx
