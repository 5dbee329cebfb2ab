#pragma once

#include "platform/views/View.h"

#include <memory>

class ctrlItem;

// One content of the events panel under its tab row (alerts, quakes, tide,
// buoy, air quality, the 365-day archive). The panel treats every content
// alike through this contract: it loads the selected forecast tile, asks the
// height the page needs for it, tells where the page is scrolled and offers
// taps (mode 0 a finished tap, 1 a probe while a finger is down).
class eventTab : public zx::View {
public:
    using zx::View::View;

    virtual void loadTab(const std::shared_ptr<ctrlItem>& item) = 0;
    virtual double getHeight() = 0;
    virtual void setDetailPos(double position) { }
    virtual int doClick(zx::Point pointInWindow, int mode) { return 0; }

    // The height of the page's visible part: the panel delegate's answer when
    // the content stands in an events panel (0 without a delegate), otherwise
    // one detail page.
    double visibleDetailHeight() const;
    // |height of the day strip's detail row + position + height of a detail page|.
    static double visibleTopForDetailPos(double position);
};
