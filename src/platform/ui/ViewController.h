#pragma once

#include "platform/ui/LayoutConnections.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/View.h"

#include "platform/base/DeviceProfile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zx {

class BarButtonItem;
class NavigationController;
class PopoverHost;
class TransitionCoordinator;

enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2 };

// Bits of the orientations a screen can take.
enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1 << 1,
    InterfaceOrientationMaskPortraitUpsideDown = 1 << 2,
    InterfaceOrientationMaskLandscapeRight = 1 << 3,
    InterfaceOrientationMaskLandscapeLeft = 1 << 4,
    InterfaceOrientationMaskLandscape = (1 << 3) | (1 << 4),
    InterfaceOrientationMaskAll = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4),
    InterfaceOrientationMaskAllButUpsideDown = (1 << 1) | (1 << 3) | (1 << 4),
};

// Owns a screenful of views: made on first use by loadView (from its layout
// file when it has one), then set up by viewDidLoad, and told when it appears
// and disappears, lays out and turns. Controllers nest (children, a navigation
// stack) and present others modally over themselves.
class ViewController : public std::enable_shared_from_this<ViewController>, public ViewOwner {
public:
    ViewController() = default;
    // A controller whose view is built from the layout file of that name
    // (the "-ipad" file instead on a pad when there is one).
    explicit ViewController(std::string layoutName);
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view, loaded on first use.
    View* view();
    const std::shared_ptr<View>& viewPtr();
    void setView(std::shared_ptr<View> view);
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded() { view(); }
    const std::string& nibName() const { return m_layoutName; }
    void setNibName(std::string layoutName) { m_layoutName = std::move(layoutName); }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return m_navigationItem; }
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return m_toolbarItems; }
    // Shown by the navigation controller's toolbar while this screen is on top.
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    // The size the controller would like inside a popover or a form sheet (zero: no preference).
    Size preferredContentSize() const { return m_preferredContentSize; }
    void setPreferredContentSize(Size size);
    Size contentSizeForViewInPopover() const { return m_preferredContentSize; }
    void setContentSizeForViewInPopover(Size size) { setPreferredContentSize(size); }
    bool isModalInPopover() const { return m_modalInPopover; }
    void setModalInPopover(bool modal) { m_modalInPopover = modal; }
    // The popover showing this controller, set by the popover while it shows.
    PopoverHost* popoverHost() const;
    void setPopoverHost(PopoverHost* host) { m_popoverHost = host; }

    // Containment.
    ViewController* parentViewController() const { return m_parent; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) { }
    virtual void didMoveToParentViewController(ViewController* parent) { }
    // The nearest navigation controller above this one.
    NavigationController* navigationController() const;

    // Modal presentation.
    ModalTransitionStyle modalTransitionStyle() const { return m_modalTransitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { m_modalTransitionStyle = style; }
    ViewController* presentedViewController() const { return m_presented.get(); }
    ViewController* presentingViewController() const { return m_presenting; }
    void presentViewController(
        std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller presents, or this controller when it presents nothing.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    bool isMovingToParentViewController() const { return m_movingToParent; }
    bool isMovingFromParentViewController() const { return m_movingFromParent; }

    // The desktop's Escape, when no view over the screens took it: a
    // controller closes the topmost thing it shows that the user can close
    // (containers forward to what lies on top first) and answers true, or
    // answers false and changes nothing. By default it goes to the
    // controller this one presents.
    virtual bool handleEscape();

    // Appearance: calls the callbacks of this controller and of the children shown in its view.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // Whether the controller's view is on screen by the appearance callbacks.
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }

    // Rotation: the container or host turning the screen calls this; it runs the
    // rotation and size callbacks here and down the tree, and lays the view out.
    // applyNewSize, when given, changes the view's size between the will- and the
    // animate-rotation calls (the host resizing the window).
    void transitionToOrientation(DeviceProfile::Orientation orientation, Size size, double duration,
        const std::function<void()>& applyNewSize = {});
    virtual bool shouldAutorotateToInterfaceOrientation(DeviceProfile::Orientation orientation);
    virtual bool shouldAutorotate() { return true; }
    virtual unsigned supportedInterfaceOrientations();
    virtual void willRotateToInterfaceOrientation(DeviceProfile::Orientation orientation, double duration) { }
    virtual void willAnimateRotationToInterfaceOrientation(DeviceProfile::Orientation orientation, double duration) { }
    virtual void didRotateFromInterfaceOrientation(DeviceProfile::Orientation fromOrientation) { }
    virtual void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator);
    DeviceProfile::Orientation interfaceOrientation() const { return m_orientation; }

    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { }
    virtual void viewDidAppear(bool animated) { }
    virtual void viewWillDisappear(bool animated) { }
    virtual void viewDidDisappear(bool animated) { }
    void viewWillLayoutSubviews() override { }
    void viewDidLayoutSubviews() override { }
    ViewController* ownerController() override { return this; }
    virtual void didReceiveMemoryWarning() { }

    // Outlets and actions the layout file connects (see LayoutConnections).
    LayoutConnections& layoutConnections() { return m_connections; }

protected:
    // Declares a view of the layout file that this controller keeps.
    template<typename T> void outlet(const std::string& name, T** slot) { m_connections.outlet(name, slot); }
    template<typename T> void outlet(const std::string& name, std::shared_ptr<T>* slot)
    {
        m_connections.outlet(name, slot);
    }
    // Declares what a view of the layout file does when used.
    void action(const std::string& name, std::function<void()> fn) { m_connections.action(name, std::move(fn)); }
    void action(const std::string& name, std::function<void(View& sender)> fn)
    {
        m_connections.action(name, std::move(fn));
    }
    // The controllers whose appearance follows this one's (default: children shown in the view).
    virtual std::vector<ViewController*> appearanceChildren() const;

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    friend class NavigationController;

    void presentOver(std::function<void()> completion, bool animated);
    void finishPresenting(std::function<void()> completion);
    void finishDismissing(std::function<void()> completion);
    Window* hostWindow();

    std::shared_ptr<View> m_view;
    std::string m_layoutName;
    std::string m_title;
    NavigationItem m_navigationItem;
    std::vector<std::shared_ptr<BarButtonItem>> m_toolbarItems;
    bool m_hidesBottomBarWhenPushed { false };
    Size m_preferredContentSize;
    bool m_modalInPopover { false };
    PopoverHost* m_popoverHost { nullptr };
    ViewController* m_parent { nullptr };
    std::vector<std::shared_ptr<ViewController>> m_children;
    ModalTransitionStyle m_modalTransitionStyle { ModalTransitionStyle::CoverVertical };
    std::shared_ptr<ViewController> m_presented;
    ViewController* m_presenting { nullptr };
    bool m_beingPresented { false };
    bool m_beingDismissed { false };
    bool m_movingToParent { false };
    bool m_movingFromParent { false };
    Appearance m_appearance { Appearance::Disappeared };
    bool m_pendingAppear { false };
    DeviceProfile::Orientation m_orientation { DeviceProfile::Orientation::Portrait };
    LayoutConnections m_connections;
};

}
