#include "tide/UIChartTooltipView.h"

#include "settings/cfgService.h"

#include "platform/gfx/TextLayout.h"

#include <algorithm>

UIChartTooltipView::UIChartTooltipView(bool lowerPart)
    : zx::View(zx::Rect(0, 0, cfgService::scaleX(50), cfgService::scaleX(40)))
{
    setBackgroundColor(zx::Color::white());
    layer().setCornerRadius(5);

    // The lower part keeps a fixed small face: its two lines must fit half the box.
    double fontSize = lowerPart ? (cfgService::isIPad() ? 14 : 12) : cfgService::scaleX(12);
    m_fontSize = fontSize;
    m_textLabel = zx::Label::create();
    m_textLabel->setFont(zx::Font("Arial-BoldMT", fontSize));
    m_textLabel->setBackgroundColor(zx::Color::clear());
    m_textLabel->setTextColor(zx::Color::black());
    m_textLabel->setAdjustsFontSizeToFitWidth(true);
    m_textLabel->setNumberOfLines(2);
    m_textLabel->setTextAlignment(zx::TextAlignment::Center);
    addSubview(m_textLabel);

    if (lowerPart)
        return;
    m_bottomView = create(true);
    m_bottomView->textLabel().setTextColor(zx::Color::white());
    m_bottomView->setBackgroundColor(zx::Color::black());
    addSubview(m_bottomView);
    setNeedsLayout();
}

UIChartTooltipView::~UIChartTooltipView()
{
    m_textLabel->removeFromSuperview();
    if (m_bottomView)
        m_bottomView->removeFromSuperview();
}

void UIChartTooltipView::setText(const std::string& text)
{
    m_textLabel->setText(text);
    setNeedsLayout();
}

void UIChartTooltipView::fitText()
{
    // The label shrinks its face until both lines fit its width and height;
    // our labels shrink single lines only.
    const std::string& text = m_textLabel->text();
    zx::Rect area = m_textLabel->bounds();
    if (text.empty() || area.width() <= 0)
        return;
    zx::Font font(m_textLabel->font().name(), m_fontSize);
    for (double size = m_fontSize; size >= kSmallestFontSize; size -= 0.5) {
        font = zx::Font(m_textLabel->font().name(), size);
        zx::Size need = zx::TextLayout::measure(text, font);
        int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
        if (need.width <= area.width() && (lines == 1 || need.height <= area.height() + 1))
            break;
    }
    m_textLabel->setFont(font);
}

void UIChartTooltipView::setBottomText(const std::string& text)
{
    if (!m_bottomView)
        return;
    m_bottomView->setText(text);
}

void UIChartTooltipView::setTooltipColor(const zx::Color& color)
{
    setBackgroundColor(color);
    setNeedsDisplay();
}

void UIChartTooltipView::layoutSubviews()
{
    zx::View::layoutSubviews();
    // Both parts lay out by the box's own size: the lower part's label is as
    // wide as the whole box (2 points wider than the lower part) and takes the
    // upper half of the box's height, nearly all of the lower part.
    double w = cfgService::scaleX(50);
    double h = cfgService::scaleX(40);
    m_textLabel->setFrame(zx::Rect(0, 0, w, h / 2));
    fitText();
    if (m_bottomView)
        m_bottomView->setFrame(zx::Rect(0, h / 2 - 4, w, h / 2 + 3).insetBy(1, 1));
}
