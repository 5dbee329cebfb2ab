#pragma once

#include "platform/gfx/Size.h"

class KVPopoverController;
class KVTouchableView;

// Popover arrow directions, as bits.
enum KVPopoverArrowDirection : unsigned {
    KVPopoverArrowDirectionUp = 1,
    KVPopoverArrowDirectionDown = 2,
    KVPopoverArrowDirectionLeft = 4,
    KVPopoverArrowDirectionRight = 8,
    KVPopoverArrowDirectionAny = 15,
    KVPopoverArrowDirectionUnknown = ~0u,
};

// Overflow flags handed to the content: clipped at the top, at the bottom.
enum KVPopoverOverflow : int { KVPopoverOverflowTop = 1, KVPopoverOverflowBottom = 2 };

class KVPopoverControllerDelegate {
public:
    virtual ~KVPopoverControllerDelegate() = default;
    // YES lets a touch outside close the popover.
    virtual bool popoverControllerShouldDismissPopover(KVPopoverController&) { return true; }
    // After a dismissal the user started.
    virtual void popoverControllerDidDismissPopover(KVPopoverController&) { }
};

// Adopted by content view controllers that lay themselves out for the space they got.
class KVPopoverContentDelegate {
public:
    virtual ~KVPopoverContentDelegate() = default;
    virtual void contentOverflow(int flags) = 0;
};

class KVTouchableViewDelegate {
public:
    virtual ~KVTouchableViewDelegate() = default;
    virtual void viewWasTouched(KVTouchableView&) = 0;
    // The desktop's Escape reached the view; answers whether it was used.
    virtual bool escapePressed(KVTouchableView&) { return false; }
};
