/*
 * Declares a tab bar that owns its tabs and arrow, and the delegate through which it reports
 * touches. The bar never selects a tab by itself: the delegate gets an index into tabs() and
 * answers by calling setSelectedTab. Tabs get their frames at the next layout after setTabs, not
 * in the call itself.
 */
#pragma once

#include "controls/UISimpleTab.h"

#include "platform/ui/ImageView.h"
#include "platform/views/View.h"

#include <memory>
#include <vector>

class UISimpleTabBar;

class UISimpleTabBarDelegate {
public:
    virtual ~UISimpleTabBarDelegate() = default;
    // Called on touch down, also for the tab that is already selected.
    virtual void tabBarDidSelectTabAtIndex(UISimpleTabBar& tabBar, int index) = 0;
};

// A drawn bar of icon tabs, 2 points apart, with an arrow rising above the
// selected tab. A touch on a tab only tells the delegate, which selects the
// tab with setSelectedTab.
class UISimpleTabBar : public zx::View {
public:
    static constexpr double kArrowSeconds = 0.2;

    explicit UISimpleTabBar(const zx::Rect& frame = {});
    static std::shared_ptr<UISimpleTabBar> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UISimpleTabBar>(frame);
    }

    const std::vector<std::shared_ptr<UISimpleTab>>& tabs() const { return m_tabs; }
    void setTabs(std::vector<std::shared_ptr<UISimpleTab>> tabs);
    UISimpleTab* selectedTab() const { return m_selectedTab; }
    void setSelectedTab(UISimpleTab* tab, bool animated);
    void setSelectedTab(UISimpleTab* tab) { setSelectedTab(tab, true); }
    UISimpleTabBarDelegate* delegate() const { return m_delegate; }
    void setDelegate(UISimpleTabBarDelegate* delegate) { m_delegate = delegate; }
    const zx::ImagePtr& backgroundImage() const { return m_backgroundImage; }
    zx::ImageView* arrow() const { return m_arrow.get(); }

    void tabSelected(UISimpleTab* tab);
    void positionArrowAnimated(bool animated);

    void setFrame(const zx::Rect& frame) override;

protected:
    void layoutSubviews() override;
    void drawRect(const zx::Rect& rect) override;

private:
    std::vector<std::shared_ptr<UISimpleTab>> m_tabs;
    // Not owned; setTabs clears it when the new list lacks the tab.
    UISimpleTab* m_selectedTab { nullptr };
    zx::ImagePtr m_backgroundImage;
    std::shared_ptr<zx::ImageView> m_arrow;
    // Not owned: it must outlive the bar or be reset with setDelegate. While it is null, touches
    // are dropped.
    UISimpleTabBarDelegate* m_delegate { nullptr };
};
