#pragma once

namespace zx {

class NavigationController;
class ViewController;

// Told when a navigation controller brings a screen to the top.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& navigation, ViewController& controller, bool animated) { }
    virtual void didShowViewController(NavigationController& navigation, ViewController& controller, bool animated) { }
};

}
