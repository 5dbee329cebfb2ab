/*
 * Builds the mark of one high or low water from layers: a dot, an outlined box and a text layer
 * that covers the box. The constructor makes them in that order, as the text takes its frame from
 * the box once that is in place. The text layer draws its attributed string itself, and the flag
 * for high water decides both the colours and the side of the box.
 */
#include "tide/UITideValueLabel.h"

#include "tide/UINowPointView.h"

#include "settings/cfgService.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Screen.h"
#include "settings/screen/cfgScreen.h"

#include <cctype>

namespace {

// The same two blues stand behind the High and Low headings in UITideVerticalCtrl, where they are
// written out again.
constexpr zx::Color kHighWater = zx::Color::fromRGB8(39, 170, 225);
constexpr zx::Color kLowWater = zx::Color::fromRGB8(51, 62, 95);

// The whole text is searched for an "a" before any "p" is looked for. "10:30 PM" has no "a" and
// gives 6. The cast matters because tolower is undefined for negative char values.
size_t suffixStart(const std::string& text)
{
    for (char wanted : { 'a', 'p' }) {
        for (size_t i = 0; i < text.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(text[i])) == wanted)
                return i;
        }
    }
    return std::string::npos;
}

}

void UITideValueLabel::TextLayer::setString(zx::AttributedString text)
{
    m_string = std::move(text);
    // Setting the string alone draws nothing; this asks for a new drawing.
    setNeedsDisplay();
}

void UITideValueLabel::TextLayer::drawInContext(zx::GraphicsContext& context)
{
    // One line, centred on the box; a time wider than the box runs over its edges rather than wrapping.
    zx::TextLayout layout(m_string, cfgScreen::defaultFontOfSize(10, 8));
    zx::Size size = layout.size();
    zx::Rect b = bounds();
    layout.draw(context, zx::Point(b.midX() - size.width / 2, b.midY() - size.height / 2), zx::Color::white());
}

// Black text goes on the light blue of a high water, white on the dark blue of a low one, and the
// small part keeps the same colour.
zx::AttributedString UITideValueLabel::attributedText(const std::string& text, bool highLevel)
{
    zx::Color color = highLevel ? zx::Color::black() : zx::Color::white();
    zx::AttributedString::Attributes normal;
    normal.font = cfgScreen::defaultFontOfSize(10, 8);
    normal.color = color;
    zx::AttributedString string(text, normal);
    size_t start = suffixStart(text);
    if (start == std::string::npos)
        return string;
    zx::AttributedString::Attributes small;
    small.font = cfgScreen::defaultFontOfSize(5, 5);
    small.color = color;
    string.setAttributes(start, text.size() - start, small);
    return string;
}

UITideValueLabel::UITideValueLabel(const zx::Rect& frame, bool highLevel, const std::string& text)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
    zx::Color colour = highLevel ? kHighWater : kLowWater;
    zx::Rect b = bounds();
    auto dot = UINowPointView::circleFilledWithOutline(*this, colour, zx::Color::white());
    dot->setPosition(zx::Point(b.midX(), b.midY()));

    m_box = UINowPointView::rectFilledWithOutline(*this, colour, zx::Color::white());
    double y = highLevel ? b.maxY() + 4.0 : b.minY() - 5.0;
    m_box->setPosition(zx::Point(UINowPointView::valueLabelSize().width * 0.5, y));

    m_label_ = std::make_shared<TextLayer>();
    m_label_->setContentsScale(zx::Screen::mainScreen().scale());
    // Must follow the box's setPosition, or the text would take the frame from before the move.
    m_label_->setFrame(m_box->frame());
    m_label_->setString(attributedText(text, highLevel));
    layer().addSublayer(m_label_);
}
