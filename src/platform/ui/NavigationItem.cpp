#include "NavigationItem.h"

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

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    m_leftItem = std::move(item);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    m_rightItem = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    changed();
}

void NavigationItem::changed() const
{
    if (m_changed)
        m_changed();
}

}
