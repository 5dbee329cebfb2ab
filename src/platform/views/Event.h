#pragma once

#include "platform/views/Touch.h"

namespace zx {

// The touches of one moment: those that changed and every touch down.
class Event {
public:
    Event(TouchSet all, double timestamp)
        : m_touches(std::move(all))
        , m_timestamp(timestamp)
    { }

    const TouchSet& allTouches() const { return m_touches; }
    TouchSet touchesForView(const View* view) const;
    TouchSet touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;
    double timestamp() const { return m_timestamp; }

private:
    TouchSet m_touches;
    double m_timestamp { 0 };
};

}
