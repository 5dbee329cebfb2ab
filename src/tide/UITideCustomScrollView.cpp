/*
 * Scrolls along one axis if so set, reports moves to a second delegate and animates an offset
 * along a given timing curve. Offset changes pass through setBounds, which applies the axis lock
 * and far limit and reports, unless setContentOffsetRaw has raised m_raw. The timed
 * setContentOffset only stores its values and starts the display link; updateContentOffset then
 * moves the view tick by tick.
 */
#include "tide/UITideCustomScrollView.h"

#include "platform/runtime/DisplayLink.h"

#include <cmath>

UITideCustomScrollView::UITideCustomScrollView(const zx::Rect& frame)
    : zx::ScrollView(frame)
{ }

UITideCustomScrollView::~UITideCustomScrollView()
{
    if (m_displayLink)
        m_displayLink->invalidate();
    m_delegatecustom = nullptr;
}

void UITideCustomScrollView::setContentOffsetRaw(zx::Point offset)
{
    // While this is set, setBounds neither limits nor reports, so a linked scroller can be moved
    // without an echo.
    m_raw = true;
    zx::ScrollView::setContentOffset(offset);
    m_raw = false;
}

void UITideCustomScrollView::setBounds(const zx::Rect& b)
{
    zx::Rect limited = b;
    if (!m_raw && limited.origin != bounds().origin) {
        if (m_type_ == kHorizontalOnly)
            limited.origin.y = 0;
        else if (m_type_ == kVerticalOnly)
            limited.origin.x = 0;
        if (m_delegatecustom) {
            // Only the far end is limited: a negative offset (a bounce) passes through.
            if (limited.origin.x > contentSize().width)
                limited.origin.x = contentSize().width;
            // Called before the base class takes the bounds, so contentOffset() still gives the
            // old place; the delegate must use the offset passed.
            m_delegatecustom->syncContentOffset(*this, limited.origin);
        }
    }
    zx::ScrollView::setBounds(limited);
}

void UITideCustomScrollView::setContentOffset(zx::Point offset, const zx::MediaTimingFunction& timing, double duration)
{
    m_duration = duration;
    m_timingFunction = timing;
    // A call during a running scroll keeps its start and only replaces the distance.
    m_deltaContentOffset = zx::Point(offset.x - contentOffset().x, offset.y - contentOffset().y);
    if (!m_displayLink) {
        // The link holds the view only weakly, so a pending tick does not keep it alive.
        std::weak_ptr<zx::View> weak = weak_from_this();
        m_displayLink = zx::DisplayLink::create([weak](double timestamp) {
            if (auto self = std::static_pointer_cast<UITideCustomScrollView>(weak.lock()))
                self->updateContentOffset(timestamp);
        });
        return;
    }
    m_displayLink->setPaused(false);
}

void UITideCustomScrollView::updateContentOffset(double timestamp)
{
    // Zero means no scroll is under way; the first tick only records time and place.
    if (m_beginTime == 0) {
        m_beginTime = timestamp;
        m_beginContentOffset = contentOffset();
        return;
    }
    // Without a duration t is 2, which ends the scroll at once and avoids dividing by zero.
    double t = m_duration > 0 ? (timestamp - m_beginTime) / m_duration : 2.0;
    double progress = t > 1 ? 1.0 : timingCurveValue(m_timingFunction, t);
    // Close to the end progress snaps to 1, so the view lands exactly on its target.
    if (1 - progress < 0.001) {
        if (m_displayLink)
            m_displayLink->setPaused(true);
        progress = 1.0;
        m_beginTime = 0;
    }
    setContentOffset(zx::Point(m_beginContentOffset.x + progress * m_deltaContentOffset.x,
        m_beginContentOffset.y + progress * m_deltaContentOffset.y));
    if (progress == 1.0 && delegate())
        delegate()->scrollViewDidEndScrollingAnimation(*this);
}

double UITideCustomScrollView::timingCurveValue(const zx::MediaTimingFunction& timing, double t)
{
    double p[4][2];
    for (int i = 0; i < 4; ++i)
        timing.getControlPointAtIndex(i, p[i]);
    auto coefficients = [&](int axis, double& a, double& b, double& c, double& d) {
        a = -p[0][axis] + 3 * p[1][axis] - 3 * p[2][axis] + p[3][axis];
        b = 3 * p[0][axis] - 6 * p[1][axis] + 3 * p[2][axis];
        c = 3 * p[1][axis] - 3 * p[0][axis];
        d = p[0][axis];
    };
    double ax, bx, cx, dx, ay, by, cy, dy;
    coefficients(0, ax, bx, cx, dx);
    coefficients(1, ay, by, cy, dy);
    auto x = [&](double s) { return ((ax * s + bx) * s + cx) * s + dx; };
    auto dxds = [&](double s) { return (3 * ax * s + 2 * bx) * s + cx; };

    // Time is the curve's x, so Newton's method first finds the s where x(s) = t, and the y there
    // is the progress. A flat slope stops the search before a division by zero.
    double s = t;
    double previous = 1.0;
    for (int i = 0; i < 11 && std::fabs(previous - s) > 1e-8; ++i) {
        double slope = dxds(s);
        if (slope == 0)
            break;
        previous = s;
        s = s - (x(s) - t) / slope;
    }
    return ((ay * s + by) * s + cy) * s + dy;
}
