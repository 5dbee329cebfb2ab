#pragma once

#include "platform/ui/PopoverHost.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace zx {

class BarButtonItem;
class PopoverController;

enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1 << 0,
    PopoverArrowDirectionDown = 1 << 1,
    PopoverArrowDirectionLeft = 1 << 2,
    PopoverArrowDirectionRight = 1 << 3,
    PopoverArrowDirectionAny = 0xF,
    PopoverArrowDirectionUnknown = ~0u,
};

// Told when the user taps outside a popover.
class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
    // Only after a dismissal by the user, not by dismissPopoverAnimated.
    virtual void popoverControllerDidDismissPopover(PopoverController&) { }
};

// Shows a controller's view in a bubble over the window, its arrow pointing
// at a rectangle of a view or at a bar button item; the bubble lies on the
// side with room for it, in the order of the permitted arrow directions (up:
// below the anchor, down: above it, then beside it). A tap outside the bubble,
// or Escape, closes it, unless the tap lands on a passthrough view or the
// content is modal.
// The popover keeps itself alive while it shows.
class PopoverController : public PopoverHost, public std::enable_shared_from_this<PopoverController> {
public:
    static constexpr double kArrowSize = 13;
    static constexpr double kMargin = 10;
    static constexpr double kFadeDuration = 0.2;

    explicit PopoverController(std::shared_ptr<ViewController> content);
    ~PopoverController() override;
    static std::shared_ptr<PopoverController> create(std::shared_ptr<ViewController> content)
    {
        return std::make_shared<PopoverController>(std::move(content));
    }

    ViewController* contentViewController() const { return m_content.get(); }
    // The content's size: set here, else the content's preferred size, else 320 by 480 points.
    Size popoverContentSize() const;
    void setPopoverContentSize(Size size, bool animated = false);
    PopoverControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PopoverControllerDelegate* delegate) { m_delegate = delegate; }
    void setPassthroughViews(std::vector<View*> views) { m_passthrough = std::move(views); }
    const std::vector<View*>& passthroughViews() const { return m_passthrough; }

    void presentPopoverFromRect(const Rect& rect, View* inView, unsigned arrowDirections, bool animated);
    void presentPopoverFromBarButtonItem(BarButtonItem& item, unsigned arrowDirections, bool animated);
    // The direction the arrow points while shown (PopoverArrowDirectionUnknown when hidden).
    PopoverArrowDirection popoverArrowDirection() const { return m_direction; }
    // The bubble's frame in window coordinates, arrow included.
    Rect bubbleFrame() const;

    // PopoverHost.
    void preferredContentSizeDidChange(ViewController& content) override;
    void dismissPopoverAnimated(bool animated) override;
    bool isPopoverVisible() const override { return m_overlay != nullptr; }

    // A tap outside the bubble (the overlay calls this).
    void userTappedOutside();

private:
    void place();
    void finishDismissal(bool byUser);

    std::shared_ptr<ViewController> m_content;
    Size m_contentSize;
    PopoverControllerDelegate* m_delegate { nullptr };
    std::vector<View*> m_passthrough;
    std::shared_ptr<View> m_overlay;
    std::shared_ptr<View> m_bubble;
    std::shared_ptr<PopoverController> m_keepAlive;
    Rect m_anchor; // window coordinates
    unsigned m_permitted { PopoverArrowDirectionAny };
    PopoverArrowDirection m_direction { PopoverArrowDirectionUnknown };
    bool m_dismissing { false };
};

}
