#pragma once

#include <cstdint>

namespace zx {
class View;
}

// How the tide graph, the round dial and the day table ask their tide page for
// the data of a day, and tell it a day the user picked.
class ITideViewWithStatus {
public:
    // Option bits of a request.
    enum : int32_t {
        kOnCallingThread = 1, // run the reload on the calling thread (else a new thread)
        kKeepDay = 2, // do not store the date as the location's chosen day
        kNormalReload = 4, // use the stored copy while it is fresh (else a forced reload)
        kKeepDayDial = 8, // the dial's form of kKeepDay
    };

    virtual ~ITideViewWithStatus() = default;
    // A date in seconds since 1970 (0 for none) and option bits.
    virtual void requestTideDataFor(double date, int32_t options) = 0;
    // A day the user picked in one of the views.
    virtual void selectedDate(double date, zx::View* control) { }
};
