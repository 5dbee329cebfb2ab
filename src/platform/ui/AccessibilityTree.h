#pragma once

#include "platform/gfx/Rect.h"

#include <string>
#include <vector>

namespace zx {

class View;
class Window;

// What of the live view tree a screen reader and the keyboard reach, worked
// out from the views as they are now (nothing is kept between calls):
// an element is a shown view with a role; a view without one is a container
// whose elements stand in its place. A view is left out when it or an
// ancestor is hidden or transparent, when it lies outside its window or its
// clipping ancestors, or when it is covered: a later sibling holds a modal
// view (an alert, a popover) or lies opaque over all of it.
class AccessibilityTree {
public:
    // The shown windows, bottom to top.
    static std::vector<Window*> windows();
    // The elements directly under a window or a container element, in
    // drawing order; an element that is read as a whole (a button, a label,
    // a cell) has none.
    static std::vector<View*> children(const View& view);
    // The element or window the view is a child of (nullptr for a window).
    static View* parent(const View& view);
    static bool isExposed(const View& view);
    // What the element is called: its accessibility name, else the texts of
    // the elements inside it, joined by ", " (a button drawn from a label).
    static std::string name(const View& view);
    // The name of the first heading on show within the view (a screen's
    // title), in reading order; empty when it holds none.
    static std::string title(const View& within);
    // The view's visible part in screen points (its window's frame plus the
    // view's place in it), clipped by its clipping ancestors.
    static Rect screenRect(const View& view);
    // The focusable elements of the topmost window that has any, in reading
    // order: rows from the top, each row left to right or right to left.
    static std::vector<View*> focusOrder(bool rightToLeft);

private:
    static bool holdsElementsOnly(const View& view);
    static std::vector<View*> shownSubviews(const View& view);
    static void collect(const View& view, std::vector<View*>& out);
    static void collectNamingParts(const View& view, std::vector<View*>& out);
    static void collectFocusable(const View& view, std::vector<View*>& out);
};

}
