/*
 * Shows a view controller's view in an arrowed bubble next to an anchor rectangle, over an overlay
 * that fills the window. Presenting converts the anchor to window coordinates, builds overlay and
 * bubble, and lets place() choose the side and the frames; place() runs again whenever the content
 * size changes while the popover shows. Closing starts either from the user, through the overlay,
 * or from code, and both ways end in finishDismissal(), which tears the views down. The controller
 * holds a reference to itself from presentation until then, so it must be owned by a shared_ptr.
 */
#include "platform/ui/PopoverController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/Window.h"
#include "platform/views/AccessibilityNotice.h"
#include "platform/views/TapGestureRecognizer.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>

namespace zx {

namespace {

    // Used for the bubble's body and for the content view's clipping, so their corners coincide;
    // place() also keeps the arrow this far from the bubble's ends.
    constexpr double kCornerRadius = 8;
    constexpr Size kDefaultSize { 320, 480 };

    // Covers the window while a popover shows: taps on it close the popover,
    // except over the passthrough views, which it lets touches reach.
    class PopoverOverlay : public View {
    public:
        PopoverOverlay(const Rect& frame, PopoverController& owner)
            : View(frame)
            , m_owner(owner)
        {
            // The screen behind waits until the popover closes.
            setAccessibilityViewIsModal(true);
        }

        // Returning nullptr makes the overlay and the bubble in it invisible to this touch, so the
        // search can go on to the views behind. Each passthrough view tests the point in its own
        // coordinates, hence the conversion from the overlay's.
        View* hitTest(Point point, const Event* event) override
        {
            for (View* passthrough : m_owner.passthroughViews()) {
                if (passthrough && passthrough->pointInside(passthrough->convertPointFromView(point, this), event))
                    return nullptr;
            }
            return View::hitTest(point, event);
        }

        // Escape closes the popover as a tap outside would; a modal one stays and still takes the key.
        bool handleEscape() override
        {
            m_owner.userTappedOutside();
            return true;
        }

    private:
        PopoverController& m_owner;
    };

    // The rounded white bubble with its arrow; the content view sits inside, clear of the arrow.
    class PopoverBubble : public View {
    public:
        using View::View;

        AccessibilityRole accessibilityRole() const override { return AccessibilityRole::PopupMenu; }

        // The way the arrow points, not the side the bubble is on: Up means that the bubble hangs
        // below the anchor with the arrow on its top edge.
        PopoverArrowDirection direction { PopoverArrowDirectionUp };
        double arrowOffset { 0 }; // along the edge the arrow sits on, from the bubble's origin

        // The bounds less a strip of kArrowSize on the arrow's edge. With an arrow size of 10, an
        // Up bubble of 320 by 490 has a body of 320 by 480 starting at y 10. Both the drawing and
        // the content view's frame come from here, so they stay in step.
        Rect bodyRect() const
        {
            Rect b = bounds();
            double a = PopoverController::kArrowSize;
            switch (direction) {
            case PopoverArrowDirectionUp:
                return Rect(b.x(), b.y() + a, b.width(), b.height() - a);
            case PopoverArrowDirectionDown:
                return Rect(b.x(), b.y(), b.width(), b.height() - a);
            case PopoverArrowDirectionLeft:
                return Rect(b.x() + a, b.y(), b.width() - a, b.height());
            case PopoverArrowDirectionRight:
                return Rect(b.x(), b.y(), b.width() - a, b.height());
            default:
                return b;
            }
        }

