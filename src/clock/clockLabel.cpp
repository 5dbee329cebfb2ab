/*
 * Places a label's text vertically within its bounds and can draw it with an outline. The setters
 * store their value and ask for a redraw; drawTextInRect then takes the place from alignedTextRect
 * and leaves the drawing to the base label, directly or through OutlineLabel.
 */
#include "clock/clockLabel.h"

#include "controls/OutlineLabel.h"

clockLabel::clockLabel(const zx::Rect& frame)
    : zx::Label(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
    setTextAlignment(zx::TextAlignment::Center);
}

void clockLabel::setVerticalAlignment(VerticalAlignment alignment)
{
    m_verticalAlignment = alignment;
    setNeedsDisplay();
}

void clockLabel::setOffsetTop(double offset)
{
    m_offsetTop = offset;
    setNeedsDisplay();
}

void clockLabel::setOffsetBottom(double offset)
{
    m_offsetBottom = offset;
    setNeedsDisplay();
}

void clockLabel::setOutlineSize(float size)
{
    m_outlineSize = size;
    setNeedsDisplay();
}

void clockLabel::setOutlineColor(std::optional<zx::Color> color)
{
    m_outlineColor = color;
    setNeedsDisplay();
}

zx::Rect clockLabel::alignedTextRect() const
{
    zx::Rect box = bounds();
    double top = box.y() + m_offsetTop;
    // Both offsets count downwards, so a negative bottom offset moves the lower edge up. Bounds 40
    // high with offsets 4 and -6 leave 4 to 34; text 12 high then starts at 4, 13 or 22 for top,
    // middle or bottom.
    double bottom = box.y() + box.height() + m_offsetBottom;
    zx::Rect inner(box.x(), top, box.width(), std::max(0.0, bottom - top));
    double height = textRectForBounds(inner, numberOfLines()).height();
    double y = top + (inner.height() - height) / 2;
    if (m_verticalAlignment == VerticalAlignment::Top)
        y = top;
    else if (m_verticalAlignment == VerticalAlignment::Bottom)
        y = bottom - height;
    return { box.x(), y, box.width(), height };
}

void clockLabel::drawTextInRect(const zx::Rect&)
{
    zx::Rect text = alignedTextRect();
    if (!m_outlineColor || m_outlineSize <= 0) {
        zx::Label::drawTextInRect(text);
        return;
    }
    // The callback names the base class's method explicitly; a virtual call would enter this
    // override again without end.
    OutlineLabel::drawOutlined(
        *this, text, m_outlineSize, *m_outlineColor, [this](const zx::Rect& r) { zx::Label::drawTextInRect(r); });
}

void clockLabel::showText(zx::Label& label, std::string text)
{
    if (label.text() != text)
        label.setText(std::move(text));
}
