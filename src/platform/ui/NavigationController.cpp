/*
 * Keeps a stack of screens and shows the last one between a navigation bar and a toolbar. A change
 * to the stack edits the children first and then goes through transition, which swaps the views,
 * refreshes the bars and calls finishTransition, either at once or when a slide ends. What
 * transition begins, finishTransition completes: appearance calls, parent notices, focus and the
 * delegate. Slides under way are held in m_slides and counted in m_transitions, which stops
 * layoutChrome from moving a sliding screen. Only a replacement that keeps the same top screen
 * skips transition.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/NavigationControllerDelegate.h"
#include "platform/ui/Screen.h"
#include "platform/views/AccessibilityNotice.h"

#include <algorithm>

namespace zx {

namespace {

    // The container's own view lays out the bars and the top screen whenever its size changes.
    class ChromeView : public View {
    public:
        // The layout is handed in as a function because it depends on the stack and on the bars'
        // state, which belong to the controller.
        ChromeView(const Rect& frame, std::function<void()> layout)
            : View(frame)
            , m_layout(std::move(layout))
        { }

    protected:
        void layoutSubviews() override { m_layout(); }

    private:
        std::function<void()> m_layout;
    };

    Rect shifted(Rect r, double dx)
    {
        r.origin.x += dx;
        return r;
    }

}

NavigationController::NavigationController()
    : NavigationController(BarFactory(), nullptr)
{ }

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : NavigationController(BarFactory(), std::move(root))
{ }

NavigationController::NavigationController(BarFactory barFactory, std::shared_ptr<ViewController> root)
    : m_barFactory(std::move(barFactory))
{
    // No transition is needed here: the view does not exist yet, and loadView will show whatever
    // screen is on top by then.
    if (root)
        addChildViewController(std::move(root));
}

ViewController* NavigationController::topViewController() const
{
    return childViewControllers().empty() ? nullptr : childViewControllers().back().get();
}

ViewController* NavigationController::visibleViewController() const
{
    ViewController* vc = topViewController();
    // Follows the chain of presented screens to its end: if the top presents B and B presents C,
    // the answer is C.
    while (vc && vc->presentedViewController())
        vc = vc->presentedViewController();
    return vc;
}

NavigationBar* NavigationController::navigationBar()
{
    // The bar is created by loadView, so asking for it brings the whole view into being.
    loadViewIfNeeded();
    return m_bar.get();
}

Toolbar* NavigationController::toolbar()
{
    loadViewIfNeeded();
    return m_toolbar.get();
}

void NavigationController::loadView()
{
    auto root = std::make_shared<ChromeView>(Screen::mainScreen().bounds(), [this] { layoutChrome(); });
    // The content goes in first and the bars after it, so that they lie above it; a translucent
    // bar needs the screen to run underneath.
    m_content = View::create(root->bounds());
    // Keeps a screen that is sliding in or out from showing outside the content area.
    m_content->setClipsToBounds(true);
    root->addSubview(m_content);
    m_toolbar = Toolbar::create(Rect(0, 0, root->bounds().width(), kToolbarHeight));
    m_toolbar->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    m_toolbar->setHidden(!toolbarShows());
    root->addSubview(m_toolbar);
    m_bar = m_barFactory ? m_barFactory() : std::make_shared<NavigationBar>();
    m_bar->setHidden(m_barHidden);
    // The bar belongs to this controller, so a strong reference in its handler would make a cycle
    // that keeps both alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_bar->setBackHandler([this, weak] {
        if (weak.lock())
            popViewControllerAnimated(true);
    });
    root->addSubview(m_bar);
    setView(root);
    // Only the top screen's view is loaded; those below wait until they are shown.
    if (auto* top = topViewController())
        m_content->addSubview(top->viewPtr());
    updateBarItems();
    // updateBarItems returns early when the stack is empty, so the bars are placed here for that
    // case.
    layoutChrome();
}

double NavigationController::barTop() const
{
    // The bar sits below the status bar when the container reaches the top of the screen.
    View* root = m_content ? m_content->superview() : nullptr;
    double statusBar = Screen::mainScreen().statusBarHeight();
    // Before it is in a window the container is taken to start at the top of the screen.
    if (!root || !root->window())
        return statusBar;
    double y = root->convertPointToView(Point(0, 0), nullptr).y;
    // With a status bar of 20, a container at y 0 puts its bar at 20, one at y 5 puts it at 15,
    // and one at y 100 puts it at 0.
    return std::max(0.0, statusBar - y);
}

Rect NavigationController::contentFrame() const
{
    View* root = m_content->superview();
    Rect b = root->bounds();
    double top = 0;
    // A hidden or translucent bar takes no room from the content. An opaque one below a status bar
    // of 20 makes the content start at 64.
    if (!m_barHidden && !m_bar->isTranslucent())
        top = barTop() + NavigationBar::kHeight;
    double bottom = b.height();
    if (toolbarShows())
        bottom -= kToolbarHeight;
    return Rect(0, top, b.width(), std::max(0.0, bottom - top));
}

void NavigationController::layoutChrome()
{
    // The setters and the stack methods can get here before the view has been loaded.
    if (!m_content || !m_content->superview())
        return;
    Rect b = m_content->superview()->bounds();
    m_bar->setFrame(Rect(0, barTop(), b.width(), NavigationBar::kHeight));
    m_bar->setHidden(m_barHidden);
    m_toolbar->setFrame(Rect(0, b.height() - kToolbarHeight, b.width(), kToolbarHeight));
    m_toolbar->setHidden(!toolbarShows());
    m_content->setFrame(contentFrame());
    // A screen sliding in or out places itself until its animation ends.
    if (m_transitions == 0) {
        // The loaded check keeps a layout pass from creating a screen's view as a side effect.
        if (auto* top = topViewController(); top && top->isViewLoaded())
            top->view()->setFrame(m_content->bounds());
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    // Before loading, only the flag is stored; loadView applies it when it builds the bars.
    if (isViewLoaded())
        layoutChrome();
}

void NavigationController::setToolbarHidden(bool hidden, bool)
{
    m_toolbarHidden = hidden;
    if (isViewLoaded())
        layoutChrome();
}

std::vector<ViewController*> NavigationController::appearanceChildren() const
{
    auto* top = topViewController();
    // The top screen counts only while its view is really inside the content area.
    if (top && top->isViewLoaded() && top->view()->superview() == m_content.get())
        return { top };
    return {};
}

// A screen pushed with hidesBottomBarWhenPushed keeps the toolbar away while it is on top.
bool NavigationController::toolbarShows() const
{
    auto* top = topViewController();
    // The root screen was not pushed, so its own wish to hide the toolbar is ignored.
    bool hiddenByTop = top && top->hidesBottomBarWhenPushed() && childViewControllers().size() > 1;
    return !m_toolbarHidden && !hiddenByTop;
}

bool NavigationController::isOnScreen() const
{
    return m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
}

void NavigationController::updateBarItems()
{
    if (!m_bar)
        return;
    const auto& stack = childViewControllers();
    if (stack.empty()) {
        // The bar keeps plain pointers to the items, so they are cleared when no screen is left to
        // own them.
        m_bar->setItems(nullptr, nullptr);
        m_toolbar->setItems({});
        return;
    }
    m_toolbar->setItems(stack.back()->toolbarItems());
    NavigationItem& top = stack.back()->navigationItem();
    NavigationItem* back = stack.size() > 1 ? &stack[stack.size() - 2]->navigationItem() : nullptr;
    // The item may outlive the bar, so its change handler holds the bar weakly and does nothing
    // once it is gone.
    std::weak_ptr<NavigationBar> bar = m_bar;
    top.setChangeHandler([bar] {
        if (auto b = bar.lock())
            b->itemsChanged();
    });
    m_bar->setItems(&top, back);
    // A new top screen may show or hide the toolbar, which changes the content's frame.
    if (m_content && m_content->superview())
        layoutChrome();
}

// The stack ------------------------------------------------------------------------

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    const auto& stack = childViewControllers();
    // A null screen, or one already in the stack, is ignored, so a screen appears in the stack at
    // most once.
    if (!controller || std::find(stack.begin(), stack.end(), controller) != stack.end())
        return;
    // Taken before the new screen is added, since stack refers to the live list and its last entry
    // is about to change.
    std::shared_ptr<ViewController> outgoing = stack.empty() ? nullptr : stack.back();
    // finishTransition clears this mark and tells the screen that it has moved to its parent.
    controller->m_movingToParent = true;
    addChildViewController(controller);
    transition(outgoing, {}, Direction::Forward, animated);
}

bool NavigationController::handleEscape()
{
    // The key is offered from the most specific taker to the least: the base class, the top
    // screen, the back step, and last a Done button.
    if (ViewController::handleEscape())
        return true;
    ViewController* top = topViewController();
    if (!top)
        return false;
    if (top->handleEscape())
        return true;
    // A key held down repeats: a slide under way takes the repeats.
    if (m_transitions > 0)
        return true;
    if (childViewControllers().size() > 1 && !top->navigationItem().hidesBackButton()) {
        popViewControllerAnimated(true);
        return true;
    }
    return triggerDoneItem(top->navigationItem());
}

bool NavigationController::triggerDoneItem(NavigationItem& item)
{
    std::vector<std::shared_ptr<BarButtonItem>> items = item.leftBarButtonItems();
    // The copied list holds the items alive while the action runs, even if that action replaces
    // the screen's buttons.
    items.insert(items.end(), item.rightBarButtonItems().begin(), item.rightBarButtonItems().end());
    for (auto& candidate : items) {
        // The first match wins, with left items tried before right ones; a disabled Done item, or
        // one without an action, is passed over.
        if (candidate && candidate->style() == BarButtonItemStyle::Done && candidate->isEnabled()
            && candidate->hasAction()) {
            candidate->trigger();
            return true;
        }
    }
    return false;
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    // The root screen is never popped.
    if (childViewControllers().size() < 2)
        return nullptr;
    auto popped = popToViewController(childViewControllers()[childViewControllers().size() - 2].get(), animated);
    return popped.empty() ? nullptr : popped.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (childViewControllers().empty())
        return {};
    // With the root already on top nothing is popped and the answer is empty.
    return popToViewController(childViewControllers().front().get(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    ViewController* controller, bool animated)
{
    auto& stack = m_children;
    auto it = std::find_if(stack.begin(), stack.end(), [&](const auto& vc) { return vc.get() == controller; });
    // Nothing happens for a screen that is not in the stack or is already on top.
    if (it == stack.end() || it + 1 == stack.end())
        return {};
    // Copied before the erase, so the popped screens stay alive through the slide. Popping to B in
    // A, B, C, D gives C and D, and D is the one that slides out.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack.end());
    // Popped screens leave the stack now but stay this controller's children until they have gone.
    stack.erase(it + 1, stack.end());
    for (auto& vc : popped) {
        vc->m_movingFromParent = true;
        vc->willMoveToParentViewController(nullptr);
    }
    // The stack must be cut before this call, because transition takes the new top from
    // m_children.
    transition(popped.back(), popped, Direction::Back, animated);
    return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    std::shared_ptr<ViewController> outgoing = m_children.empty() ? nullptr : m_children.back();
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto& vc : m_children) {
        if (std::find(controllers.begin(), controllers.end(), vc) == controllers.end())
            removed.push_back(vc);
    }
    // Only a return to a screen already in the stack, with the old top gone, counts as going back.
    // From A, B, C, setting A, B goes back, while A, D goes forward. The empty check comes first
    // because the last test reads the new list's last entry.
    bool forward = controllers.empty() || !outgoing
        || std::find(controllers.begin(), controllers.end(), outgoing) != controllers.end()
        || std::find(m_children.begin(), m_children.end(), controllers.back()) == m_children.end();
    // The old list is needed below to tell newcomers from screens that stay, after m_children has
    // been emptied.
    auto old = m_children;
    m_children.clear();
    for (auto& vc : removed) {
        vc->m_movingFromParent = true;
        vc->willMoveToParentViewController(nullptr);
    }
    for (auto& vc : controllers) {
        if (std::find(old.begin(), old.end(), vc) == old.end()) {
            // A newcomer may still belong to another container and has to leave it before its
            // parent is set here.
            vc->removeFromParentViewController();
            vc->m_movingToParent = true;
            vc->willMoveToParentViewController(this);
            vc->m_parent = this;
        }
        m_children.push_back(vc);
    }
    // The top screen stays, so there is nothing to slide. The removed screens are let go,
    // newcomers further down get their parent notice, and the bar is refreshed because the screen
    // behind the back button may be a different one.
    if (!m_children.empty() && m_children.back() == outgoing) {
        for (auto& vc : removed)
            vc->removeFromParentViewController();
        finishTransition(nullptr, removed, nullptr, false, false);
        updateBarItems();
        return;
    }
    transition(outgoing, removed, forward ? Direction::Forward : Direction::Back, animated);
}

void NavigationController::transition(std::shared_ptr<ViewController> outgoing,
    std::vector<std::shared_ptr<ViewController>> popped, Direction direction, bool animated)
{
    std::shared_ptr<ViewController> incoming = m_children.empty() ? nullptr : m_children.back();
    // Without a view there is nothing to swap, and only the parent notices are completed.
    if (!isViewLoaded()) {
        finishTransition(nullptr, std::move(popped), incoming, false, false);
        return;
    }
    // Remembered for the end of the slide, so that each begin call is matched by an end call even
    // if the container's own state changes meanwhile.
    bool appearing = isOnScreen();
    if (incoming && m_delegate)
        m_delegate->willShowViewController(*this, *incoming, animated);
    // The incoming screen is loaded before it hears that it will appear.
    Rect rest = m_content->bounds();
    std::shared_ptr<View> outView = outgoing && outgoing->isViewLoaded() ? outgoing->viewPtr() : nullptr;
    std::shared_ptr<View> inView = incoming ? incoming->viewPtr() : nullptr;
    if (appearing) {
        if (outgoing)
            outgoing->beginAppearanceTransition(false, animated);
        if (incoming)
            incoming->beginAppearanceTransition(true, animated);
    }
    if (inView) {
        inView->setFrame(rest);
        // When going back, the incoming screen goes beneath the outgoing one, which slides away
        // and uncovers it.
        if (direction == Direction::Back && outView && outView->superview() == m_content.get())
            m_content->insertSubviewBelowSubview(inView, outView.get());
        else
            m_content->addSubview(inView);
    }
    // The bars change at the start of a slide. This also lays out the top screen at rest, so it
    // must come before the starting offset is set and the slide is counted.
    updateBarItems();

    bool slide = animated && View::areAnimationsEnabled() && outView && inView && direction != Direction::None;
    if (!slide) {
        if (outView && outView != inView)
            outView->removeFromSuperview();
        finishTransition(outgoing, std::move(popped), incoming, animated, appearing);
        return;
    }
    double w = rest.width();
    bool forward = direction == Direction::Forward;
    // In a content area 320 wide, a push starts the new screen at 320 and moves the old one to
    // -96; going back starts the lower screen at -96 and moves the old one out to 320.
    inView->setFrame(shifted(rest, forward ? w : -w * 0.3));
    ++m_transitions;
    unsigned id = ++m_lastSlide;
    // The entry owns the screens and their views, so popped ones last until the animation has
    // ended.
    m_slides[id] = Slide { outgoing, std::move(popped), incoming, outView, inView, appearing };
    std::weak_ptr<ViewController> weak = weak_from_this();
    View::animateWithDuration(
        kPushDuration, 0, ViewAnimationOptionCurveEaseInOut,
        [=] {
            inView->setFrame(rest);
            outView->setFrame(shifted(rest, forward ? -w * 0.3 : w));
        },
        [this, weak, id, rest, animated](bool) {
            // Holds the controller for the rest of the block, since the calls made below could
            // release its last owner.
            auto self = weak.lock();
            if (!self)
                return;
            // The entry is taken out before anything is called, so a callback that starts another
            // slide finds the map in order. If the entry is gone, the slide has already been dealt
            // with.
            auto node = m_slides.extract(id);
            if (node.empty())
                return;
            Slide& slide = node.mapped();
            // Lowered before the callbacks, so that a layout they cause can place the top screen
            // again.
            --m_transitions;
            if (slide.outView != slide.inView)
                slide.outView->removeFromSuperview();
            // The slide left this view off to one side; putting it back at rest means it is in
            // place if it is shown again.
            slide.outView->setFrame(rest);
            finishTransition(slide.outgoing, slide.popped, slide.incoming, animated, slide.appearing);
        });
}

void NavigationController::finishTransition(std::shared_ptr<ViewController> outgoing,
    std::vector<std::shared_ptr<ViewController>> popped, std::shared_ptr<ViewController> incoming, bool animated,
    bool appearing)
{
    if (appearing) {
        if (outgoing)
            outgoing->endAppearanceTransition();
        if (incoming)
            incoming->endAppearanceTransition();
    }
    for (auto& vc : popped) {
        // The screen may already have left, as in setViewControllers, or have joined another
        // container, which must not lose it.
        if (vc->m_parent == this)
            vc->removeFromParentViewController();
        vc->m_movingFromParent = false;
    }
    if (incoming && incoming->m_movingToParent) {
        incoming->m_movingToParent = false;
        incoming->didMoveToParentViewController(this);
    }
    // Covers newcomers that were placed below the top by setViewControllers; the incoming screen
    // has had its notice already and its mark is clear.
    for (auto& vc : m_children) {
        if (vc->m_movingToParent) {
            vc->m_movingToParent = false;
            vc->didMoveToParentViewController(this);
        }
    }
    if (incoming) {
        // Going back closes the popped screens; going on opens the new one,
        // titled by the bar above it.
        std::vector<View*> closed;
        for (auto& vc : popped) {
            if (vc->isViewLoaded())
                closed.push_back(vc->view());
        }
        // The first entry is the lowest popped screen; the whole list goes along because several
        // may close at once.
        if (!closed.empty())
            KeyboardFocus::shared().screenClosed(*closed.front(), closed);
        else if (incoming->isViewLoaded() && isViewLoaded())
            KeyboardFocus::shared().screenOpened(*incoming->view(), view());
        else
            AccessibilityNotice::post(AccessibilityNotice::Kind::ScreenChanged);
    }
    // The delegate hears last, when the appearance calls, parent notices and focus are settled, so
    // it may safely start another change.
    if (incoming && m_delegate && isViewLoaded())
        m_delegate->didShowViewController(*this, *incoming, animated);
}

}