    protected:
        void drawRect(const Rect&) override
        {
            auto* ctx = currentContext();
            if (!ctx)
                return;
            Rect body = bodyRect();
            double a = PopoverController::kArrowSize;
            Path path = Path::roundedRect(body, kCornerRadius);
            Path arrow;
            switch (direction) {
            case PopoverArrowDirectionUp:
                // The base lies one point inside the body so that triangle and body overlap
                // without a seam, and the tip reaches the outer edge of the strip that bodyRect()
                // left free. The other directions do the same on their own edges.
                arrow.moveTo(Point(arrowOffset - a, body.minY() + 1));
                arrow.lineTo(Point(arrowOffset, body.minY() - a));
                arrow.lineTo(Point(arrowOffset + a, body.minY() + 1));
                break;
            case PopoverArrowDirectionDown:
                arrow.moveTo(Point(arrowOffset - a, body.maxY() - 1));
                arrow.lineTo(Point(arrowOffset, body.maxY() + a));
                arrow.lineTo(Point(arrowOffset + a, body.maxY() - 1));
                break;
            case PopoverArrowDirectionLeft:
                arrow.moveTo(Point(body.minX() + 1, arrowOffset - a));
                arrow.lineTo(Point(body.minX() - a, arrowOffset));
                arrow.lineTo(Point(body.minX() + 1, arrowOffset + a));
                break;
            default:
                arrow.moveTo(Point(body.maxX() - 1, arrowOffset - a));
                arrow.lineTo(Point(body.maxX() + a, arrowOffset));
                arrow.lineTo(Point(body.maxX() - 1, arrowOffset + a));
                break;
            }
            arrow.close();
            path.addPath(arrow);
            ctx->setFillColor(Color::white());
            ctx->fillPath(path);
        }
    };

}

PopoverController::PopoverController(std::shared_ptr<ViewController> content)
    : m_content(std::move(content))
{ }

PopoverController::~PopoverController()
{
    if (m_overlay)
        m_overlay->removeFromSuperview();
    // The content may have been given another host since; only a link to this controller is
    // cleared.
    if (m_content && m_content->popoverHost() == this)
        m_content->setPopoverHost(nullptr);
}

// A size set on the controller wins over the one the content prefers, and the default serves when
// both are empty.
Size PopoverController::popoverContentSize() const
{
    if (!m_contentSize.isEmpty())
        return m_contentSize;
    if (m_content && !m_content->preferredContentSize().isEmpty())
        return m_content->preferredContentSize();
    return kDefaultSize;
}

// The size is kept even while nothing shows and takes effect at the next presentation.
void PopoverController::setPopoverContentSize(Size size, bool animated)
{
    m_contentSize = size;
    if (!isPopoverVisible())
        return;
    if (animated)
        View::animateWithDuration(kFadeDuration, [this] { place(); });
    else
        place();
}

// place() asks popoverContentSize() again, so a size set on the controller still overrides the
// content's new preference.
void PopoverController::preferredContentSizeDidChange(ViewController&)
{
    if (isPopoverVisible())
        place();
}

void PopoverController::presentPopoverFromBarButtonItem(BarButtonItem& item, unsigned arrowDirections, bool animated)
{
    auto view = item.view();
    if (!view || !view->window()) {
        // An item that is not on screen has no rectangle to point at, so the popover hangs from an
        // empty anchor at the top middle of the key window.
        Window* window = Window::keyWindow();
        if (window)
            presentPopoverFromRect(Rect(window->bounds().midX(), 0, 0, 0), window, arrowDirections, animated);
        return;
    }
    presentPopoverFromRect(view->bounds(), view.get(), arrowDirections, animated);
}

void PopoverController::presentPopoverFromRect(const Rect& rect, View* inView, unsigned arrowDirections, bool animated)
{
    Window* window = inView && inView->window() ? inView->window() : Window::keyWindow();
    if (!window || !m_content)
        return;
    if (isPopoverVisible())
        dismissPopoverAnimated(false);
    // The anchor's place is known once the window has laid itself out.
    window->layoutIfNeeded();
    // The anchor goes through the space that nullptr stands for into the window's, because place()
    // compares it with the overlay, which has the window's bounds. Without a view, rect is taken
    // to be in the nullptr space already.
    m_anchor = inView ? inView->convertRectToView(rect, nullptr) : rect;
    m_anchor = window->convertRectFromView(m_anchor, nullptr);
    m_permitted = arrowDirections ? arrowDirections : unsigned(PopoverArrowDirectionAny);
    // Keeps the controller alive while the popover shows, even if the caller drops its pointer;
    // finishDismissal() lets go.
    m_keepAlive = shared_from_this();

    auto overlay = std::make_shared<PopoverOverlay>(window->bounds(), *this);
    overlay->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // The controller owns the overlay, which owns the recognizer, so a strong pointer in the
    // handler would close an ownership cycle.
    std::weak_ptr<PopoverController> weak = weak_from_this();
    overlay->addGestureRecognizer(TapGestureRecognizer::create([weak](GestureRecognizer& tap) {
        auto self = weak.lock();
        if (!self || !self->m_bubble)
            return;
        // Taps inside the bubble belong to the content.
        if (!self->m_bubble->bounds().contains(tap.locationInView(self->m_bubble.get())))
            self->userTappedOutside();
    }));
    m_overlay = overlay;
    auto bubble = std::make_shared<PopoverBubble>();
    bubble->layer().setShadowOpacity(0.3);
    bubble->layer().setShadowRadius(10);
    bubble->layer().setShadowOffset(Size(0, 3));
    m_bubble = bubble;
    overlay->addSubview(bubble);

    auto contentView = m_content->viewPtr();
    contentView->layer().setCornerRadius(kCornerRadius);
    contentView->setClipsToBounds(true);
    m_content->setPopoverHost(this);
    // Placed before the content hears that it is appearing and before the overlay joins the
    // window, so the content view has its frame by then.
    place();
    m_content->beginAppearanceTransition(true, animated);
    bubble->addSubview(contentView);
    window->addSubview(overlay);
    KeyboardFocus::shared().screenOpened(*contentView);
    if (animated && View::areAnimationsEnabled()) {
        // The starting alpha must be set outside any animation, or the fade would have no clear
        // point to start from.
        View::performWithoutAnimation([&] { bubble->setAlpha(0); });
        // The completion holds the content itself, so the appearance transition begun above can be
        // ended without going through the controller.
        auto content = m_content;
        View::animateWithDuration(
            kFadeDuration, [bubble] { bubble->setAlpha(1); }, [content](bool) { content->endAppearanceTransition(); });
    } else {
        m_content->endAppearanceTransition();
    }
}

// Chooses the side with room, in the order up (below the anchor), down, left, right, and keeps the bubble on screen.
void PopoverController::place()
{
    auto* bubble = static_cast<PopoverBubble*>(m_bubble.get());
    if (!bubble || !m_overlay)
        return;
    Rect area = m_overlay->bounds().insetBy(kMargin, kMargin);
    Size size = popoverContentSize();
    size.width = std::min(size.width, area.width());
    double a = kArrowSize;
    struct Option {
        PopoverArrowDirection direction;
        double room;
        double need;
    };
    // Room runs from the anchor's edge to the margin on that side; need is the bubble's size plus
    // the arrow. With an area from y 10 to 758, an anchor from 100 to 144, an arrow of 10 and a
    // height of 480, Up has 614 of room for a need of 490 and is taken.
    const Option options[] = {
        { PopoverArrowDirectionUp, area.maxY() - m_anchor.maxY(), size.height + a },
        { PopoverArrowDirectionDown, m_anchor.minY() - area.minY(), size.height + a },
        { PopoverArrowDirectionLeft, area.maxX() - m_anchor.maxX(), size.width + a },
        { PopoverArrowDirectionRight, m_anchor.minX() - area.minX(), size.width + a },
    };
    const Option* chosen = nullptr;
    for (const auto& option : options) {
        if (!(m_permitted & option.direction))
            continue;
        // The first permitted side that fits ends the search, even if a later one has more room.
        // Until one fits, the roomiest so far is remembered; the strict comparison below leaves a
        // tie with the earlier side.
        if (option.room >= option.need) {
            chosen = &option;
            break;
        }
        if (!chosen || option.room > chosen->room)
            chosen = &option;
    }
    m_direction = chosen->direction;
    bool vertical = m_direction == PopoverArrowDirectionUp || m_direction == PopoverArrowDirectionDown;
    // Shrinks the bubble only when no side fitted: with 300 of room and an arrow of 10, a height
    // of 480 becomes 290.
    if (vertical)
        size.height = std::min(size.height, std::max(0.0, chosen->room - a));
    else
        size.width = std::min(size.width, std::max(0.0, chosen->room - a));
    Rect frame;
    if (vertical) {
        // Centred on the anchor, then pushed back inside the area. With an area from x 10 to 1014,
        // a width of 320 and an anchor centred at 1000, x would be 840 and becomes 694. The arrow
        // wants offset 306 but, with a size of 10, stops at 302 to stay clear of the rounded
        // corner.
        double x = std::clamp(
            m_anchor.midX() - size.width / 2, area.minX(), std::max(area.minX(), area.maxX() - size.width));
        double y = m_direction == PopoverArrowDirectionUp ? m_anchor.maxY() : m_anchor.minY() - size.height - a;
        frame = Rect(x, y, size.width, size.height + a);
        bubble->arrowOffset = std::clamp(m_anchor.midX() - x, kCornerRadius + a, size.width - kCornerRadius - a);
    } else {
        // The height is not cut to the area here, so the upper limit could fall below the lower
        // one, which std::clamp does not allow; the max prevents that and pins a too tall bubble
        // to the top margin.
        double y = std::clamp(
            m_anchor.midY() - size.height / 2, area.minY(), std::max(area.minY(), area.maxY() - size.height));
        double x = m_direction == PopoverArrowDirectionLeft ? m_anchor.maxX() : m_anchor.minX() - size.width - a;
        frame = Rect(x, y, size.width + a, size.height);
        bubble->arrowOffset = std::clamp(m_anchor.midY() - y, kCornerRadius + a, size.height - kCornerRadius - a);
    }
    bubble->direction = m_direction;
    bubble->setFrame(frame);
    // The arrow can move or turn while the bubble keeps its size, so the drawing is renewed each
    // time.
    bubble->setNeedsDisplay();
    // Must follow the new direction and frame, since bodyRect() is worked out from both.
    if (m_content && m_content->isViewLoaded())
        m_content->view()->setFrame(bubble->bodyRect());
}

Rect PopoverController::bubbleFrame() const
{
    return m_bubble && m_overlay ? m_bubble->convertRectToView(m_bubble->bounds(), nullptr) : Rect();
}

// Content that is modal in the popover ignores the request, and one made during the fade is
// dropped, so the delegate is not asked twice for one closing.
void PopoverController::userTappedOutside()
{
    if (!isPopoverVisible() || m_dismissing || (m_content && m_content->isModalInPopover()))
        return;
    // The delegate may close the popover from within its answer, which releases m_keepAlive; this
    // reference, also held by the completion, keeps the controller valid.
    auto keep = shared_from_this();
    if (m_delegate && !m_delegate->popoverControllerShouldDismissPopover(*this))
        return;
    m_dismissing = true;
    m_content->beginAppearanceTransition(false, true);
    auto bubble = m_bubble;
    View::animateWithDuration(
        kFadeDuration, [bubble] { bubble->setAlpha(0); }, [keep](bool) { keep->finishDismissal(true); });
}

// Closing from code neither asks the delegate nor tells it afterwards, and it also closes content
// that is modal in the popover.
void PopoverController::dismissPopoverAnimated(bool animated)
{
    if (!isPopoverVisible() || m_dismissing)
        return;
    auto keep = shared_from_this();
    // Set before the content is told, so that a dismissal requested from its appearance callbacks
    // returns at once.
    m_dismissing = true;
    m_content->beginAppearanceTransition(false, animated);
    if (!animated || !View::areAnimationsEnabled()) {
        finishDismissal(false);
        return;
    }
    auto bubble = m_bubble;
    View::animateWithDuration(
        kFadeDuration, [bubble] { bubble->setAlpha(0); }, [keep](bool) { keep->finishDismissal(false); });
}

void PopoverController::finishDismissal(bool byUser)
{
    // Moved into a local so that the controller gives up its hold on itself yet survives to the
    // end of this method, even if this was the last reference.
    auto keep = std::move(m_keepAlive);
    if (m_content->isViewLoaded())
        m_content->view()->removeFromSuperview();
    // The window holds the overlay too; resetting the pointer alone would leave it covering the
    // window.
    if (m_overlay)
        m_overlay->removeFromSuperview();
    m_overlay.reset();
    m_bubble.reset();
    m_dismissing = false;
    m_direction = PopoverArrowDirectionUnknown;
    m_content->endAppearanceTransition();
    m_content->setPopoverHost(nullptr);
    if (m_content->isViewLoaded())
        KeyboardFocus::shared().screenClosed(*m_content->view());
    // Told last, when the views are gone and the dismissing flag is cleared, so the delegate finds
    // the controller at rest.
    if (byUser && m_delegate)
        m_delegate->popoverControllerDidDismissPopover(*this);
}

}
