/*
 * Converts a touch's current and previous window points into a view's coordinates, a null view
 * leaving them unconverted, and shifts current to previous on each move.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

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

}
