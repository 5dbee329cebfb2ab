/*
 * Base screen controller: it creates its view on first use, keeps a tree of child controllers and
 * a chain of modally presented ones, and passes appearance and rotation changes along them. Owning
 * links are shared pointers running down to children and to the presented screen; the links back
 * up are raw and are cleared when a link is cut or the owner is destroyed. Presenting and
 * dismissing both begin an appearance change on the two controllers involved, move the view with
 * or without animation, then end the change in a finish step. Each begin needs its matching end,
 * since the did-appear and did-disappear hooks run only there.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/CoveredPages.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TransitionCoordinator.h"
#include "platform/ui/Window.h"
#include "platform/views/AccessibilityNotice.h"

#include <algorithm>

namespace zx {

namespace {

    // The same durations serve presenting and dismissing, so a screen leaves at the pace it came.
    constexpr double kCoverDuration = 0.3;
    constexpr double kFlipDuration = 0.5;
    constexpr double kFadeDuration = 0.3;

}

ViewController::ViewController(std::string layoutName)
    : m_layoutName(std::move(layoutName))
{ }

ViewController::~ViewController()
{
    // The view is shared and may outlive this controller or already belong to another, so its back
    // pointer is cleared only if it still names this one.
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
    // Children and the presented screen may be held elsewhere too, and their raw pointers back
    // here would dangle.
    for (auto& child : m_children)
        child->m_parent = nullptr;
    if (m_presented)
        m_presented->m_presenting = nullptr;
}

View* ViewController::view()
{
    return viewPtr().get();
}

// The view is built on the first call, so merely asking for it can run loadView and viewDidLoad.
// Code that must not trigger loading checks isViewLoaded or reads m_view instead.
const std::shared_ptr<View>& ViewController::viewPtr()
{
    if (!m_view) {
        loadView();
        // Covers a loadView that returns without setting a view. m_view is filled before
        // viewDidLoad, so a call to view() inside that hook returns at once rather than loading
        // again.
        if (!m_view)
            setView(View::create(Screen::mainScreen().bounds()));
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // Detaching comes before attaching, so passing the current view again still ends with it
    // pointing here.
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
    m_view = std::move(view);
    if (m_view)
        m_view->setViewController(this);
}

void ViewController::loadView()
{
    if (!m_layoutName.empty() && LayoutLoader::loadOwnerView(*this, m_layoutName))
        return;
    setView(View::create(Screen::mainScreen().bounds()));
}

void ViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    m_navigationItem.setTitle(m_title);
}

// The items are always stored, but reach the toolbar only while this controller is on top of a
// navigation controller whose view is loaded.
void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated)
{
    m_toolbarItems = std::move(items);
    auto* nav = navigationController();
    if (nav && nav->topViewController() == this && nav->isViewLoaded())
        nav->toolbar()->setItems(m_toolbarItems, animated);
}

void ViewController::setPreferredContentSize(Size size)
{
    m_preferredContentSize = size;
    if (auto* host = popoverHost())
        host->preferredContentSizeDidChange(*this);
}

PopoverHost* ViewController::popoverHost() const
{
    // A controller inside a navigation stack in a popover reaches the popover of its container.
    for (const ViewController* vc = this; vc; vc = vc->m_parent) {
        if (vc->m_popoverHost)
            return vc->m_popoverHost;
    }
    return nullptr;
}

// Containment -----------------------------------------------------------------

void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    // Null, the controller itself and an existing child are ignored, so a child is not listed
    // twice.
    if (!child || child.get() == this || child->m_parent == this)
        return;
    // Leaving the old parent first keeps the child in one list at a time. It also means
    // willMoveToParentViewController runs while m_parent is still null.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

// Does nothing without a parent. The list entry and m_parent are both gone before the notice, so
// the hook sees a detached controller. shared_from_this requires the controller to be owned by a
// shared_ptr.
void ViewController::removeFromParentViewController()
{
    ViewController* parent = m_parent;
    if (!parent)
        return;
    // The child may be held only by its parent; keep it alive through the notices.
    auto self = shared_from_this();
    auto& siblings = parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    m_parent = nullptr;
    didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller gets the one enclosing it, not
    // itself.
    for (ViewController* vc = m_parent; vc; vc = vc->m_parent) {
        if (auto* nav = dynamic_cast<NavigationController*>(vc))
            return nav;
    }
    return nullptr;
}

// Appearance ------------------------------------------------------------------

std::vector<ViewController*> ViewController::appearanceChildren() const
{
    std::vector<ViewController*> shown;
    if (!m_view)
        return shown;
    // Only children whose loaded view sits inside this view take part in appearance changes;
    // testing isViewLoaded first avoids loading a view just to ask.
    for (const auto& child : m_children) {
        if (child->isViewLoaded() && child->m_view->isDescendantOfView(m_view.get()))
            shown.push_back(child.get());
    }
    return shown;
}

// Repeating the current direction is ignored, so viewWillAppear is not sent twice in a row. A
// reversal midway is accepted: from Appearing, a call with false goes to Disappearing without
// viewDidAppear having run. The state is set before the hook, and the parent's hook runs before
// its children's.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
            return;
        m_appearance = Appearance::Appearing;
        m_pendingAppear = animated;
        // Controls the layout bound to settings show the stored values.
        m_connections.settingBindings().readAll();
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        m_pendingAppear = animated;
        viewWillDisappear(animated);
    }
    for (auto* child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // The flag saved by the latest begin call tells the hook whether the change was animated. In a
    // settled state the call returns without reaching the children.
    bool animated = m_pendingAppear;
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(animated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(animated);
    } else {
        return;
    }
    for (auto* child : appearanceChildren())
        child->endAppearanceTransition();
}

// Modal presentation ------------------------------------------------------------

Window* ViewController::hostWindow()
{
    // Looks at its own view, then up the parents, then falls back to the key window. It reads
    // m_view directly, so no view is loaded.
    if (m_view && m_view->window())
        return m_view->window();
    if (m_parent)
        return m_parent->hostWindow();
    return Window::keyWindow();
}

void ViewController::presentViewController(
    std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion)
{
    if (!controller || controller->m_presenting)
        return;
    // Only one modal screen per presenter: a second one goes over the first.
    if (m_presented) {
        // If A already presents B, asking A to present C makes B present it, giving the chain A,
        // B, C.
        m_presented->presentViewController(std::move(controller), animated, std::move(completion));
        return;
    }
    // Both links are set before presentOver, which uses m_presenting to find the window.
    m_presented = controller;
    controller->m_presenting = this;
    controller->presentOver(std::move(completion), animated);
}

void ViewController::presentOver(std::function<void()> completion, bool animated)
{
    Window* window = m_presenting->hostWindow();
    auto view = viewPtr();
    Rect bounds = window ? window->bounds() : Screen::mainScreen().bounds();
    // The final frame is in place before viewWillAppear, so the hook can rely on the size.
    view->setFrame(bounds);
    m_beingPresented = true;
    beginAppearanceTransition(true, animated);
    m_presenting->beginAppearanceTransition(false, animated);

    // The callback holds the controller until the animation ends.
    auto self = shared_from_this();
    auto done = [self, completion](bool) { self->finishPresenting(completion); };
    // Without a window the view is attached nowhere, yet the appearance hooks and the completion
    // still run.
    if (!window || !animated || !View::areAnimationsEnabled()) {
        if (window)
            window->addSubview(view);
        finishPresenting(completion);
        return;
    }
    switch (m_modalTransitionStyle) {
    case ModalTransitionStyle::CoverVertical: {
        // Starts one window height down: with bounds at y 0 and height 480, the view slides from y
        // 480 to 0.
        Rect below = bounds;
        below.origin.y += bounds.height();
        view->setFrame(below);
        window->addSubview(view);
        View::animateWithDuration(
            kCoverDuration, 0, ViewAnimationOptionCurveEaseOut, [view, bounds] { view->setFrame(bounds); }, done);
        break;
    }
    case ModalTransitionStyle::FlipHorizontal:
        View::transitionWithView(
            window, kFlipDuration, ViewAnimationOptionTransitionFlipFromRight,
            [window, view] { window->addSubview(view); }, done);
        break;
    case ModalTransitionStyle::CrossDissolve:
        View::transitionWithView(
            window, kFadeDuration, ViewAnimationOptionTransitionCrossDissolve,
            [window, view] { window->addSubview(view); }, done);
        break;
    }
}

void ViewController::finishPresenting(std::function<void()> completion)
{
    m_beingPresented = false;
    // Pages hidden whole under the screen wait off the window until it goes.
    if (isViewLoaded())
        CoveredPages::coverBy(*view());
    // The new screen's viewDidAppear comes before the presenter's viewDidDisappear. m_presenting
    // is null if the presenter was destroyed during the animation.
    endAppearanceTransition();
    if (m_presenting)
        m_presenting->endAppearanceTransition();
    if (isViewLoaded())
        KeyboardFocus::shared().screenOpened(*view());
    else
        AccessibilityNotice::post(AccessibilityNotice::Kind::ScreenChanged);
    if (completion)
        completion();
}

// Passes the request to the topmost screen of the chain. This body alone ends in false, so true
// can come only from an override.
bool ViewController::handleEscape()
{
    // A screen on its way out has already been closed.
    return m_presented && !m_presented->isBeingDismissed() && m_presented->handleEscape();
}

// Works from either side. If A presents B and B presents nothing, B's call is forwarded to A,
// which closes B; if B presents C, B's call closes C instead. With no modal link at all, only the
// completion runs.
void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    if (!m_presented) {
        if (m_presenting)
            m_presenting->dismissViewControllerAnimated(animated, std::move(completion));
        else if (completion)
            completion();
        return;
    }
    auto presented = m_presented;
    if (presented->m_beingDismissed)
        return;
    // Screens presented over the one leaving go with it, without their own animation.
    if (presented->m_presented)
        presented->dismissViewControllerAnimated(false);

    presented->m_beingDismissed = true;
    // The pages under it come back first, to be seen as it goes.
    if (presented->isViewLoaded())
        CoveredPages::uncover(*presented->view());
    presented->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);

    auto self = shared_from_this();
    auto done = [self, completion](bool) { self->finishDismissing(completion); };
    auto view = presented->viewPtr();
    View* container = view->superview();
    if (!container || !animated || !View::areAnimationsEnabled()) {
        finishDismissing(completion);
        return;
    }
    switch (presented->m_modalTransitionStyle) {
    case ModalTransitionStyle::CoverVertical: {
        // Mirrors the entry: a view at y 0 in a container 480 high slides to y 480. It stays
        // attached until finishDismissing removes it.
        Rect below = view->frame();
        below.origin.y += container->bounds().height();
        View::animateWithDuration(
            kCoverDuration, 0, ViewAnimationOptionCurveEaseIn, [view, below] { view->setFrame(below); }, done);
        break;
    }
    case ModalTransitionStyle::FlipHorizontal:
        View::transitionWithView(
            container, kFlipDuration, ViewAnimationOptionTransitionFlipFromLeft,
            [view] { view->removeFromSuperview(); }, done);
        break;
    case ModalTransitionStyle::CrossDissolve:
        View::transitionWithView(
            container, kFadeDuration, ViewAnimationOptionTransitionCrossDissolve,
            [view] { view->removeFromSuperview(); }, done);
        break;
    }
}

void ViewController::finishDismissing(std::function<void()> completion)
{
    // Moving the pointer out leaves m_presented empty before the hooks run, so they can present
    // another screen here, while the local copy keeps the old one alive to the end.
    auto presented = std::move(m_presented);
    m_presented.reset();
    if (presented) {
        if (presented->isViewLoaded()) {
            // A presentation animation ending after the dismissal began covers the pages again in
            // finishPresenting, hence the second uncover.
            CoveredPages::uncover(*presented->view());
            presented->view()->removeFromSuperview();
        }
        presented->m_beingDismissed = false;
        presented->endAppearanceTransition();
        // Cleared after viewDidDisappear, which can thus still reach the presenter. Until then
        // presentViewController refuses this controller.
        presented->m_presenting = nullptr;
    }
    endAppearanceTransition();
    if (presented && presented->isViewLoaded())
        KeyboardFocus::shared().screenClosed(*presented->view());
    else
        AccessibilityNotice::post(AccessibilityNotice::Kind::ScreenChanged);
    if (completion)
        completion();
}

// Rotation ------------------------------------------------------------------------

bool ViewController::shouldAutorotateToInterfaceOrientation(DeviceProfile::Orientation orientation)
{
    // Each orientation's numeric value is its bit position in the mask: value 2 tests bit 4.
    return supportedInterfaceOrientations() & (1u << unsigned(orientation));
}

unsigned ViewController::supportedInterfaceOrientations()
{
    return Screen::mainScreen().idiom() == DeviceProfile::Idiom::Pad ? InterfaceOrientationMaskAll
                                                                     : InterfaceOrientationMaskAllButUpsideDown;
}

// An override may use the coordinator only during the call, as it is a local of
// transitionToOrientation.
void ViewController::viewWillTransitionToSize(Size, TransitionCoordinator&)
{ }

// The will hooks run before the new size is applied, then come the animations and layout, then
// children and the presented screen, and last the did hook and the completions. The nested calls
// pass no applyNewSize.
void ViewController::transitionToOrientation(
    DeviceProfile::Orientation orientation, Size size, double duration, const std::function<void()>& applyNewSize)
{
    auto from = m_orientation;
    willRotateToInterfaceOrientation(orientation, duration);
    TransitionCoordinator coordinator(duration);
    viewWillTransitionToSize(size, coordinator);
    m_orientation = orientation;
    if (applyNewSize)
        applyNewSize();
    willAnimateRotationToInterfaceOrientation(orientation, duration);
    coordinator.runAnimations();
    if (m_view) {
        m_view->setNeedsLayout();
        m_view->layoutIfNeeded();
    }
    // Iterates over a copy, so hooks may add or remove children. This view is already laid out, so
    // a loaded child reports its new bounds; an unloaded one is given the parent's size.
    for (auto& child : std::vector<std::shared_ptr<ViewController>>(m_children)) {
        Size childSize = child->isViewLoaded() ? child->view()->bounds().size : size;
        child->transitionToOrientation(orientation, childSize, duration);
    }
    if (m_presented)
        m_presented->transitionToOrientation(orientation, size, duration);
    didRotateFromInterfaceOrientation(from);
    coordinator.runCompletions();
}

}
