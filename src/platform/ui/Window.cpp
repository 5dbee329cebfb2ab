/*
 * Keeps one process-wide list of windows and routes input through it. Wheel turns and Escape walk
 * the shown windows from the top down and stop at whoever takes them. Touches arrive at a given
 * window through sendEvent, which ties a new touch to the view it hits and to the recognisers up
 * its superview chain, then, phase by phase, calls recognisers before views. A change of size goes
 * through the loaded root controller, which is handed the frame change as a block.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/views/GestureRecognizer.h"

#include <algorithm>

namespace zx {

namespace {

    struct Registry {
        std::vector<Window*> all; // in the order they were last shown
        Window* key { nullptr };
    };

    Registry& registry()
    {
        static Registry r;
        return r;
    }

}

Window::Window(const Rect& frame)
    : View(frame)
{
    // The registry holds a bare pointer from here until the destructor removes it. The window
    // starts hidden, so windows() leaves it out until setHidden(false).
    registry().all.push_back(this);
    layer().setHidden(true);
}

Window::~Window()
{
    auto& r = registry();
    // Both references must go, or windows() and keyWindow() would hand out a dead window.
    std::erase(r.all, this);
    if (r.key == this)
        r.key = nullptr;
}

std::vector<Window*> Window::windows()
{
    std::vector<Window*> shown;
    for (auto* w : registry().all)
        if (!w->isHidden())
            shown.push_back(w);
    // A stable sort keeps the last-shown order within a level: levels 0, 2000, 0 in the registry
    // come out as first, third, second.
    std::stable_sort(shown.begin(), shown.end(), [](Window* a, Window* b) { return a->m_level < b->m_level; });
    return shown;
}

std::vector<Layer*> Window::rootLayers()
{
    std::vector<Layer*> layers;
    for (auto* w : windows())
        layers.push_back(&w->layer());
    return layers;
}

bool Window::dispatchWheel(Point screenPoint, double notchesX, double notchesY)
{
    MainThread::check("Window::dispatchWheel");
    auto shown = windows();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        View* hit = (*it)->hitTest((*it)->convertPointFromView(screenPoint, nullptr), nullptr);
        if (!hit)
            continue;
        for (View* view = hit; view; view = view->superview()) {
            if (view->wheelTurned(view->convertPointFromView(screenPoint, nullptr), notchesX, notchesY))
                return true;
        }
        // The topmost window with a view at the point settles the matter: windows below are not
        // offered a turn that its views refused.
        return false;
    }
    return false;
}

bool Window::dispatchEscape()
{
    MainThread::check("Window::dispatchEscape");
    auto shown = windows();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if ((*it)->handleEscape())
            return true;
    }
    return false;
}

namespace {

    // Subviews lie over their superview and later siblings over earlier ones,
    // so the topmost view that takes Escape is found last child first, depth first.
    bool offerEscapeTopmostFirst(View& view)
    {
        // A hidden view takes its whole subtree out of the search.
        if (view.isHidden())
            return false;
        auto children = view.subviews();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (offerEscapeTopmostFirst(**it))
                return true;
        }
        return view.handleEscape();
    }

}

bool Window::handleEscape()
{
    // Starts at the subviews rather than the window itself, because offerEscapeTopmostFirst ends
    // by calling handleEscape on its view and would come straight back here.
    auto children = subviews();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (offerEscapeTopmostFirst(**it))
            return true;
    }
    return m_rootViewController && m_rootViewController->handleEscape();
}

Window* Window::keyWindow()
{
    return registry().key;
}

void Window::setWindowLevel(double level)
{
    m_level = level;
    // The level changes the order in windows() without touching a layer, so the change has to be
    // reported by hand.
    Layer::noteChange();
}

void Window::makeKeyWindow()
{
    registry().key = this;
}

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
}

void Window::setHidden(bool hidden)
{
    // Must be asked before View::setHidden changes the answer. Showing an already visible window
    // leaves its place alone.
    if (!hidden && isHidden()) {
        // Shown last: on top of the windows of its level.
        auto& all = registry().all;
        std::erase(all, this);
        all.push_back(this);
    }
    View::setHidden(hidden);
    // No other window is promoted: keyWindow() is null until makeKeyWindow is called again.
    if (hidden && registry().key == this)
        registry().key = nullptr;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (m_rootViewController == controller)
        return;
    // An old controller whose view was never loaded has nothing in the window to remove.
    if (m_rootViewController && m_rootViewController->isViewLoaded()) {
        m_rootViewController->beginAppearanceTransition(false, false);
        m_rootViewController->view()->removeFromSuperview();
        m_rootViewController->endAppearanceTransition();
    }
    m_rootViewController = std::move(controller);
    if (!m_rootViewController)
        return;
    auto root = m_rootViewController->viewPtr();
    // Sized before the transition begins and the view joins the tree, so code run by either finds
    // the window's size.
    root->setFrame(bounds());
    m_rootViewController->beginAppearanceTransition(true, false);
    addSubview(root);
    m_rootViewController->endAppearanceTransition();
}

void Window::layoutSubviews()
{
    // The root view's own layout pass tells its controller.
    if (m_rootViewController && m_rootViewController->isViewLoaded())
        m_rootViewController->view()->setFrame(bounds());
    layoutPresentedViews();
}

// Screens presented over the root fill the window, as the root does.
void Window::layoutPresentedViews()
{
    for (ViewController* vc = m_rootViewController.get(); vc; vc = vc->presentedViewController()) {
        ViewController* presented = vc->presentedViewController();
        // Only a loaded view lying directly in this window is resized, and not while it is coming
        // or going, so a layout pass does not overwrite the frame it has during the transition.
        if (presented && presented->isViewLoaded() && presented->view()->superview() == this
            && !presented->isBeingPresented() && !presented->isBeingDismissed())
            presented->view()->setFrame(bounds());
    }
}

DeviceProfile::Orientation Window::orientationForSize(Size size) const
{
    auto& screen = Screen::mainScreen();
    if (screen.bounds().size == size)
        return screen.orientation();
    // For a size that is not the screen's, only a greater width counts as landscape, so 600 by 600
    // is portrait. The screen's own orientation is kept when its profile already has the suggested
    // shape; otherwise 800 by 600 on a portrait profile gives LandscapeHomeRight.
    if (size.width > size.height)
        return screen.profile().isLandscape() ? screen.orientation() : DeviceProfile::Orientation::LandscapeHomeRight;
    return screen.profile().isLandscape() ? DeviceProfile::Orientation::Portrait : screen.orientation();
}

void Window::setFrame(const Rect& frame)
{
    Size old = bounds().size;
    // A second owner, so the controller outlives the transition call even if a callback replaces
    // the root.
    auto root = m_rootViewController;
    // A pure move, or a window whose root has no view yet, needs no size transition.
    if (!root || !root->isViewLoaded() || frame.size == old) {
        View::setFrame(frame);
        return;
    }
    root->transitionToOrientation(orientationForSize(frame.size), frame.size, 0, [this, frame] {
        View::setFrame(frame);
        layoutIfNeeded();
    });
}

bool Window::interfaceCanRotateTo(DeviceProfile::Orientation orientation)
{
    // The last screen in the key window's chain of presentations decides, and must agree to both
    // questions. With no key window or no root controller nothing objects and the answer is true.
    Window* window = keyWindow();
    ViewController* vc = window ? window->rootViewController() : nullptr;
    while (vc && vc->presentedViewController())
        vc = vc->presentedViewController();
    return !vc || (vc->shouldAutorotate() && vc->shouldAutorotateToInterfaceOrientation(orientation));
}

void Window::sendEvent(const Event& event)
{
    TouchSet began, moved, ended, cancelled;
    for (const auto& touch : event.allTouches()) {
        switch (touch->phase()) {
        case TouchPhase::Began: {
            touch->setWindow(this);
            Point p = convertPointFromView(touch->windowLocation(), nullptr);
            View* hit = hitTest(p, &event);
            touch->setView(hit);
            touch->setDeliveredToView(hit != nullptr);
            // This list is built only at Began; later phases reuse it, nearest view's recognisers
            // first, even if the view tree has changed since.
            std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
            for (View* v = hit; v; v = v->superview())
                for (const auto& r : v->gestureRecognizers())
                    if (r->isEnabled()
                        && (!r->delegate() || r->delegate()->gestureRecognizerShouldReceiveTouch(*r, *touch)))
                        appendUnique(recognizers, r);
            touch->setGestureRecognizers(std::move(recognizers));
            began.push_back(touch);
            break;
        }
        case TouchPhase::Moved:
            moved.push_back(touch);
            break;
        case TouchPhase::Ended:
            ended.push_back(touch);
            break;
        case TouchPhase::Cancelled:
            cancelled.push_back(touch);
            break;
        case TouchPhase::Stationary:
            break;
        }
    }
    // Each touch keeps the view it began on alive until its finger is up, so a
    // recogniser or a timer that takes that view away (a popover closed by a
    // tap on its overlay) leaves the view still able to hear its touch end.
    const std::pair<TouchPhase, TouchSet*> phases[] = { { TouchPhase::Began, &began }, { TouchPhase::Moved, &moved },
        { TouchPhase::Ended, &ended }, { TouchPhase::Cancelled, &cancelled } };
    for (const auto& [phase, touches] : phases) {
        if (touches->empty())
            continue;
        // Recognisers go first because one that starts may take the touch over. A tap recognised
        // on Ended, if it cancels touches in its view, clears the touch's delivery flag and sends
        // the view touchesCancelled; deliverToViews then skips touchesEnded.
        deliverToRecognizers(event, phase, *touches);
        deliverToViews(event, phase, *touches);
    }
    // Recognisers whose gesture is over and whose fingers are all up start
    // afresh, and the lifted touches let go of their views.
    for (const auto* set : { &ended, &cancelled })
        for (const auto& touch : *set) {
            // A recogniser holding another finger ignores this call: with two fingers down and one
            // lifted, the reset waits for the second.
            for (const auto& r : touch->gestureRecognizers())
                r->resetIfFinished();
            touch->letGoOfView();
        }
}

void Window::deliverToRecognizers(const Event& event, TouchPhase phase, const TouchSet& touches)
{
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    for (const auto& touch : touches)
        for (const auto& r : touch->gestureRecognizers())
            appendUnique(recognizers, r);
    for (const auto& r : recognizers) {
        // One call per recogniser, with just its own touches: if one hangs on touches 1 and 2 and
        // another on 2 alone, they receive {1, 2} and {2}.
        TouchSet mine;
        for (const auto& touch : touches) {
            const auto& list = touch->gestureRecognizers();
            if (std::find(list.begin(), list.end(), r) != list.end())
                mine.push_back(touch);
        }
        switch (phase) {
        case TouchPhase::Began:
            r->handleTouchesBegan(mine, event);
            break;
        case TouchPhase::Moved:
            r->handleTouchesMoved(mine, event);
            break;
        case TouchPhase::Ended:
            r->handleTouchesEnded(mine, event);
            break;
        case TouchPhase::Cancelled:
            r->handleTouchesCancelled(mine, event);
            break;
        case TouchPhase::Stationary:
            break;
        }
    }
}

void Window::deliverToViews(const Event& event, TouchPhase phase, const TouchSet& touches)
{
    // One call per view, with that view's touches, in the order the views first appear.
    std::vector<std::pair<View*, TouchSet>> byView;
    for (const auto& touch : touches) {
        if (!touch->view() || !touch->isDeliveredToView())
            continue;
        auto it = std::find_if(byView.begin(), byView.end(), [&](const auto& e) { return e.first == touch->view(); });
        if (it == byView.end())
            byView.push_back({ touch->view(), { touch } });
        else
            it->second.push_back(touch);
    }
    // Grouping is complete before a view is called, so a delivery flag cleared by one handler
    // takes effect from the next phase on.
    for (auto& [view, set] : byView) {
        switch (phase) {
        case TouchPhase::Began:
            view->touchesBegan(set, &event);
            break;
        case TouchPhase::Moved:
            view->touchesMoved(set, &event);
            break;
        case TouchPhase::Ended:
            view->touchesEnded(set, &event);
            break;
        case TouchPhase::Cancelled:
            view->touchesCancelled(set, &event);
            break;
        case TouchPhase::Stationary:
            break;
        }
    }
}

}
