/*
 * Holds what a bar shows for one screen. The setters here store the new value first and then run
 * the change handler, so a bar that reads the item back from inside the handler sees the new
 * state. The single-item accessors work on the front of the lists.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"

namespace zx {

void NavigationItem::setTitle(std::string title)
{
    m_title = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view)
{
    m_titleView = std::move(view);
    changed();
}

void NavigationItem::setLeftItemView(std::shared_ptr<View> view)
{
    m_leftView = std::move(view);
    changed();
}

void NavigationItem::setRightItemView(std::shared_ptr<View> view)
{
    m_rightView = std::move(view);
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const
{
    return m_leftItems.empty() ? nullptr : m_leftItems.front();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    // Null means no items: the list becomes empty, and the single-item getter then answers
    // nullptr.
    setLeftBarButtonItems(item ? std::vector { std::move(item) } : std::vector<std::shared_ptr<BarButtonItem>>());
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const
{
    return m_rightItems.empty() ? nullptr : m_rightItems.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    setRightBarButtonItems(item ? std::vector { std::move(item) } : std::vector<std::shared_ptr<BarButtonItem>>());
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items)
{
    // Nulls go, order stays: {a, null, b} becomes {a, b}. Readers of the list can therefore use
    // each entry unchecked.
    std::erase(items, nullptr);
    m_leftItems = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items)
{
    std::erase(items, nullptr);
    m_rightItems = std::move(items);
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement)
{
    m_leftItemsSupplementBackButton = supplement;
    changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    changed();
}

void NavigationItem::changed() const
{
    // With no handler set the function is empty, and calling it would throw.
    if (m_changed)
        m_changed();
}

}
