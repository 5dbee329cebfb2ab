#include "Touch.h"

#include "GestureRecognizer.h"
#include "View.h"

#include <algorithm>

namespace zx {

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

TouchSet Event::touchesForView(const View* view) const
{
    TouchSet out;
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
