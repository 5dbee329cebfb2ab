#pragma once

#include "platform/gfx/Size.h"

class IDetailPage;

// What the detail pager tells the forecast page: the page about to be and
// just selected (0 big icon, 1 details, 2 events panel, 3 events pulled up),
// touches that should hint at the arrows, pages created or refreshed later
// that need the selected item, and the events panel's open tab.
class IDetailChanged {
public:
    virtual ~IDetailChanged() = default;
    virtual void detailWillSelected(int index, int lastDetail) = 0;
    virtual void detailSelected(int index) = 0;
    virtual void detailShowArrows() = 0;
    virtual void detailCreatedDelayed(int pageType) = 0;
    virtual void detailRequestedLoad(IDetailPage* page) = 0;
    // A size the pager should give the page at the index; zero for its own.
    virtual zx::Size suggestDetailSize(int index) = 0;
    virtual void eventTabSelected(int tab) = 0;
};
