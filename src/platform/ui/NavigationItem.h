#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zx {

class BarButtonItem;
class View;

// What a navigation bar shows while a controller is on top: its title (or a
// title view), the items at either end and the back button's text.
// Item views are shown by the bar as they are; in their place the bar shows
// the bar button items (their custom views, or buttons made for them), the
// first of each list nearest the bar's edge.
class NavigationItem {
public:
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::string& prompt() const { return m_prompt; }
    void setPrompt(std::string prompt) { m_prompt = std::move(prompt); }
    const std::shared_ptr<View>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View> view);

    const std::shared_ptr<View>& leftItemView() const { return m_leftView; }
    void setLeftItemView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& rightItemView() const { return m_rightView; }
    void setRightItemView(std::shared_ptr<View> view);

    // The first of the items at each end, or nullptr.
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return m_leftItems; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return m_rightItems; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    // Whether the left items show beside the back button rather than in its place.
    bool leftItemsSupplementBackButton() const { return m_leftItemsSupplementBackButton; }
    void setLeftItemsSupplementBackButton(bool supplement);
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return m_backItem; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) { m_backItem = std::move(item); }
    // The text the back button shows on the screen above this one (empty: this item's title, else "Back").
    const std::string& backButtonTitle() const { return m_backTitle; }
    void setBackButtonTitle(std::string title) { m_backTitle = std::move(title); }
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

    // Told of every change, so that the bar showing the item can update.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed() const;

    std::string m_title;
    std::string m_prompt;
    std::shared_ptr<View> m_titleView;
    std::shared_ptr<View> m_leftView;
    std::shared_ptr<View> m_rightView;
    std::vector<std::shared_ptr<BarButtonItem>> m_leftItems;
    std::vector<std::shared_ptr<BarButtonItem>> m_rightItems;
    bool m_leftItemsSupplementBackButton { false };
    std::shared_ptr<BarButtonItem> m_backItem;
    std::string m_backTitle;
    bool m_hidesBackButton { false };
    std::function<void()> m_changed;
};

}
