#pragma once

#include "platform/gfx/Size.h"

namespace zx {
class View;
}

// What the events panel and its tabs ask of the detail page that holds them:
// it hears which tab shows, tells how much of the page is visible, and
// reloads the page on request. The detail page implements it; the panel only
// borrows it (the page owns the panel, so the panel never keeps it alive).
class IRequestResync {
public:
    virtual ~IRequestResync() = default;
    virtual void requestResync(zx::View* sender) = 0;
    // Tab numbers: 1 alerts, 2 quakes, 3 the 365-day archive, 4 tide,
    // 5 and 6 after a tap that opened or closed an alert card, 7 buoy, 8 air.
    virtual void eventTabSelected(int tab) = 0;
    // The size of the visible part of the page; zero when it does not know.
    virtual zx::Size requestDetailSize() = 0;
};
