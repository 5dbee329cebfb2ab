/*
 * Lays out a row of icon tabs, reports touches on them to a delegate and keeps an arrow centred
 * over the selected tab. A touch runs tabSelected, which only passes on the index; the selection
 * changes through setSelectedTab. setTabs stores the list and asks for layout, and layoutSubviews
 * then sizes the tabs, adds them as subviews and places the arrow.
 */
#include "controls/UISimpleTabBar.h"

#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <cmath>

using namespace zx;

UISimpleTabBar::UISimpleTabBar(const Rect& frame)
    : View(frame)
{
    m_backgroundImage = cfgScreen::imageNamedForDevice(std::string("tab-bar-background"));
    m_arrow = ImageView::create(cfgScreen::imageNamedForDevice(std::string("tab-arrow")));
    Size arrowSize = m_arrow->image() ? m_arrow->image()->size() : Size();
    // The arrow's bottom edge lies at y 2, so an arrow 10 points high starts at y -8.
    m_arrow->setFrame(Rect(0, 2 - arrowSize.height, arrowSize.width, arrowSize.height));
    addSubview(m_arrow);
    setUserInteractionEnabled(true);
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight | AutoresizingFlexibleTopMargin);
}

void UISimpleTabBar::setTabs(std::vector<std::shared_ptr<UISimpleTab>> tabs)
{
    if (tabs == m_tabs)
        return;
    for (auto& tab : m_tabs)
        tab->removeFromSuperview();
    // The pointer does not own its tab, so it is dropped before the old list, perhaps the tab's
    // last owner, is replaced.
    if (m_selectedTab && std::none_of(tabs.begin(), tabs.end(), [this](auto& t) { return t.get() == m_selectedTab; }))
        m_selectedTab = nullptr;
    m_tabs = std::move(tabs);
    for (auto& tab : m_tabs) {
        tab->setUserInteractionEnabled(true);
        // A tab kept from the old list still carries this bar's handler and would report one touch
        // twice.
        tab->removeTarget(this);
        UISimpleTab* raw = tab.get();
        tab->addTarget(
            this, [this, raw](Control&, ControlEvents) { tabSelected(raw); }, ControlEventTouchDown);
    }
    setNeedsLayout();
}

void UISimpleTabBar::tabSelected(UISimpleTab* tab)
{
    auto it = std::find_if(m_tabs.begin(), m_tabs.end(), [tab](auto& t) { return t.get() == tab; });
    if (it == m_tabs.end() || !m_delegate)
        return;
    m_delegate->tabBarDidSelectTabAtIndex(*this, int(it - m_tabs.begin()));
}

// Selecting the same tab again leaves the tab states alone but still places the arrow. With
// nullptr the arrow stays where it is.
void UISimpleTabBar::setSelectedTab(UISimpleTab* tab, bool animated)
{
    if (tab != m_selectedTab) {
        m_selectedTab = tab;
        for (auto& each : m_tabs)
            each->setSelected(each.get() == tab);
    }
    positionArrowAnimated(animated);
}

void UISimpleTabBar::positionArrowAnimated(bool animated)
{
    if (!m_selectedTab)
        return;
    Rect tab = m_selectedTab->frame();
    Rect arrow = m_arrow->frame();
    Rect placed(tab.minX() + tab.width() / 2 - arrow.width() / 2, arrow.minY(), arrow.width(), arrow.height());
    if (animated)
        View::animateWithDuration(kArrowSeconds, [this, placed] { m_arrow->setFrame(placed); });
    else
        m_arrow->setFrame(placed);
}

void UISimpleTabBar::setFrame(const Rect& frame)
{
    View::setFrame(frame);
    setNeedsDisplay();
}

void UISimpleTabBar::layoutSubviews()
{
    View::layoutSubviews();
    if (m_tabs.empty())
        return;
    Rect b = bounds();
    double n = double(m_tabs.size());
    // n tabs need n + 1 gaps of 2 points: 320 wide with 3 tabs gives (320 - 8) / 3 = 104.
    double w = (b.width() - 2 * (n + 1)) / n;
    for (size_t k = 0; k < m_tabs.size(); ++k) {
        auto& tab = m_tabs[k];
        // Each position is rounded down from the exact value, so rounding errors do not add up:
        // 300 wide with 3 tabs gives x 2, 101 and 200.
        tab->setFrame(Rect(std::floor(b.minX() + 2 + double(k) * (w + 2)), b.minY(), std::floor(w), b.height()));
        if (tab->superview() != this)
            addSubview(tab);
    }
    // Not animated, so that the arrow keeps to its tab while the bar is resized.
    positionArrowAnimated(false);
}

void UISimpleTabBar::drawRect(const Rect& rect)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    if (m_backgroundImage)
        ctx->drawImage(*m_backgroundImage, rect);
    Rect b = bounds();
    ctx->fillRect(Rect(0, b.height() / 2, b.width(), b.height() / 2), Color::black());
}
