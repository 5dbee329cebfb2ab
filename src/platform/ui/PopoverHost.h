#pragma once

namespace zx {

class ViewController;

// A popover control that shows a controller's view: the controller reaches its
// popover through this to resize or close it.
class PopoverHost {
public:
    virtual ~PopoverHost() = default;
    virtual void preferredContentSizeDidChange(ViewController& content) = 0;
    virtual void dismissPopoverAnimated(bool animated) = 0;
    virtual bool isPopoverVisible() const = 0;
};

}
