/*
 * Runs the stored hook during hit testing, unless a button was hit.
 */
#include "map/TouchView.h"

#include "platform/ui/Button.h"

zx::View* TouchView::hitTest(zx::Point point, const zx::Event* event)
{
    zx::View* hit = zx::View::hitTest(point, event);
    if (m_callAtHitTest && !dynamic_cast<zx::Button*>(hit))
        m_callAtHitTest();
    return hit;
}
