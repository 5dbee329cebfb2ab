#include "platform/ui/Toolbar.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>

namespace zx {

namespace {
    constexpr double edge = 8;
    constexpr double gap = 8;
}

Toolbar::Toolbar(const Rect& frame)
    : View(frame.isEmpty() ? Rect(frame.origin, Size(320, 44)) : frame)
{
    layer().setNeedsDisplayOnBoundsChange(true);
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated)
{
    for (auto& view : m_itemViews)
        if (view)
            view->removeFromSuperview();
    m_items = std::move(items);
    m_itemViews.clear();
    for (auto& item : m_items) {
        item->setInheritedTintColor(m_tintColor);
        auto view = item->view();
        m_itemViews.push_back(view);
        if (view) {
            if (animated) {
                View::performWithoutAnimation([&] { view->setAlpha(0); });
                View::animateWithDuration(0.25, [view] { view->setAlpha(1); });
            }
            addSubview(view);
        }
    }
    setNeedsLayout();
}

void Toolbar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    setNeedsDisplay();
}

void Toolbar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsDisplay();
}

void Toolbar::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    for (auto& item : m_items)
        item->setInheritedTintColor(color);
}

void Toolbar::setBarTintColor(std::optional<Color> color)
{
    m_barTintColor = color;
    setNeedsDisplay();
}

void Toolbar::setBackgroundImage(ImagePtr image)
{
    m_backgroundImage = std::move(image);
    setNeedsDisplay();
}

Rect Toolbar::frameForItem(const BarButtonItem& item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == &item && m_itemViews[i])
            return m_itemViews[i]->frame();
    return {};
}

void Toolbar::layoutSubviews()
{
    Rect b = bounds();
    double fixed = 0;
    int flexible = 0;
    std::vector<double> widths;
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto& item = m_items[i];
        double w = 0;
        if (item->isFlexibleSpace())
            ++flexible;
        else if (item->isSpace())
            w = item->width();
        else if (m_itemViews[i])
            w = item->width() > 0 ? item->width() : m_itemViews[i]->frame().width();
        widths.push_back(w);
        fixed += w;
    }
    double gaps = m_items.empty() ? 0 : gap * double(m_items.size() - 1);
    double spare = std::max(0.0, b.width() - 2 * edge - fixed - gaps);
    double flex = flexible ? spare / flexible : 0;
    double x = edge;
    for (size_t i = 0; i < m_items.size(); ++i) {
        double w = m_items[i]->isFlexibleSpace() ? flex : widths[i];
        if (auto& view = m_itemViews[i]) {
            double h = std::min(b.height(), view->frame().height());
            view->setFrame(Rect(x, (b.height() - h) / 2, w, h));
        }
        x += w + gap;
    }
}

void Toolbar::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect b = bounds();
    if (m_backgroundImage) {
        ctx->drawImage(*m_backgroundImage, b);
        return;
    }
    bool dark = m_barStyle != BarStyle::Default;
    Color bar = m_barTintColor.value_or(dark ? Color::fromHex(0x1c1c1c) : Color::fromHex(0xf7f7f7));
    if (m_translucent)
        bar = bar.withAlpha(0.94);
    ctx->fillRect(b, bar);
    ctx->fillRect(Rect(0, 0, b.width(), 0.5), dark ? Color::black() : Color::fromHex(0xb2b2b2));
}

}
