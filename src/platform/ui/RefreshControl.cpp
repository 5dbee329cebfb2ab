/*
 * Turns a scroll view's pull into a refresh: pulling sets m_progress and m_armed, and letting go
 * while armed starts refreshing and sends value-changed. While refreshing, the top inset is larger
 * by the control's height, which endRefreshing takes back.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/views/ScrollView.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zx {

// The negative y puts the control just above the content's origin.
RefreshControl::RefreshControl()
    : Control(Rect(0, -height, 320, height))
{
    setUserInteractionEnabled(false);
}

ScrollView* RefreshControl::scrollView() const
{
    return dynamic_cast<ScrollView*>(superview());
}

void RefreshControl::setAttributedTitle(std::optional<AttributedString> title)
{
    m_title = std::move(title);
    setNeedsDisplay();
}

void RefreshControl::beginRefreshing()
{
    // A second call must not add the height to the inset again.
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_progress = 1;
    if (auto* sv = scrollView()) {
        EdgeInsets inset = sv->contentInset();
        inset.top += height;
        sv->setContentInset(inset);
    }
    setNeedsDisplay();
}

void RefreshControl::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    m_armed = false;
    m_progress = 0;
    if (auto* sv = scrollView()) {
        EdgeInsets inset = sv->contentInset();
        inset.top = std::max(0.0, inset.top - height);
        sv->setContentInset(inset);
        // With no finger dragging, an offset left above the reduced inset is scrolled back to the
        // top.
        if (!sv->isDragging() && sv->contentOffset().y < sv->minimumContentOffset().y)
            sv->setContentOffset(Point(sv->contentOffset().x, sv->minimumContentOffset().y), true);
    }
    setNeedsDisplay();
}

void RefreshControl::scrollViewDidPull(ScrollView& sv)
{
    if (m_refreshing)
        return;
    // With a top inset of 64, an offset of -94 is a pull of 30: progress 0.5, not armed. At -124
    // it arms, and moving back disarms it.
    double pulled = -(sv.contentOffset().y + sv.contentInset().top);
    m_progress = std::clamp(pulled / height, 0.0, 1.0);
    m_armed = pulled >= height;
    setNeedsDisplay();
}

void RefreshControl::scrollViewDidEndPull(ScrollView&)
{
    if (m_refreshing || !m_armed)
        return;
    // Refreshing begins before the event goes out, so a handler may call endRefreshing at once and
    // have it take effect.
    beginRefreshing();
    sendActionsForControlEvents(ControlEventValueChanged);
}

void RefreshControl::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx || m_progress <= 0)
        return;
    Rect b = bounds();
    Point c(b.midX(), b.y() + (m_title ? 20 : b.height() / 2));
    Color color = tintColor().value_or(Color::gray());
    // A pull of half the height draws six spokes, starting at the top and 30 degrees apart.
    int spokes = m_refreshing ? 12 : int(std::round(12 * m_progress));
    ctx->setStrokeColor(color);
    ctx->setLineWidth(2);
    ctx->setLineCap(LineCap::Round);
    for (int i = 0; i < spokes; ++i) {
        double a = -std::numbers::pi / 2 + i * std::numbers::pi / 6;
        ctx->strokeLine(
            Point(c.x + std::cos(a) * 5, c.y + std::sin(a) * 5), Point(c.x + std::cos(a) * 10, c.y + std::sin(a) * 10));
    }
    if (m_title) {
        TextLayout layout(*m_title, Font::systemFont(12));
        layout.setWidth(b.width());
        layout.setAlignment(TextAlignment::Center);
        layout.draw(*ctx, Point(b.x(), c.y + 16), color);
    }
}

}
