/*
 * Draws a row of page dots, centred between two insets, and turns a touch on the row into a page
 * change. Drawing and touch handling both take the dot size from getDiameterSpacer and the area
 * from getCurrentBounds, so the touched places match the drawn dots. The setters keep the current
 * page in range and ask for a redraw.
 */
#include "controls/customPageControl.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/views/Touch.h"

#include <algorithm>
#include <cmath>

using namespace zx;

customPageControl::customPageControl(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
}

int customPageControl::clampPage(int page) const
{
    // The lower bound first, so that with no pages the page becomes -1.
    return std::min(std::max(page, 0), m_numberOfPages - 1);
}

void customPageControl::setNumberOfPages(int pages)
{
    m_numberOfPages = std::max(0, pages);
    // Going from 5 pages to 3 moves page 4 to 2; going from none to some moves -1 to 0.
    m_currentPage = clampPage(m_currentPage);
    setNeedsDisplay();
}

void customPageControl::setCurrentPage(int page)
{
    m_currentPage = clampPage(page);
    setNeedsDisplay();
}

void customPageControl::setDotColorCurrentPage(const Color& color)
{
    m_dotColorCurrentPage = color;
    setNeedsDisplay();
}

void customPageControl::setDotColorOtherPage(const Color& color)
{
    m_dotColorOtherPage = color;
    setNeedsDisplay();
}

void customPageControl::setFInsetLeft(float inset)
{
    m_insetLeft = inset;
    setNeedsDisplay();
}

void customPageControl::setFInsetRight(float inset)
{
    m_insetRight = inset;
    setNeedsDisplay();
}

Rect customPageControl::getCurrentBounds() const
{
    Rect b = bounds();
    double width = b.width() - m_insetLeft - m_insetRight;
    // Insets that use up the whole width are not subtracted, so the width for the dots stays that
    // of the bounds.
    if (width <= 0)
        width = b.width();
    return Rect(m_insetLeft, b.minY(), width, b.height());
}

double customPageControl::getDotsWidth(double diameter, double spacer) const
{
    int n = m_numberOfPages;
    // With no pages this gives 0; the formula below would give a negative width.
    if (n < 1)
        return n * diameter;
    return n * diameter + (n - 1) * spacer;
}

customPageControl::DiameterSpacer customPageControl::getDiameterSpacer() const
{
    DiameterSpacer ds;
    double available = getCurrentBounds().width();
    if (getDotsWidth(ds.diameter, ds.spacer) < available)
        return ds;
    // The divisions build on each other: the first pass divides by 1 and changes nothing, the next
    // by 1.05, the third by 1.1, so after three passes the sizes are divided by 1.155. Diameter
    // and spacer shrink alike until the row is narrower than the area.
    for (double factor = 1.0; factor < 10.0; factor += 0.05) {
        ds.diameter /= factor;
        ds.spacer /= factor;
        if (ds.diameter == 0)
            ds.diameter = 7.0;
        if (ds.spacer == 0)
            ds.spacer = 7.0;
        if (getDotsWidth(ds.diameter, ds.spacer) < available)
            return ds;
    }
    return { 3.5, 3.5 };
}

void customPageControl::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx || m_numberOfPages <= 0)
        return;
    ctx->setAntialias(true);
    auto ds = getDiameterSpacer();
    Rect area = getCurrentBounds();
    double x0 = area.midX() - getDotsWidth(ds.diameter, ds.spacer) / 2;
    double y = area.midY() - ds.diameter / 2;
    for (int i = 0; i < m_numberOfPages; ++i) {
        ctx->setFillColor(i == m_currentPage ? m_dotColorCurrentPage : m_dotColorOtherPage);
        ctx->fillEllipse(Rect(x0 + i * (ds.diameter + ds.spacer), y, ds.diameter, ds.diameter));
    }
}

void customPageControl::touchesBegan(const TouchSet& touches, const Event*)
{
    if (!m_delegate || touches.empty())
        return;
    Point p = touches.front()->locationInView(this);
    auto ds = getDiameterSpacer();
    double c = ds.diameter + ds.spacer;
    int n = m_numberOfPages;
    Rect area = getCurrentBounds();
    // Each dot owns a cell of one diameter and one spacer, and the cells are centred on the area.
    // With 3 pages, diameter and spacer 7 and the middle at 50, they cover x 29 to 71; a touch at
    // 50 gives xr 21, and 21 / 14 rounds down to page 1.
    double xr = p.x + n * c / 2 - area.midX();
    double yr = p.y + c / 2 - area.midY();
    if (xr < 0 || xr > n * c || yr < 0 || yr > c)
        return;
    // A touch on the right edge gives xr / c = n, which setCurrentPage limits to the last page.
    setCurrentPage(static_cast<int>(std::floor(xr / c)));
    // Told after the page is set, so the delegate reads the new one; a touch on the current dot is
    // reported too.
    m_delegate->pageControlPageDidChange(*this);
}
