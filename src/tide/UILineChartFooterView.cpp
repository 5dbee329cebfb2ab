/*
 * Computes and draws an hour ruler from the section count, the first hour and a map of date texts.
 * ticks() and labels() produce plain geometry, layoutOf() turns a label into styled text, and
 * drawRect() paints both. inkOf() measures through the same layoutOf(), so its result matches what
 * is painted. Changing the section count or separator colour requests a redraw; changing the time
 * mode, marks, first hour or date texts does not, so set those before a call that does.
 */
#include "tide/UILineChartFooterView.h"

#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"

#include "platform/base/Format.h"
#include "platform/gfx/AttributedString.h"
#include "platform/gfx/GraphicsContext.h"

#include <algorithm>

namespace {

// The two line heights apply only to the left- and right-aligned dates at the ruler's ends.
struct FooterFonts {
    zx::Font small; // A: the month, the hour's suffix's neighbour
    zx::Font large; // B: the day, the hour number
    zx::Font light; // C: the AM/PM suffix
    double minimumLineHeight;
    double maximumLineHeight;
};

FooterFonts footerFonts()
{
    bool pad = cfgService::isIPad();
    return { zx::Font("HelveticaNeue-Medium", pad ? 12 : 7), zx::Font("HelveticaNeue-CondensedBold", pad ? 14 : 10),
        zx::Font("HelveticaNeue-Light", pad ? 10 : 6), pad ? 10.0 : 8.0, pad ? 10.0 : 9.0 };
}

}

UILineChartFooterView::UILineChartFooterView(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
    m_topSeparatorView = zx::View::create();
    m_topSeparatorView->setBackgroundColor(m_footerSeparatorColor);
    addSubview(m_topSeparatorView);
}

UILineChartFooterView::~UILineChartFooterView()
{
    m_topSeparatorView->removeFromSuperview();
}

// The colour goes to the separator subview; the ticks are stroked in defaultSeparatorColor().
void UILineChartFooterView::setFooterSeparatorColor(const zx::Color& color)
{
    m_footerSeparatorColor = color;
    m_topSeparatorView->setBackgroundColor(color);
    setNeedsDisplay();
}

void UILineChartFooterView::setSectionCount(int32_t count)
{
    m_sectionCount = count;
    setNeedsDisplay();
}

// A missing index yields an empty text, which labels() still records and drawRect() skips.
std::string UILineChartFooterView::getLabelForIndex(int32_t index) const
{
    auto it = m_mapLabelToIndex_.find(index);
    return it == m_mapLabelToIndex_.end() ? std::string() : it->second;
}

void UILineChartFooterView::layoutSubviews()
{
    zx::View::layoutSubviews();
    zx::Rect b = bounds();
    // The strip is 0.3 high, and the ticks in drawRect() begin at that same height, directly below
    // it.
    m_topSeparatorView->setFrame(zx::Rect(b.minX(), b.minY(), b.width(), 0.3));
}

// One section is one hour: 576 points over 48 sections give 12. The zero returned without sections
// is what makes ticks() and labels() come back empty.
double UILineChartFooterView::hourWidth() const
{
    // Without sections there are no hours to space; nothing is drawn then.
    return m_sectionCount > 0 ? bounds().width() / m_sectionCount : 0;
}

std::string UILineChartFooterView::hourText(int hour) const
{
    if (!m_blUseAMPMTime_)
        return zx::format("%d", hour);
    // Hour 12 stays 12 and takes the PM mark, while 13 becomes 1. labels() does not pass 0 here,
    // because that hour gets a date text.
    return zx::format("%d %@", hour > 12 ? hour - 12 : hour, hour < 12 ? m_am : m_pm);
}

std::vector<UILineChartFooterView::Tick> UILineChartFooterView::ticks() const
{
    std::vector<Tick> result;
    double w = hourWidth();
    if (w <= 0)
        return result;
    // The end is inclusive, since n sections have n + 1 boundaries: 48 sections give 49 ticks.
    for (int32_t i = 0; i <= m_sectionCount; ++i)
        result.push_back({ i * w + 0.15, i % 2 == 0 ? 3.9 : 1.8 });
    return result;
}

