/*
 * Shows a view controller's view in a popover and takes it down again. Presenting builds a
 * container in the coordinates of the calling view, lays a touchable background over the host
 * screen and puts the container on it. Touches on the background and the escape key come back here
 * and may dismiss the popover, if the delegate agrees. m_view marks a popover that exists, fades
 * included, while m_popoverVisible is set only between the end of opening and the start of
 * closing. Animated and immediate closing both end in finishDismissal().
 */
#include "controls/KVPopoverController.h"

#include "settings/cfgService.h"

#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace zx;

KVPopoverController::KVPopoverController() = default;

KVPopoverController::KVPopoverController(std::shared_ptr<ViewController> content)
{
    setContentViewController(std::move(content));
}

KVPopoverController::~KVPopoverController()
{
    // The animation callbacks capture this, so they are cut off before the popover is closed at
    // once and the members go away.
    m_weakFactory.invalidate();
    dismissPopoverAnimated(false);
}

void KVPopoverController::setContentViewController(std::shared_ptr<ViewController> content)
{
    // A size reported by the previous content must not be used for the new one; zero makes
    // presenting fall back to the view's own frame size.
    if (content != m_content)
        m_contentSize = {};
    m_content = std::move(content);
}

void KVPopoverController::setPassthroughViews(std::vector<View*> views)
{
    // The list is kept as well as passed on, so a background created later gets it too. It holds
    // plain pointers and owns none of the views.
    m_passthroughViews = std::move(views);
    updateBackgroundPassthroughViews();
}

void KVPopoverController::updateBackgroundPassthroughViews()
{
    if (m_backgroundView)
        m_backgroundView->setPassthroughViews(m_passthroughViews);
}

KVPopoverContainerViewProperties KVPopoverController::defaultContainerViewProperties()
{
    KVPopoverContainerViewProperties p;
    p.leftBgMargin = p.rightBgMargin = p.topBgMargin = p.bottomBgMargin = 6;
    p.leftBgCapSize = p.topBgCapSize = 15;
    p.bgImageName = "popoverBgSimple.png";
    p.leftContentMargin = p.rightContentMargin = p.topContentMargin = p.bottomContentMargin = 2;
    p.arrowMargin = 1;
    p.upArrowImageName = "popoverArrowUpSimple.png";
    p.downArrowImageName = "popoverArrowDownSimple.png";
    p.leftArrowImageName = "popoverArrowLeftSimple.png";
    p.rightArrowImageName = "popoverArrowRightSimple.png";
    return p;
}

KVPopoverContainerViewProperties KVPopoverController::improvedContainerViewProperties()
{
    bool pad = cfgService::isIPad();
    KVPopoverContainerViewProperties p;
    // The negative content margins on the phone let the content reach into the background margin:
    // its left edge lies at 23 - 1 = 22, and the frame is 23 + 23 - 1 - 2 = 43 wider than the
    // content. On the pad it is 36 + 36 + 3 + 2 = 77 wider.
    float margin = pad ? 36 : 23;
    p.leftBgMargin = p.rightBgMargin = p.topBgMargin = p.bottomBgMargin = margin;
    p.leftBgCapSize = p.topBgCapSize = pad ? 62 : 31;
    if (pad) {
        p.leftContentMargin = 3;
        p.rightContentMargin = 2;
        p.topContentMargin = 3;
        p.bottomContentMargin = 3;
    } else {
        p.leftContentMargin = -1;
        p.rightContentMargin = -2;
        p.topContentMargin = -1;
        p.bottomContentMargin = -1;
    }
    p.arrowMargin = pad ? 8 : 4;
    std::string suffix = pad ? "@2x.png" : ".png";
    p.upArrowImageName = "popoverArrowUp" + suffix;
    p.downArrowImageName = "popoverArrowDown" + suffix;
    p.leftArrowImageName = "popoverArrowLeft" + suffix;
    p.rightArrowImageName = "popoverArrowRight" + suffix;
    return p;
}

