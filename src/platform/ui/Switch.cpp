/*
 * Draws and runs an on/off control whose state and knob position are held apart. m_on is the
 * setting, while m_knob runs from 0 to 1 and decides where the knob and the track colour stand. A
 * drag moves only m_knob; endTrackingWithTouch then decides the setting and calls setOn, which
 * lets a timer bring the knob to its end. The last part opens the state and colours to layout
 * files.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/base/Clock.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/Timer.h"

#include <algorithm>
#include <cmath>

namespace zx {

Switch::Switch(const Rect& frame)
    : Control(Rect(frame.origin, defaultSize))
{ }

// Changes the setting at once, even when the knob glides after it, and sends no event;
// endTrackingWithTouch does that for changes by the user.
void Switch::setOn(bool on, bool animated)
{
    m_on = on;
    if (animated)
        animateKnobTo(on ? 1 : 0);
    else {
        // A glide still running would overwrite the knob position at its next tick.
        if (m_animation)
            m_animation->invalidate();
        m_knob = on ? 1 : 0;
        setNeedsDisplay();
    }
}

void Switch::animateKnobTo(double target)
{
    if (m_animation)
        m_animation->invalidate();
    double from = m_knob;
    double start = Clock::timeNow();
    constexpr double duration = 0.2;
    std::weak_ptr<View> weak = shared_from_this();
    m_animation = Timer::scheduled(1.0 / 60, true, [this, weak, from, target, start](Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        double t = std::clamp((Clock::timeNow() - start) / duration, 0.0, 1.0);
        // Fast at first, then slowing: halfway through the time, 1 - 0.5 * 0.5 puts the knob at
        // 0.75 of the way. At t = 1 it lands exactly on the target.
        m_knob = from + (target - from) * (1 - (1 - t) * (1 - t));
        setNeedsDisplay();
        if (t >= 1)
            timer.invalidate();
    });
}

void Switch::setOnTintColor(std::optional<Color> color)
{
    m_onTintColor = color;
    setNeedsDisplay();
}

void Switch::setThumbTintColor(std::optional<Color> color)
{
    m_thumbTintColor = color;
    setNeedsDisplay();
}

bool Switch::beginTrackingWithTouch(const Touch& touch, const Event*)
{
    m_trackStartX = touch.locationInView(this).x;
    m_knobAtStart = m_knob;
    m_dragged = false;
    return true;
}

bool Switch::continueTrackingWithTouch(const Touch& touch, const Event*)
{
    double dx = touch.locationInView(this).x - m_trackStartX;
    // Up to three points of movement still count as a tap. Once passed, the touch stays a drag
    // even if the finger comes back.
    if (std::fabs(dx) > 3)
        m_dragged = true;
    // The knob is as wide as the control is high, so at 51 by 31 it travels 20 points, and a drag
    // of 10 shifts it by 0.5. Without travel there is nothing to divide by.
    double travel = bounds().width() - bounds().height();
    if (travel > 0 && m_dragged) {
        m_knob = std::clamp(m_knobAtStart + dx / travel, 0.0, 1.0);
        setNeedsDisplay();
    }
    return true;
}

void Switch::endTrackingWithTouch(const Touch* touch, const Event*)
{
    bool on = m_dragged ? m_knob >= 0.5 : !m_on;
    // A tap that slid off the control does not flip it.
    if (!m_dragged && touch && !bounds().insetBy(-touchSlop(), -touchSlop()).contains(touch->locationInView(this)))
        on = m_on;
    bool changed = on != m_on;
    // Called even when the setting is unchanged, so that a knob let go midway settles at its end.
    // The event follows, so targets read the new state.
    setOn(on, true);
    if (changed)
        sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::cancelTrackingWithEvent(const Event*)
{
    // The drag never touched m_on, so the knob glides back to where the setting says.
    setOn(m_on, true);
}

void Switch::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect b = bounds();
    double h = b.height();
    Color off = tintColor().value_or(Color::fromHex(0xe5e5ea));
    Color on = m_onTintColor.value_or(Color::fromHex(0x4cd964));
    Path track = Path::roundedRect(b.insetBy(0.5, 0.5), h / 2 - 0.5);
    ctx->setFillColor(off.interpolated(on, m_knob));
    ctx->fillPath(track);
    if (!isEnabled())
        ctx->setAlpha(0.5);
    // At 51 by 31 a knob at 1 starts at 22 and is 27 wide, which leaves 2 points on each side.
    double x = b.x() + m_knob * (b.width() - h);
    Rect knob(x + 2, b.y() + 2, h - 4, h - 4);
    ctx->save();
    ctx->setShadow(Point(0, 1), 2, Color(0, 0, 0, 0.3));
    ctx->setFillColor(m_thumbTintColor.value_or(Color::white()));
    ctx->fillEllipse(knob);
    ctx->restore();
}

}

namespace zx {

namespace layout {

    namespace {

        SetterTable<Switch> switchSetters()
        {
            return {
                { "on", [](Switch& v, const json& x) { return boolean(x, [&](bool b) { v.setOn(b); }); } },
                { "onTintColor",
                    [](Switch& v, const json& x) { return color(x, [&](auto c) { v.setOnTintColor(c); }); } },
                { "thumbTintColor",
                    [](Switch& v, const json& x) { return color(x, [&](auto c) { v.setThumbTintColor(c); }); } },
            };
        }

    } // namespace

} // namespace layout

void Switch::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<Switch>(
        "Switch", table<Switch>(switchSetters()), controlAction(ControlEventValueChanged), "Control");
}

} // namespace zx
