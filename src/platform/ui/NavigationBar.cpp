#include "NavigationBar.h"

#include "NavigationItem.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

namespace zx {

namespace {

    constexpr double kSideMargin = 8;
    constexpr double kBackButtonMaxWidth = 120;
    constexpr Color kSystemTint { 0, 122.0 / 255, 1, 1 };

}

NavigationBar::NavigationBar(const Rect& frame)
    : View(frame)
{
    setAutoresizingMask(AutoresizingFlexibleWidth);
}

void NavigationBar::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    setNeedsDisplay();
}

void NavigationBar::setBarTintColor(std::optional<Color> color)
{
    m_barTintColor = color;
    setNeedsDisplay();
}

void NavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsDisplay();
    if (superview())
        superview()->setNeedsLayout();
}

void NavigationBar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    setNeedsDisplay();
}

void NavigationBar::setTitleTextColor(std::optional<Color> color)
{
    m_titleColor = color;
    setNeedsDisplay();
}

void NavigationBar::setTitleFont(const Font& font)
{
    m_titleFont = font;
    setNeedsDisplay();
}

void NavigationBar::setItems(NavigationItem* top, NavigationItem* back)
{
    m_topItem = top;
    m_backItem = back;
    itemsChanged();
}

void NavigationBar::itemsChanged()
{
    syncItemViews();
    setNeedsLayout();
    setNeedsDisplay();
}

std::string NavigationBar::backButtonTitle() const
{
    if (!m_backItem || !m_topItem || m_topItem->hidesBackButton() || m_topItem->leftItemView())
        return {};
    if (!m_backItem->backButtonTitle().empty())
        return m_backItem->backButtonTitle();
    return m_backItem->title().empty() ? "Back" : m_backItem->title();
}

Rect NavigationBar::backButtonRect() const
{
    std::string title = backButtonTitle();
    if (title.empty())
        return {};
    double width = TextLayout::measure("‹ " + title, Font::systemFont(17)).width;
    width = std::min(width, kBackButtonMaxWidth) + kSideMargin * 2;
    return Rect(0, 0, width, bounds().height());
}

Color NavigationBar::effectiveTint() const
{
    if (m_tintColor)
        return *m_tintColor;
    return m_barStyle != BarStyle::Default ? Color::white() : kSystemTint;
}

Color NavigationBar::effectiveBarColor() const
{
    Color base
        = m_barTintColor.value_or(m_barStyle != BarStyle::Default ? Color::white(0.1, 1) : Color::white(0.97, 1));
    if (m_translucent)
        base.a *= 0.92;
    return base;
}

Color NavigationBar::effectiveTitleColor() const
{
    if (m_titleColor)
        return *m_titleColor;
    return m_barStyle != BarStyle::Default ? Color::white() : Color::black();
}

void NavigationBar::syncItemViews()
{
    for (auto& view : m_itemViews) {
        if (view->superview() == this)
            view->removeFromSuperview();
    }
    m_itemViews.clear();
    if (!m_topItem)
        return;
    for (const auto& view : { m_topItem->titleView(), m_topItem->leftItemView(), m_topItem->rightItemView() }) {
        if (!view)
            continue;
        addSubview(view);
        m_itemViews.push_back(view);
    }
}

void NavigationBar::layoutSubviews()
{
    if (!m_topItem)
        return;
    Rect b = bounds();
    auto centreVertically = [&](View& view, double x) {
        Rect f = view.frame();
        f.origin = Point(x, (b.height() - f.height()) / 2);
        view.setFrame(f);
    };
    if (auto& left = m_topItem->leftItemView())
        centreVertically(*left, kSideMargin);
    if (auto& right = m_topItem->rightItemView())
        centreVertically(*right, b.width() - kSideMargin - right->frame().width());
    if (auto& title = m_topItem->titleView())
        centreVertically(*title, (b.width() - title->frame().width()) / 2);
}

void NavigationBar::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    Rect b = bounds();
    ctx->fillRect(b, effectiveBarColor());
    ctx->fillRect(Rect(0, b.height() - 0.5, b.width(), 0.5), Color::white(0, 0.3));
    if (!m_topItem)
        return;

    std::string back = backButtonTitle();
    double leftEdge = kSideMargin;
    if (!back.empty()) {
        TextLayout layout("‹ " + back, Font::systemFont(17));
        layout.setWidth(kBackButtonMaxWidth);
        layout.setMaxLines(1);
        layout.setLineBreakMode(LineBreakMode::TruncateTail);
        Color tint = effectiveTint();
        if (m_backPressed)
            tint.a *= 0.4;
        layout.draw(*ctx, Point(kSideMargin, (b.height() - layout.size().height) / 2), tint);
        leftEdge = backButtonRect().maxX();
    }
    if (m_topItem->titleView() || m_topItem->title().empty())
        return;
    // The title centres on the bar, kept clear of the back button and the item views.
    double rightEdge = b.width() - kSideMargin;
    if (auto& right = m_topItem->rightItemView())
        rightEdge = right->frame().minX() - kSideMargin;
    if (auto& left = m_topItem->leftItemView())
        leftEdge = left->frame().maxX() + kSideMargin;
    double room = std::max(0.0, 2 * std::min(b.width() / 2 - leftEdge, rightEdge - b.width() / 2));
    TextLayout title(m_topItem->title(), m_titleFont);
    title.setWidth(room);
    title.setMaxLines(1);
    title.setLineBreakMode(LineBreakMode::TruncateTail);
    title.setAlignment(TextAlignment::Center);
    Size size = title.size();
    title.draw(*ctx, Point((b.width() - room) / 2, (b.height() - size.height) / 2), effectiveTitleColor());
}

void NavigationBar::touchesBegan(const TouchSet& touches, const Event*)
{
    Point p = touches.front()->locationInView(this);
    m_backPressed = backButtonRect().contains(p);
    setNeedsDisplay();
}

void NavigationBar::touchesEnded(const TouchSet& touches, const Event*)
{
    Point p = touches.front()->locationInView(this);
    bool tapped = m_backPressed && backButtonRect().contains(p);
    m_backPressed = false;
    setNeedsDisplay();
    if (tapped && m_onBack)
        m_onBack();
}

void NavigationBar::touchesCancelled(const TouchSet&, const Event*)
{
    m_backPressed = false;
    setNeedsDisplay();
}

}