KVPopoverContainerViewProperties KVPopoverController::locationListContainerViewProperties()
{
    KVPopoverContainerViewProperties p;
    // With these margins the frame is 13 + 13 + 4 + 3 = 33 wider and 13 + 13 + 4 + 4 = 34 higher
    // than the content.
    p.leftBgMargin = p.rightBgMargin = p.topBgMargin = p.bottomBgMargin = 13;
    p.leftBgCapSize = p.topBgCapSize = 31;
    p.bgImageName = "popoverBg.png";
    p.leftContentMargin = 4;
    p.rightContentMargin = 3;
    p.topContentMargin = 4;
    p.bottomContentMargin = 4;
    p.arrowMargin = 4;
    p.upArrowImageName = "popoverArrowUp.png";
    p.downArrowImageName = "popoverArrowDown.png";
    p.leftArrowImageName = "popoverArrowLeft.png";
    p.rightArrowImageName = "popoverArrowRight.png";
    return p;
}

View* KVPopoverController::keyView()
{
    Window* key = Window::keyWindow();
    if (!key)
        return nullptr;
    // The first subview serves as the host when the presenting view's own screen is not found.
    if (!key->subviews().empty())
        return key->subviews().front().get();
    return key;
}

Rect KVPopoverController::displayAreaForView(View* view)
{
    Rect area = Screen::mainScreen().bounds();
    Window* key = Window::keyWindow();
    if (!view || !key)
        return area;
    // The screen bounds are taken as the key window's coordinates. For a view at (50, 100) in the
    // window, with no scaling, the area starts at (-50, -100).
    return view->convertRectFromView(area, key);
}

void KVPopoverController::presentPopoverFromRect(const Rect& rect, View* view, unsigned permitted, bool animated)
{
    // Kept for a later dismissal by touch, which then animates the way the opening did.
    m_dismissAnimated = animated;
    // An earlier popover is closed without a fade before its members are reused. This comes before
    // the checks, so a call without content or view still closes it.
    dismissPopoverAnimated(false);
    if (!m_content || !view)
        return;
    auto contentView = m_content->viewPtr();
    Size size = m_contentSize;
    // No size has been set or reported yet, so the content view's present frame decides.
    if (size.width == 0 && size.height == 0)
        size = contentView->frame().size;
    Rect display = displayAreaForView(view);
    auto properties = m_properties.value_or(defaultContainerViewProperties());
    auto container = std::make_shared<KVPopoverContainerView>(size, rect, display, permitted, properties);

    // The popover goes over the screen it comes from: the key window's subview
    // that holds `view` (a screen presented over the root lies above it).
    View* host = keyView();
    // Climbs from the view to the direct child of the key window. If the view is not below that
    // window, the host stays the one from keyView().
    for (View* v = view; v && host; v = v->superview()) {
        if (v->superview() && v->superview() == Window::keyWindow()) {
            host = v;
            break;
        }
    }
    if (!host)
        return;
    auto background = std::make_shared<KVTouchableView>(host->bounds());
    background->setContentMode(ViewContentMode::ScaleToFill);
    background->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight
        | AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin | AutoresizingFlexibleTopMargin
        | AutoresizingFlexibleBottomMargin);
    background->setBackgroundColor(Color::clear());
    background->setDelegate(this);
    // The background joins the host first, so that the conversions below run between views of one
    // hierarchy.
    host->addSubview(background);
    m_backgroundView = background;

    container->setFrame(background->convertRectFromView(container->frame(), view));
    // Anchor and area are kept in the background's coordinates, so makeContainer() can lay out a
    // new size without the presenting view.
    m_anchor = background->convertRectFromView(rect, view);
    m_displayArea = background->convertRectFromView(display, view);
    m_permittedArrows = permitted;
    background->addSubview(container);
    container->setContentView(contentView);
    container->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin);
    m_view = container;
    updateBackgroundPassthroughViews();

    // Content that takes an interest learns whether height was cut at the top or bottom before it
    // is told that it will appear.
    if (auto* adopter = dynamic_cast<KVPopoverContentDelegate*>(m_content.get()))
        adopter->contentOverflow(container->m_eowfOptions());
    m_content->setPopoverHost(this);
    m_content->viewWillAppear(animated);

    if (animated) {
        container->setAlpha(0);
        View::animateWithDuration(
            0.25, [container] { container->setAlpha(1.0); }, m_weakFactory.guard([this, container](bool) {
                // The popover may have been closed or replaced during the fade; its end must not
                // then mark another one as visible.
                if (m_view != container)
                    return;
                container->setUserInteractionEnabled(true);
                m_popoverVisible = true;
                m_content->viewDidAppear(true);
                zx::KeyboardFocus::shared().screenOpened(*container);
            }));
    } else {
        m_popoverVisible = true;
        m_content->viewDidAppear(false);
        zx::KeyboardFocus::shared().screenOpened(*container);
    }
}

