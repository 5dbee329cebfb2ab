/*
 * Draws a centred row of dots and turns a tap into a step of one page. The page chosen and the dot
 * shown lit are kept apart, so that with deferral on, a tap can change the first while the second
 * waits for updateCurrentPageDisplay. Drawing and hit testing both compute the row's left edge
 * from sizeForNumberOfPages, and must go on agreeing.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>

namespace zx {

namespace {
    constexpr double dot = 7;
    constexpr double spacing = 9;
}

PageControl::PageControl(const Rect& frame)
    : Control(frame)
{
    // The dots are placed from the middle of the bounds, so a resize needs a fresh drawing.
    layer().setNeedsDisplayOnBoundsChange(true);
}

void PageControl::setNumberOfPages(int pages)
{
    m_numberOfPages = std::max(0, pages);
    // Clamps the page to the new count: on page 4 of 5, a cut to 3 pages leaves page 2.
    setCurrentPage(m_currentPage);
    refreshVisibility();
}

void PageControl::setCurrentPage(int page)
{
    // The inner max keeps the upper limit at 0 when there are no pages; -1 would make it lower
    // than the lower limit, which std::clamp doesn't allow.
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    // A page set from code lights its dot at once; deferral holds back taps alone.
    m_displayedPage = m_currentPage;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    refreshVisibility();
}

void PageControl::refreshVisibility()
{
    if (m_hidesForSinglePage)
        setHidden(m_numberOfPages <= 1);
    setNeedsDisplay();
}

void PageControl::updateCurrentPageDisplay()
{
    m_displayedPage = m_currentPage;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(std::optional<Color> color)
{
    m_pageTint = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(std::optional<Color> color)
{
    m_currentTint = color;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const
{
    // There is one gap fewer than dots: 3 pages take 3 * 7 + 2 * 9 = 39. Zero pages are split off
    // because the formula would give -9.
    return Size(pages > 0 ? pages * dot + (pages - 1) * spacing : 0, 37);
}

void PageControl::endTrackingWithTouch(const Touch* touch, const Event*)
{
    if (!touch || m_numberOfPages == 0)
        return;
    Point p = touch->locationInView(this);
    if (!bounds().contains(p))
        return;
    double width = sizeForNumberOfPages(m_numberOfPages).width;
    double left = bounds().midX() - width / 2;
    double currentX = left + m_displayedPage * (dot + spacing) + dot / 2;
    // The side is judged from the lit dot, but the step is taken from the current page, so
    // repeated taps under deferral keep advancing while the dot stands still.
    int page = p.x > currentX ? m_currentPage + 1 : m_currentPage - 1;
    if (page < 0 || page >= m_numberOfPages)
        return;
    m_currentPage = page;
    if (!m_defers)
        m_displayedPage = page;
    setNeedsDisplay();
    // Sent last, so that handlers read the new page; a tap beyond either end has returned before
    // this.
    sendActionsForControlEvents(ControlEventValueChanged);
}

void PageControl::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx || m_numberOfPages == 0)
        return;
    Rect b = bounds();
    double width = sizeForNumberOfPages(m_numberOfPages).width;
    double x = b.midX() - width / 2;
    for (int i = 0; i < m_numberOfPages; ++i) {
        ctx->setFillColor(
            i == m_displayedPage ? m_currentTint.value_or(Color::white()) : m_pageTint.value_or(Color::white(1, 0.3)));
        ctx->fillEllipse(Rect(x + i * (dot + spacing), b.midY() - dot / 2, dot, dot));
    }
}

}

namespace zx {

namespace layout {

    namespace {

        SetterTable<PageControl> pageControlSetters()
        {
            return {
                { "numberOfPages",
                    [](PageControl& v, const json& x) { return integer(x, [&](int n) { v.setNumberOfPages(n); }); } },
                { "currentPage",
                    [](PageControl& v, const json& x) { return integer(x, [&](int n) { v.setCurrentPage(n); }); } },
                { "hidesForSinglePage",
                    [](PageControl& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setHidesForSinglePage(b); });
                    } },
                { "defersCurrentPageDisplay",
                    [](PageControl& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setDefersCurrentPageDisplay(b); });
                    } },
                { "pageIndicatorTintColor",
                    [](PageControl& v, const json& x) {
                        return color(x, [&](auto c) { v.setPageIndicatorTintColor(c); });
                    } },
                { "currentPageIndicatorTintColor",
                    [](PageControl& v, const json& x) {
                        return color(x, [&](auto c) { v.setCurrentPageIndicatorTintColor(c); });
                    } },
            };
        }

    } // namespace

} // namespace layout

void PageControl::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<PageControl>(
        "PageControl", table<PageControl>(pageControlSetters()), controlAction(ControlEventValueChanged), "Control");
}

} // namespace zx
