/*
 * Draws a label's text at the top, middle or bottom of its bounds, over a filled box or with an
 * outline. textRectForBounds computes the place and drawTextInRect uses it at each drawing,
 * choosing between box and outline by the outline size. The two text setters style part of the
 * text through an attributed string and fall back to plain text when they find nothing to style.
 */
#include "controls/VerticallyAlignedLabel.h"

#include "controls/OutlineLabel.h"

#include "platform/gfx/GraphicsContext.h"

using namespace zx;

namespace {

const Color kDefaultShade { 0, 0, 0, 0.4 };

}

VerticallyAlignedLabel::VerticallyAlignedLabel(const Rect& frame)
    : Label(frame)
{ }

void VerticallyAlignedLabel::setVerticalAlignment(std::int32_t alignment)
{
    m_verticalAlignment = alignment;
    setNeedsDisplay();
}

Rect VerticallyAlignedLabel::textRectForBounds(const Rect& bounds, int numberOfLines) const
{
    // The base class gives the size and x of the text; only y is replaced. In bounds 100 high,
    // text 20 high lies at y 0, 40 or 80 for top, middle and bottom. A positive offset moves top
    // or bottom text down, and the middle ignores both offsets.
    Rect r = Label::textRectForBounds(bounds, numberOfLines);
    double y;
    switch (m_verticalAlignment) {
    case Bottom:
        y = bounds.y() + bounds.height() - r.height() + m_OffsetBottom;
        break;
    case Top:
        y = bounds.y() + m_OffsetTop;
        break;
    default:
        y = bounds.y() + (bounds.height() - r.height()) * 0.5;
        break;
    }
    return Rect(r.x(), y, r.width(), r.height());
}

void VerticallyAlignedLabel::drawTextInRect(const Rect&)
{
    // The rectangle passed in is ignored; the place is computed anew from the full bounds.
    Rect r = textRectForBounds(bounds(), numberOfLines());
    if (m_outlineSize == 0) {
        drawBack(r);
        Label::drawTextInRect(r);
        return;
    }
    // An outlined text gets no box. The callback calls the base class's drawing, since this
    // class's own would start the outline again.
    OutlineLabel::drawOutlined(*this, r, m_outlineSize, m_outlineColor.value_or(kDefaultShade),
        [this](const Rect& rect) { Label::drawTextInRect(rect); });
}

void VerticallyAlignedLabel::drawBack(const Rect& rect)
{
    if (!m_IsDrawBack)
        return;
    if (auto* ctx = currentContext())
        ctx->fillRect(rect, m_backColor.value_or(kDefaultShade));
}

void VerticallyAlignedLabel::setTextHighlightBrackets(
    const std::optional<std::string>& text, const std::optional<Color>& highlightColor, bool bold)
{
    if (!text || !highlightColor) {
        setText({});
        return;
    }
    size_t open = text->find('(');
    size_t close = text->find(')');
    if (open == std::string::npos || close == std::string::npos) {
        setText(*text);
        return;
    }
    AttributedString attributed(*text);
    // In "High (2.1 m)" the brackets are at 5 and 11, so 5 characters from 6 are coloured and the
    // brackets keep their look. With ")" before "(" nothing is highlighted.
    if (close > open) {
        AttributedString::Attributes highlight;
        highlight.color = *highlightColor;
        if (bold)
            highlight.font = Font::boldSystemFont(font().pointSize());
        attributed.setAttributes(open + 1, close - open - 1, highlight);
    }
    setAttributedText(std::move(attributed));
}

void VerticallyAlignedLabel::setTextTwoFonts(
    const std::optional<std::string>& text, const std::optional<std::string>& smallString, double smallSize)
{
    if (!text || !smallString) {
        setText({});
        return;
    }
    size_t at = text->find(*smallString);
    if (at == std::string::npos) {
        setText(*text);
        return;
    }
    // The whole text first gets the label's font, so that the part outside the small string keeps
    // it.
    AttributedString::Attributes whole;
    whole.font = font();
    AttributedString attributed(*text, whole);
    AttributedString::Attributes small;
    small.font = Font::systemFont(smallSize);
    // For "12:30 PM" with "PM" this covers 2 characters from position 6.
    attributed.setAttributes(at, smallString->size(), small);
    setAttributedText(std::move(attributed));
}
