#pragma once

#include "platform/gfx/Rect.h"

#include <string>
#include <vector>

namespace zx {

class View;
class Window;

// A view whose content is laid out left to right in every language (a screen
// drawn alike whatever the interface's reading direction): its rows are
// walked left to right even where the interface reads right to left, as the
// eye meets them.
class LaidOutLeftToRight {
public:
    virtual ~LaidOutLeftToRight() = default;
};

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
    // order: rows from the top, each row as it is drawn: left to right, or,
    // where the interface reads right to left, right to left unless the row
    // lies in a view laid out left to right in every language.
    static std::vector<View*> focusOrder(bool rightToLeft);
    // Whether the view's row reads right to left: the interface does, and
    // no view it lies in is laid out left to right in every language.
    static bool readsRightToLeft(const View& view, bool rightToLeft);

private:
    static bool holdsElementsOnly(const View& view);
    static std::vector<View*> shownSubviews(const View& view);
    static void collect(const View& view, std::vector<View*>& out);
    static void collectNamingParts(const View& view, std::vector<View*>& out);
    static void collectFocusable(const View& view, std::vector<View*>& out);
};

}
