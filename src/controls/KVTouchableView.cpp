/*
 * Decides whether a touch belongs to the background or to a pass-through view beneath it, and
 * hands touches and Escape to the delegate.
 */
#include "controls/KVTouchableView.h"

#include <algorithm>

using namespace zx;

KVTouchableView::KVTouchableView(const Rect& frame)
    : View(frame)
{ }

bool KVTouchableView::isPassthroughView(const View* view) const
{
    if (!view)
        return false;
    if (std::find(m_passthroughViews.begin(), m_passthroughViews.end(), view) != m_passthroughViews.end())
        return true;
    // A view inside a listed one counts too.
    return isPassthroughView(view->superview());
}

bool KVTouchableView::handleEscape()
{
    return m_delegate && m_delegate->escapePressed(*this);
}

View* KVTouchableView::hitTest(Point point, const Event* event)
{
    if (m_testHits)
        return nullptr;
    View* hit = View::hitTest(point, event);
    if (hit != this)
        return hit;
    if (!superview())
        return this;
    // The superview's search comes back to this view; the flag makes it answer nullptr, which
    // avoids endless recursion and lets the search look beneath.
    m_testHits = true;
    View* under = superview()->hitTest(convertPointToView(point, superview()), event);
    m_testHits = false;
    return isPassthroughView(under) ? under : this;
}

void KVTouchableView::touchesBegan(const TouchSet&, const Event*)
{
    if (m_delegate)
        m_delegate->viewWasTouched(*this);
}
