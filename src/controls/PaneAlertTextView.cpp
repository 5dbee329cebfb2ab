/*
 * Draws wrapped text and scrolls it by moving the origin of the view's bounds, which is the one
 * place the scroll offset is kept.
 */
#include "PaneAlertTextView.h"

#include "platform/ui/Touch.h"

#include <algorithm>

using namespace zx;

PaneAlertTextView::PaneAlertTextView(bool scrolls)
    : m_scrolls(scrolls)
{
    setBackgroundColor(Color::clear());
    setUserInteractionEnabled(scrolls);
    setClipsToBounds(scrolls);
}

void PaneAlertTextView::setText(std::string text)
{
    m_text = std::move(text);
    setNeedsDisplay();
}

void PaneAlertTextView::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void PaneAlertTextView::setTextColor(const Color& color)
{
    m_color = color;
    setNeedsDisplay();
}

void PaneAlertTextView::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

double PaneAlertTextView::contentHeight() const
{
    return TextLayout::measure(m_text, m_font, bounds().width()).height;
}

void PaneAlertTextView::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx || m_text.empty())
        return;
    Rect b = bounds();
    // The area starts at 0 and not at the bounds' origin, so the text stays put while the bounds
    // slide over it.
    Rect area(b.minX(), 0, b.width(), std::max(b.height(), contentHeight()));
    TextLayout::drawInRect(*ctx, m_text, area, m_font, m_color, m_alignment);
}

void PaneAlertTextView::touchesMoved(const TouchSet& touches, const Event*)
{
    if (!m_scrolls || touches.empty())
        return;
    const auto& touch = touches.front();
    double dy = touch->locationInView(this).y - touch->previousLocationInView(this).y;
    Rect b = bounds();
    double maxOffset = std::max(0.0, contentHeight() - b.height());
    // Dragging up by 30 gives dy = -30 and raises the offset by 30. With text 300 high in a view
    // of 100 the offset stays within 0 and 200; text that fits cannot move.
    b.origin.y = std::clamp(b.origin.y - dy, 0.0, maxOffset);
    setBounds(b);
}
