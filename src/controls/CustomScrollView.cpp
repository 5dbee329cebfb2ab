/*
 * Centres narrow content by correcting the bounds, and moves the offset along a timing curve from
 * a display link. Starting a timed move only stores the curve, duration and distance. The first
 * callback then records the start time and offset, and later ones place the content until the link
 * is paused and the delegate is told.
 */
#include "controls/CustomScrollView.h"

#include <cmath>

using namespace zx;

CustomScrollView::CustomScrollView(const Rect& frame)
    : ScrollView(frame)
{ }

CustomScrollView::~CustomScrollView()
{
    if (m_displayLink)
        m_displayLink->invalidate();
}

void CustomScrollView::setBounds(const Rect& b)
{
    // Every offset change comes here: content narrower than the view stays centred.
    Rect centred = b;
    double contentWidth = contentSize().width;
    // Content 200 wide in a view 300 wide gets an x origin of -50, which leaves 50 points on each
    // side. A content width of 0 leaves the origin alone.
    if (contentWidth != 0 && contentWidth < b.width())
        centred.origin.x = -0.5 * (b.width() - contentWidth);
    ScrollView::setBounds(centred);
}

void CustomScrollView::setContentSize(Size size)
{
    ScrollView::setContentSize(size);
    // The base must know the new size first, because setBounds reads it to decide on centring.
    setBounds(bounds());
}

void CustomScrollView::setContentOffset(Point offset)
{
    ScrollView::setContentOffset(offset);
}

void CustomScrollView::setContentOffset(Point offset, bool animated)
{
    ScrollView::setContentOffset(offset, animated);
}

void CustomScrollView::setContentOffset(Point offset, const MediaTimingFunction& timingFunction, double duration)
{
    m_duration = duration;
    m_timingFunction = timingFunction;
    m_deltaContentOffset = offset - contentOffset();
    // Zero makes the next callback take a fresh start time and offset, also when a running move is
    // replaced.
    m_beginTime = 0;
    if (m_displayLink) {
        m_displayLink->setPaused(false);
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    m_displayLink = DisplayLink::create(
        [this, weak](double timestamp) {
            if (auto self = weak.lock())
                updateContentOffset(timestamp);
        },
        60);
}

void CustomScrollView::updateContentOffset(double timestamp)
{
    if (m_beginTime == 0) {
        m_beginTime = timestamp;
        m_beginContentOffset = contentOffset();
        return;
    }
    // A duration of zero gives 2, which is past the end, so the content jumps to the target.
    double p = m_duration > 0 ? (timestamp - m_beginTime) / m_duration : 2;
    double eased = p > 1 ? 1.0 : timingFunctionValue(m_timingFunction, p);
    // Within a thousandth of the end the move is finished and set to exactly 1, so it lands on the
    // target.
    if (1 - eased < 0.001) {
        m_displayLink->setPaused(true);
        eased = 1;
        m_beginTime = 0;
    }
    setContentOffset(m_beginContentOffset + m_deltaContentOffset * eased);
    // Told last, with the link already paused, so the delegate can start another move from here.
    if (eased == 1 && delegate())
        delegate()->scrollViewDidEndScrollingAnimation(*this);
}

double CustomScrollView::timingFunctionValue(const MediaTimingFunction& function, double p)
{
    double c[4][2];
    for (int i = 0; i < 4; ++i)
        function.getControlPointAtIndex(i, c[i]);
    auto bezier = [&c](double s, int axis) {
        double u = 1 - s;
        return u * u * u * c[0][axis] + 3 * u * u * s * c[1][axis] + 3 * u * s * s * c[2][axis]
            + s * s * s * c[3][axis];
    };
    auto slope = [&c](double s) {
        double u = 1 - s;
        return 3 * u * u * (c[1][0] - c[0][0]) + 6 * u * s * (c[2][0] - c[1][0]) + 3 * s * s * (c[3][0] - c[2][0]);
    };
    // Solves x(s) = p for the curve parameter, beginning at p itself, and then returns y(s). A
    // flat slope ends the search, as it would mean dividing by zero.
    double s = p;
    if (std::fabs(1 - p) > 1e-8) {
        for (int step = 0; step < 11; ++step) {
            double d = slope(s);
            if (d == 0)
                break;
            double next = s - (bezier(s, 0) - p) / d;
            bool settled = std::fabs(next - s) <= 1e-8;
            s = next;
            if (settled)
                break;
        }
    }
    return bezier(s, 1);
}
