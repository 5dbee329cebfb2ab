#pragma once

#include "platform/gfx/Size.h"

namespace zx {
class View;
}

// How the events panel and its tabs talk to the detail page that holds them,
// and the page to its pager: a view asks to be loaded again with the selected
// item, reports the tab it opened, and asks how tall its visible area is.
class IRequestResync {
public:
    virtual ~IRequestResync() = default;
    virtual void requestResync(zx::View* sender) = 0;
    virtual void eventTabSelected(int tab) = 0;
    virtual zx::Size requestDetailSize() = 0;
};
