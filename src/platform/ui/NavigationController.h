#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zx {

class NavigationControllerDelegate;

// A stack of screens under a navigation bar: pushing slides the new screen in
// from the right, popping slides it back out; the bar shows the top screen's
// title and a back button to the one below. An optional toolbar lies along
// the bottom edge.
class NavigationController : public ViewController {
public:
    using BarFactory = std::function<std::shared_ptr<NavigationBar>()>;
    static constexpr double kPushDuration = 0.35;
    static constexpr double kToolbarHeight = 44;

    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);
    // With a bar of the factory's making (a subclass of NavigationBar).
    NavigationController(BarFactory barFactory, std::shared_ptr<ViewController> root);
    template<typename Bar>
    static std::shared_ptr<NavigationController> withNavigationBarClass(std::shared_ptr<ViewController> root = {})
    {
        return std::make_shared<NavigationController>([] { return std::make_shared<Bar>(); }, std::move(root));
    }

    // The stack, root first.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    ViewController* topViewController() const;
    // The top screen, or what it presents.
    ViewController* visibleViewController() const;
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(ViewController* controller, bool animated);

    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The bar at the bottom, hidden at first; it shows the top screen's toolbar items.
    Toolbar* toolbar();
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden, bool animated = false);

    NavigationControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(NavigationControllerDelegate* delegate) { m_delegate = delegate; }

    void loadView() override;
    // Escape goes to what the top screen shows first; then it pops the top
    // screen as the back button would, or, on a screen with no way back, uses
    // its Done-styled bar item (the screen's own way to finish).
    bool handleEscape() override;

protected:
    std::vector<ViewController*> appearanceChildren() const override;

private:
    enum class Direction { Forward, Back, None };

    void layoutChrome();
    Rect contentFrame() const;
    // Brings `incoming` to the top; `outgoing` leaves (popped ones leave the stack).
    void transition(std::shared_ptr<ViewController> outgoing, std::vector<std::shared_ptr<ViewController>> popped,
        Direction direction, bool animated);
    void finishTransition(std::shared_ptr<ViewController> outgoing, std::vector<std::shared_ptr<ViewController>> popped,
        std::shared_ptr<ViewController> incoming, bool animated, bool appearing);
    double barTop() const;
    void updateBarItems();
    static bool triggerDoneItem(NavigationItem& item);
    bool isOnScreen() const;
    bool toolbarShows() const;
    friend class ViewController;

    BarFactory m_barFactory;
    std::shared_ptr<NavigationBar> m_bar;
    std::shared_ptr<View> m_content;
    std::shared_ptr<Toolbar> m_toolbar;
    NavigationControllerDelegate* m_delegate { nullptr };
    bool m_barHidden { false };
    bool m_toolbarHidden { true };
    int m_transitions { 0 };
    // What a slide keeps alive until it ends. The controller holds it, not
    // the slide's completion: the animation owns that completion, and the
    // views it moves own the animation.
    struct Slide {
        std::shared_ptr<ViewController> outgoing;
        std::vector<std::shared_ptr<ViewController>> popped;
        std::shared_ptr<ViewController> incoming;
        std::shared_ptr<View> outView;
        std::shared_ptr<View> inView;
        bool appearing { false };
    };
    std::map<unsigned, Slide> m_slides;
    unsigned m_lastSlide { 0 };
};

}
