#pragma once

namespace zx {
class Control;
class ViewController;
}

// Told when a choice in an options bar or popover changed. An options bar
// names the control that changed (nullptr when it was only dismissed); an
// options popover names itself once its changes have settled and are saved.
class IPopoverPropertyChanged {
public:
    virtual ~IPopoverPropertyChanged() = default;
    virtual void propertyChanged(zx::Control* sender) { }
    virtual void propertyChanged(zx::ViewController* popover) { }
};

// A screen that reports its changes to a delegate it does not own.
class IPropertyChangeSource {
public:
    virtual ~IPropertyChangeSource() = default;
    virtual void setChangeDelegate(IPopoverPropertyChanged* delegate) = 0;
};
