/*
 * Finds where a screen's content may start, in its own view's coordinates, and fits a view beneath
 * that line.
 */
#include "locations/LocationScreenLayout.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

double LocationScreenLayout::contentTop(zx::ViewController& screen)
{
    zx::View* view = screen.view();
    auto* navigation = screen.navigationController();
    if (navigation && !navigation->isNavigationBarHidden()) {
        zx::NavigationBar* bar = navigation->navigationBar();
        // A bar that ends above the view's top edge converts to a negative value, which becomes 0.
        zx::Rect frame = bar->convertRectToView(bar->bounds(), view);
        return std::max(0.0, frame.maxY());
    }
    return zx::Screen::mainScreen().statusBarHeight();
}

void LocationScreenLayout::placeBelow(zx::View& view, double top)
{
    zx::Rect frame = view.frame();
    double bottom = frame.maxY();
    // With top 64, a frame ending at 480 becomes 416 high; one ending at 50 gets height 0, not
    // -14.
    view.setFrame({ frame.minX(), top, frame.width(), std::max(0.0, bottom - top) });
}
