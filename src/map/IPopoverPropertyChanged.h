#pragma once

namespace zx {
class Control;
}

// Told when a choice in an options bar or popover changed; the sender is the
// control that changed, or nullptr when the options were only dismissed.
class IPopoverPropertyChanged {
public:
    virtual ~IPopoverPropertyChanged() = default;
    virtual void propertyChanged(zx::Control* sender) = 0;
};

// A screen that reports its changes to a delegate it does not own.
class IPropertyChangeSource {
public:
    virtual ~IPropertyChangeSource() = default;
    virtual void setChangeDelegate(IPopoverPropertyChanged* delegate) = 0;
};
