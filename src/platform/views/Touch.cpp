/*
 * Keeps a finger's last two window locations and the view it landed on, converting locations on
 * request.
 */
#include "platform/views/Touch.h"

#include "platform/views/GestureRecognizer.h"
#include "platform/views/View.h"

#include <algorithm>

namespace zx {

View* Touch::view() const
{
    if (m_heldView)
        return m_heldView.get();
    // A view that no shared pointer owned at setView cannot be watched, so its raw pointer is
    // returned without this check.
    if (m_viewIsShared && m_watchedView.expired())
        return nullptr;
    return m_view;
}

void Touch::setView(View* view)
{
    m_view = view;
    m_heldView = view ? view->weak_from_this().lock() : nullptr;
    m_watchedView = m_heldView;
    m_viewIsShared = m_heldView != nullptr;
}

Point Touch::locationInView(const View* view) const
{
    return view ? view->convertPointFromView(m_location, nullptr) : m_location;
}

Point Touch::previousLocationInView(const View* view) const
{
    return view ? view->convertPointFromView(m_previous, nullptr) : m_previous;
}

void Touch::moveTo(Point windowLocation)
{
    m_previous = m_location;
    m_location = windowLocation;
}

}
