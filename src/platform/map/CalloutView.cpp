/*
 * Draws a speech bubble with a title, an optional subtitle and optional accessory views, its
 * pointer tip resting on an anchor point. setContent() fills it but leaves the frame as it is, so
 * placeAt() has to follow to fit the size to the new content. placeAt() also stores the pointer's
 * position in m_arrowX, which drawRect() uses. The body takes the top kBodyHeight of the view and
 * the pointer the strip below.
 */
#include "platform/map/CalloutView.h"

#include <platform/gfx/GraphicsContext.h>
#include <platform/gfx/Path.h>
#include <platform/gfx/TextLayout.h>

#include <algorithm>

namespace zx {

namespace {

    const Font kTitleFont = Font::boldSystemFont(16);
    const Font kSubtitleFont = Font::systemFont(12);
    constexpr Color kBubbleColor = Color(1, 1, 1, 0.97);
    constexpr Color kBorderColor = Color(0, 0, 0, 0.18);
    constexpr Color kSubtitleColor = Color(0.35, 0.35, 0.38, 1);

    double accessoryWidth(const std::shared_ptr<View>& view)
    {
        return view ? view->frame().width() + CalloutView::kPadding : 0;
    }

} // namespace

CalloutView::CalloutView()
    : View(Rect(0, 0, kMinimumWidth, kBodyHeight + kArrowHeight))
    , m_title(Label::create())
    , m_subtitle(Label::create())
{
    setBackgroundColor(Color::clear());
    setOpaque(false);
    m_title->setFont(kTitleFont);
    m_title->setTextColor(Color::black());
    m_title->setBackgroundColor(Color::clear());
    m_subtitle->setFont(kSubtitleFont);
    m_subtitle->setTextColor(kSubtitleColor);
    m_subtitle->setBackgroundColor(Color::clear());
    addSubview(m_title);
    addSubview(m_subtitle);
}

void CalloutView::setContent(
    const std::string& title, const std::string& subtitle, std::shared_ptr<View> left, std::shared_ptr<View> right)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_subtitle->setHidden(subtitle.empty());
    for (auto* old : { &m_left, &m_right }) {
        // An accessory that has since been moved to another parent is left there.
        if (*old && (*old)->superview() == this)
            (*old)->removeFromSuperview();
    }
    m_left = std::move(left);
    m_right = std::move(right);
    if (m_left)
        addSubview(m_left);
    if (m_right)
        addSubview(m_right);
    setNeedsLayout();
    setNeedsDisplay();
}

double CalloutView::textWidth() const
{
    double title = TextLayout::measure(m_title->text(), m_title->font()).width;
    double subtitle
        = m_subtitle->text().empty() ? 0 : TextLayout::measure(m_subtitle->text(), m_subtitle->font()).width;
    // Rounded up, so a text 100.2 wide gets 101 and is not cut short.
    return std::ceil(std::max(title, subtitle));
}

Size CalloutView::sizeThatFits(Size size) const
{
    // Text 120 wide with a left accessory 30 wide gives 150 plus three paddings: two at the edges
    // and one between them. layoutSubviews() uses the same sums and leaves the title 120.
    double width = kPadding * 2 + accessoryWidth(m_left) + accessoryWidth(m_right) + textWidth();
    width = std::max(width, kMinimumWidth);
    // A width of 0 or less means no limit, and a limit below kMinimumWidth is raised to it.
    if (size.width > 0)
        width = std::min(width, std::max(size.width, kMinimumWidth));
    return { width, kBodyHeight + kArrowHeight };
}

void CalloutView::placeAt(Point anchor, const Rect& limits)
{
    Size size = sizeThatFits({ limits.width() - 2 * kPadding, 0 });
    double x = anchor.x - size.width / 2;
    // Kept inside the limits where it can be, while the pointer stays on the anchor.
    x = std::clamp(
        x, limits.minX() + kPadding, std::max(limits.minX() + kPadding, limits.maxX() - kPadding - size.width));
    // The pointer must keep clear of the rounded corners, so its centre stays between these two
    // distances from the left edge.
    double lowest = kCornerRadius + kArrowHalfWidth;
    double highest = std::max(lowest, size.width - kCornerRadius - kArrowHalfWidth);
    // The pointer matters more than the limits. For an anchor at limits.minX() the clamp above
    // gives x = anchor.x + kPadding, which puts the pointer outside the bubble; x then becomes
    // anchor.x - lowest and the bubble crosses the limit.
    if (anchor.x - x < lowest || anchor.x - x > highest)
        x = anchor.x - std::clamp(anchor.x - x, lowest, highest);
    m_arrowX = anchor.x - x;
    setFrame(Rect(x, anchor.y - size.height, size.width, size.height));
    setNeedsDisplay();
    setNeedsLayout();
}

void CalloutView::layoutSubviews()
{
    View::layoutSubviews();
    double left = kPadding;
    double right = bounds().width() - kPadding;
    // Half the body, not half the bounds, since the pointer's strip must not shift the content
    // down.
    double middle = kBodyHeight / 2;
    if (m_left) {
        Rect frame = m_left->frame();
        m_left->setFrame(Rect(left, middle - frame.height() / 2, frame.width(), frame.height()));
        left += frame.width() + kPadding;
    }
    if (m_right) {
        Rect frame = m_right->frame();
        m_right->setFrame(Rect(right - frame.width(), middle - frame.height() / 2, frame.width(), frame.height()));
        right -= frame.width() + kPadding;
    }
    double width = std::max(0.0, right - left);
    if (m_subtitle->text().empty()) {
        m_title->setFrame(Rect(left, middle - 11, width, 22));
        return;
    }
    // The two lines span middle - 19 to middle + 2 and middle + 2 to middle + 18, so they touch
    // without overlapping.
    m_title->setFrame(Rect(left, middle - 19, width, 21));
    m_subtitle->setFrame(Rect(left, middle + 2, width, 16));
}

void CalloutView::drawRect(const Rect&)
{
    GraphicsContext* context = currentContext();
    if (!context)
        return;
    double w = bounds().width();
    double h = kBodyHeight - 1;
    double r = kCornerRadius;
    // Limited again because the width may have changed since placeAt() set m_arrowX.
    double arrow = std::clamp(m_arrowX, r + kArrowHalfWidth, std::max(r + kArrowHalfWidth, w - r - kArrowHalfWidth));
    // One outline for body and pointer, so the border runs round both.
    Path bubble;
    // The half-unit inset keeps the border, 1 wide and centred on the path, within the view's top
    // and sides.
    bubble.moveTo({ r + 0.5, 0.5 });
    bubble.arcTo({ w - 0.5, 0.5 }, { w - 0.5, h }, r);
    bubble.arcTo({ w - 0.5, h }, { 0.5, h }, r);
    bubble.lineTo({ arrow + kArrowHalfWidth, h });
    bubble.lineTo({ arrow, bounds().height() - 0.5 });
    bubble.lineTo({ arrow - kArrowHalfWidth, h });
    bubble.arcTo({ 0.5, h }, { 0.5, 0.5 }, r);
    bubble.arcTo({ 0.5, 0.5 }, { w - 0.5, 0.5 }, r);
    bubble.close();
    context->save();
    context->setShadow({ 0, 1 }, 3, Color(0, 0, 0, 0.3));
    context->setFillColor(kBubbleColor);
    context->fillPath(bubble);
    // Ends the shadow before the border is stroked, so only the fill casts one.
    context->restore();
    context->setStrokeColor(kBorderColor);
    context->setLineWidth(1);
    context->strokePath(bubble);
}

} // namespace zx