void KVPopoverController::dismissPopoverAnimated(bool animated, bool userInitiated)
{
    // With nothing shown the call does nothing, so repeated calls are harmless.
    if (!m_view)
        return;
    if (m_content)
        m_content->viewWillDisappear(animated);
    // Cleared before the fade starts, so a further touch on the background does not ask the
    // delegate again.
    m_popoverVisible = false;
    if (animated) {
        auto container = m_view;
        container->setUserInteractionEnabled(false);
        View::animateWithDuration(
            0.25, [container] { container->setAlpha(0); }, m_weakFactory.guard([this, container, userInitiated](bool) {
                // An immediate dismissal during the fade has already finished the work, and a new
                // popover may be in place by now.
                if (m_view != container)
                    return;
                finishDismissal(userInitiated);
            }));
    } else {
        finishDismissal(userInitiated);
    }
}

void KVPopoverController::finishDismissal(bool userInitiated)
{
    m_popoverVisible = false;
    if (m_content) {
        // The content loses its link to this controller before it hears that it has disappeared.
        m_content->setPopoverHost(nullptr);
        m_content->viewDidDisappear(true);
    }
    // Moving the pointer out empties m_view at once, while the local copy keeps the container
    // alive for the focus call below.
    auto closed = std::move(m_view);
    if (closed)
        closed->removeFromSuperview();
    if (m_backgroundView) {
        m_backgroundView->removeFromSuperview();
        m_backgroundView.reset();
    }
    // The focus goes back to what opened the popover.
    if (closed)
        zx::KeyboardFocus::shared().screenClosed(*closed);
    // The delegate hears of it last, when the members are already cleared, so it can present again
    // from within the call. Dismissals not marked as the user's are not reported.
    if (userInitiated && m_delegate)
        m_delegate->popoverControllerDidDismissPopover(*this);
}

bool KVPopoverController::escapePressed(KVTouchableView& view)
{
    // Escape follows the same path as a touch outside. The result is true even if the delegate
    // refuses or the popover is still fading in.
    viewWasTouched(view);
    return true;
}

void KVPopoverController::viewWasTouched(KVTouchableView&)
{
    // Touches during the opening or closing fade are ignored.
    if (!m_popoverVisible)
        return;
    // Without a delegate there is nobody to refuse, so the popover closes.
    if (!m_delegate || m_delegate->popoverControllerShouldDismissPopover(*this))
        dismissPopoverAnimated(m_dismissAnimated, true);
}

std::shared_ptr<KVPopoverContainerView> KVPopoverController::makeContainer(Size size) const
{
    auto properties = m_properties.value_or(defaultContainerViewProperties());
    // The frame comes out in the background's coordinates and needs no conversion, unlike the
    // first container made on presenting.
    return std::make_shared<KVPopoverContainerView>(size, m_anchor, m_displayArea, m_permittedArrows, properties);
}

void KVPopoverController::preferredContentSizeDidChange(ViewController& content)
{
    Size size = content.preferredContentSize();
    // Reports from other content, with no popover shown or with an unchanged size are dropped,
    // which spares a rebuild.
    if (&content != m_content.get() || !m_view || !m_backgroundView || size == m_contentSize)
        return;
    m_contentSize = size;
    // A new frame for the new size: the arrow and the side it opens to are
    // chosen again as on presenting, in the room the window gives.
    auto container = makeContainer(size);
    // The new container takes over the state of the old one, so that the swap does not change its
    // opacity or whether it accepts touches.
    container->setUserInteractionEnabled(m_view->isUserInteractionEnabled());
    container->setAlpha(m_view->alpha());
    container->setAutoresizingMask(m_view->autoresizingMask());
    m_view->removeFromSuperview();
    m_backgroundView->addSubview(container);
    container->setContentView(m_content->viewPtr());
    m_view = container;
    // The new size may fit where the old one did not, or the reverse, so the overflow is reported
    // again.
    if (auto* adopter = dynamic_cast<KVPopoverContentDelegate*>(m_content.get()))
        adopter->contentOverflow(container->m_eowfOptions());
}