// Returns one entry per even index, even when its text is empty, so entry n belongs to index 2n.
// The height only fills the rectangles; neither wrapping nor drawing depends on it.
std::vector<UILineChartFooterView::Label> UILineChartFooterView::labels(double height) const
{
    std::vector<Label> result;
    double w = hourWidth();
    if (w <= 0)
        return result;
    int hour = m_firstHour;
    // The hour advances in the loop header so that the skipped odd indices still count. Starting
    // at 22, index 2 is hour 0 and takes a date.
    for (int32_t i = 0; i <= m_sectionCount; ++i, hour = (hour + 1) % 24) {
        if (i % 2 != 0)
            continue;
        Label label;
        label.index = i;
        auto dateLabel = [&](zx::TextAlignment alignment, double x, double width) {
            label.text = getLabelForIndex(i);
            size_t brk = label.text.find('\n');
            // For "Dec\n05" the split is 3, so the line break belongs to the second part. A text
            // without a break is written entirely in the first face.
            label.splitAt = brk == std::string::npos ? label.text.size() : brk;
            label.alignment = alignment;
            label.rect = zx::Rect(x, 3.3, width, height);
        };
        // The last date's rectangle reaches 0.8 of an hour past the ruler's
        // right edge, where the drawing is clipped.
        if (i == 0) {
            dateLabel(zx::TextAlignment::Left, 0, 1.2 * w);
        } else if (i == m_sectionCount) {
            dateLabel(zx::TextAlignment::Right, (i - 1.2) * w, 2 * w);
        } else if (hour == 0) {
            dateLabel(zx::TextAlignment::Center, (i - 1) * w, 2 * w);
        } else {
            label.text = hourText(hour);
            label.hourText = true;
            // "10 PM" splits into "10" and " PM", "2 AM" into "2 " and "AM". Texts of one or two
            // characters, such as "22", have no second part.
            label.splitAt = label.text.size() >= 3 ? 2 : label.text.size();
            label.alignment = zx::TextAlignment::Center;
            // Two hours wide and starting one hour early, the rectangle is centred on the tick:
            // index 22 at 12 points an hour spans 252 to 276.
            label.rect = zx::Rect((i - 1) * w, 3.3, 2 * w, height);
        }
        result.push_back(std::move(label));
    }
    return result;
}

std::unique_ptr<zx::TextLayout> UILineChartFooterView::layoutOf(const Label& label) const
{
    FooterFonts fonts = footerFonts();
    zx::Color textColor
        = cfgService::sharedCfgService()->getColorScheme() == eclLight ? zx::Color::black() : zx::Color::white();
    // Dates: the month small over the day large; hours: the number large, the suffix light.
    zx::AttributedString::Attributes first, rest;
    first.font = label.hourText ? fonts.large : fonts.small;
    rest.font = label.hourText ? fonts.light : fonts.large;
    first.color = rest.color = textColor;
    zx::AttributedString text(label.text, first);
    // The first style covers the whole text and is then overridden from the split onwards. A split
    // at the end leaves nothing to override.
    if (label.splitAt < label.text.size())
        text.setAttributes(label.splitAt, label.text.size() - label.splitAt, rest);
    auto layout = std::make_unique<zx::TextLayout>(text, *first.font);
    layout->setWidth(label.rect.width());
    layout->setAlignment(label.alignment);
    // Only the end dates get the tighter line heights; dates centred on a midnight keep the
    // natural ones.
    if (!label.hourText && label.alignment != zx::TextAlignment::Center)
        layout->setLineHeightRange(fonts.minimumLineHeight, fonts.maximumLineHeight);
    return layout;
}

UILineChartFooterView::Ink UILineChartFooterView::inkOf(const Label& label) const
{
    Ink ink;
    if (label.text.empty())
        return ink;
    zx::Rect glyphs = layoutOf(label)->inkBounds();
    // The ink bounds are relative to the layout, so the label's origin is added, the same point
    // drawRect() draws from.
    ink.rect = zx::Rect(label.rect.x() + glyphs.x(), label.rect.y() + glyphs.y(), glyphs.width(), glyphs.height());
    FooterFonts fonts = footerFonts();
    bool split = label.splitAt < label.text.size();
    double firstSize = (label.hourText ? fonts.large : fonts.small).pointSize();
    double restSize = (label.hourText ? fonts.light : fonts.large).pointSize();
    // Both sizes count only when both parts have characters. Off the iPad, "Dec\n05" gives min(7,
    // 10) = 7 and "10 PM" gives min(10, 6) = 6, while "22" gives 10.
    ink.smallestFontSize = split && label.splitAt > 0 ? std::min(firstSize, restSize) : (split ? restSize : firstSize);
    return ink;
}

void UILineChartFooterView::drawRect(const zx::Rect& rect)
{
    auto* context = currentContext();
    if (!context || m_sectionCount <= 0)
        return;
    zx::Color textColor
        = cfgService::sharedCfgService()->getColorScheme() == eclLight ? zx::Color::black() : zx::Color::white();

    // Saved and restored as a pair so that the stroke settings do not leak into later drawing; the
    // early return above comes before the save.
    context->save();
    context->setStrokeColor(defaultSeparatorColor());
    context->setLineWidth(0.5);
    context->setAntialias(true);
    for (const auto& tick : ticks())
        context->strokeLine(zx::Point(tick.x, 0.3), zx::Point(tick.x, tick.bottom));

    for (const auto& label : labels(rect.height())) {
        if (label.text.empty())
            continue;
        layoutOf(label)->draw(*context, label.rect.origin, textColor);
    }
    context->restore();
}
