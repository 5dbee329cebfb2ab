/*
 * Picks out the touches of one moment by view or by recogniser, in the event's own order.
 */
#include "platform/views/Event.h"

#include "platform/views/GestureRecognizer.h"
#include "platform/views/View.h"

namespace zx {

TouchSet Event::touchesForView(const View* view) const
{
    TouchSet out;
    // A touch without a view, or a null argument, matches nothing.
    for (const auto& t : m_touches)
        if (t->view() && view && t->view()->isDescendantOfView(view))
            out.push_back(t);
    return out;
}

TouchSet Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const
{
    TouchSet out;
    for (const auto& t : m_touches)
        for (const auto& r : t->gestureRecognizers())
            if (r.get() == recognizer)
                out.push_back(t);
    return out;
}

}
