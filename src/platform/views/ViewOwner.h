#pragma once

namespace zx {

class ViewController;

// The controller whose root view a view is, as the view sees it: named when
// asked for and told around each of the view's layout passes. Controllers
// live in the library above views and implement it.
class ViewOwner {
public:
    virtual ViewController* ownerController() = 0;
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }

protected:
    ~ViewOwner() = default;
};

}
