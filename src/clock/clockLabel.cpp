#include "clockLabel.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>

clockLabel::clockLabel(const zx::Rect& frame)
    : zx::View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
    setContentMode(zx::ViewContentMode::Redraw);
}

void clockLabel::setText(std::string text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
    setNeedsDisplay();
}

void clockLabel::setFont(const zx::Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void clockLabel::setTextColor(const zx::Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void clockLabel::setTextAlignment(zx::TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void clockLabel::setNumberOfLines(int lines)
{
    m_numberOfLines = lines;
    setNeedsDisplay();
}

void clockLabel::setMinimumFontSize(double size)
{
    m_minimumFontSize = size;
    setNeedsDisplay();
}

void clockLabel::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsToWidth = adjusts;
    setNeedsDisplay();
}

void clockLabel::setOutline(double width, std::optional<zx::Color> color)
{
    m_outlineWidth = width;
    m_outlineColor = color;
    setNeedsDisplay();
}

void clockLabel::setVerticalAlignment(VerticalAlignment alignment)
{
    m_verticalAlignment = alignment;
    setNeedsDisplay();
}

void clockLabel::setOffsets(double top, double bottom)
{
    m_offsetTop = top;
    m_offsetBottom = bottom;
    setNeedsDisplay();
}

double clockLabel::fittedFontSize() const
{
    if (!m_adjustsToWidth || m_numberOfLines != 1 || m_text.empty())
        return m_font.pointSize();
    double minimum = m_minimumFontSize > 0 ? std::min(m_minimumFontSize, m_font.pointSize()) : 4;
    return zx::TextLayout::fittingFontSize(m_text, m_font, bounds().size.width, minimum);
}

void clockLabel::drawRect(const zx::Rect&)
{
    auto* context = currentContext();
    if (!context || m_text.empty())
        return;
    zx::Font font = m_font.withSize(fittedFontSize());
    zx::TextLayout layout(m_text, font);
    zx::Rect box = bounds();
    layout.setWidth(box.size.width);
    layout.setAlignment(m_alignment);
    layout.setMaxLines(m_numberOfLines);
    layout.setLineBreakMode(m_numberOfLines == 1 ? zx::LineBreakMode::Clip : zx::LineBreakMode::WordWrap);
    double height = layout.size().height;
    double top = box.origin.y + m_offsetTop;
    double bottom = box.origin.y + box.size.height + m_offsetBottom;
    double y = top + (bottom - top - height) / 2;
    if (m_verticalAlignment == VerticalAlignment::Top)
        y = top;
    else if (m_verticalAlignment == VerticalAlignment::Bottom)
        y = bottom - height;
    zx::Point origin { box.origin.x, y };
    // The outline goes around the glyphs, not into them: stroke first, fill on top.
    if (m_outlineWidth > 0 && m_outlineColor)
        layout.drawOutlined(*context, origin, *m_outlineColor, *m_outlineColor, m_outlineWidth * 2);
    layout.draw(*context, origin, m_textColor);
}
