#include "platform/ui/KeyboardFocus.h"

#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/Control.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/ViewActivation.h"

#include "platform/base/NoDestructor.h"

#include <algorithm>

namespace zx {

namespace {

    constexpr double kRingWidth = 2;
    constexpr double kRingCornerRadius = 4;

} // namespace

KeyboardFocus& KeyboardFocus::shared()
{
    static NoDestructor<KeyboardFocus> focus;
    return *focus;
}

bool KeyboardFocus::move(bool forward)
{
    bool rightToLeft = LayoutLoader::direction() == LayoutLoader::Direction::RightToLeft;
    auto order = AccessibilityTree::focusOrder(rightToLeft);
    if (order.empty()) {
        clear();
        return false;
    }
    auto at = std::find(order.begin(), order.end(), focused());
    size_t next;
    if (at == order.end())
        next = forward ? 0 : order.size() - 1;
    else
        next = (size_t(at - order.begin()) + (forward ? 1 : order.size() - 1)) % order.size();
    focus(order[next]);
    return true;
}

void KeyboardFocus::focus(View* view)
{
    View* previous = focused();
    if (previous == view)
        return;
    m_focused = view ? view->weak_from_this() : std::weak_ptr<View>();
    showRing(view);
    if (m_observer)
        m_observer(previous, view);
}

bool KeyboardFocus::activateFocused()
{
    View* view = focused();
    if (!view || !AccessibilityTree::isExposed(*view))
        return false;
    return ViewActivation::activate(*view);
}

void KeyboardFocus::showRing(View* view)
{
    if (m_ring)
        m_ring->removeFromSuperview();
    if (!view)
        return;
    if (!m_ring) {
        m_ring = View::create();
        m_ring->setUserInteractionEnabled(false);
        m_ring->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        m_ring->layer().setBorderWidth(kRingWidth);
        m_ring->layer().setBorderColor(Control::defaultTintColor());
        m_ring->layer().setCornerRadius(kRingCornerRadius);
    }
    // Inside the view's bounds, so that a clipping view still shows it.
    m_ring->setFrame(view->bounds());
    view->addSubview(m_ring);
}

}
