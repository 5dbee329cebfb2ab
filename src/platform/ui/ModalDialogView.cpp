/*
 * Shows a modal dialog in its own alert-level window above a dimmed backdrop, draws its buttons
 * and turns touches or Escape into clicks. present() makes the dialog hold a reference to itself
 * in m_keepAlive, and the end of a dismissal releases it. A click notifies first, then dismisses,
 * which notifies again before and after the fade. m_overlay marks the dialog as shown, and
 * m_dismissing blocks further clicks and dismissals while it fades out.
 */
#include "platform/ui/ModalDialogView.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

namespace zx {

namespace {

    // Components are fractions of 1, so 122.0 / 255 is about 0.48; written as 122 / 255 it would
    // be integer division and give 0.
    constexpr Color kButtonTint { 0, 122.0 / 255, 1, 1 };
    constexpr Color kDestructive { 1, 59.0 / 255, 48.0 / 255, 1 };

    // The dimmed backdrop: a finger lifted on it goes to the dialog as a tap outside.
    class Backdrop : public View {
    public:
        Backdrop(const Rect& frame, std::function<void()> onTap)
            : View(frame)
            , m_onTap(std::move(onTap))
        { }

    protected:
        void touchesBegan(const TouchSet&, const Event*) override { }
        void touchesEnded(const TouchSet&, const Event*) override { m_onTap(); }

    private:
        std::function<void()> m_onTap;
    };

}

ModalDialogView::ModalDialogView(const Rect& frame)
    : View(frame)
{
    // drawRect() fills the full rectangle, so clipping to the corner radius is what rounds the
    // dialog.
    setClipsToBounds(true);
    layer().setCornerRadius(12);
    setAccessibilityViewIsModal(true);
}

ModalDialogView::~ModalDialogView() = default;

// Returns the new button's position, 0 for the first. The same index identifies it in
// buttonRect(), in the cancel and destructive settings, and in the click and dismiss
// notifications.
int ModalDialogView::addButtonWithTitle(std::string title)
{
    m_buttons.push_back(std::move(title));
    setNeedsDisplay();
    return int(m_buttons.size()) - 1;
}

std::string ModalDialogView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? m_buttons[size_t(index)] : std::string();
}

Rect ModalDialogView::buttonRect(int index) const
{
    return index >= 0 && size_t(index) < m_buttonRects.size() ? m_buttonRects[size_t(index)] : Rect();
}

std::vector<int> ModalDialogView::displayOrder() const
{
    std::vector<int> order;
    for (int i = 0; i < numberOfButtons(); ++i)
        order.push_back(i);
    return order;
}

int ModalDialogView::buttonAt(Point p) const
{
    for (size_t i = 0; i < m_buttonRects.size(); ++i) {
        if (m_buttonRects[i].contains(p))
            return int(i);
    }
    return -1;
}

void ModalDialogView::present(bool animated)
{
    // The overlay stays set until a fade-out has finished, so presenting again during the fade
    // does nothing as well.
    if (m_overlay)
        return;
    Rect screen = Screen::mainScreen().bounds();
    // shared_from_this() needs the dialog to be owned by a shared_ptr already.
    m_keepAlive = std::static_pointer_cast<ModalDialogView>(shared_from_this());
    m_overlay = Window::create(screen);
    m_overlay->setWindowLevel(Window::levelAlert);
    // The backdrop holds only a weak pointer, so it does not keep the dialog alive, and a tap
    // after the dialog is gone is dropped.
    std::weak_ptr<View> weak = weak_from_this();
    auto backdrop = std::make_shared<Backdrop>(screen, [this, weak] {
        if (weak.lock())
            tappedOutside();
    });
    backdrop->setBackgroundColor(Color::white(0, 0.4));
    m_overlay->addSubview(backdrop);
    layoutDialog(screen);
    m_overlay->addSubview(shared_from_this());
    // A dismissal leaves this flag true; without the reset, a dialog shown a second time would
    // ignore its buttons.
    m_dismissing = false;
    notifyWillPresent();
    m_overlay->setHidden(false);
    if (!animated || !View::areAnimationsEnabled()) {
        notifyDidPresent();
        return;
    }
    m_overlay->setAlpha(0);
    // The completion owns a reference, so the dialog survives until notifyDidPresent() even if it
    // is dismissed during the fade-in.
    auto self = m_keepAlive;
    View::animateWithDuration(
        kFadeDuration, [this] { m_overlay->setAlpha(1); }, [self](bool) { self->notifyDidPresent(); });
}

void ModalDialogView::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (!m_overlay || m_dismissing)
        return;
    // Set before the notification, so a dismissal made from inside notifyWillDismiss() returns at
    // the check above.
    m_dismissing = true;
    notifyWillDismiss(index);
    auto self = m_keepAlive;
    // The overlay goes before notifyDidDismiss(), and m_keepAlive is released last; the captured
    // self keeps the object valid through all three steps.
    auto finish = [self, index](bool) {
        self->removeOverlay();
        self->notifyDidDismiss(index);
        self->m_keepAlive.reset();
    };
    if (!animated || !View::areAnimationsEnabled()) {
        finish(true);
        return;
    }
    auto overlay = m_overlay;
    View::animateWithDuration(
        kFadeDuration, [overlay] { overlay->setAlpha(0); }, finish);
}

void ModalDialogView::removeOverlay()
{
    if (!m_overlay)
        return;
    // Moving the window into a local clears the shown state at once, yet keeps the window alive
    // until it is hidden below.
    auto overlay = std::move(m_overlay);
    m_overlay.reset();
    removeFromSuperview();
    overlay->setHidden(true);
}

void ModalDialogView::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    Rect b = bounds();
    ctx->fillRect(b, Color::white(0.97, 0.97));
    ctx->setStrokeColor(Color::white(0, 0.2));
    for (size_t i = 0; i < m_buttonRects.size(); ++i) {
        const Rect& r = m_buttonRects[i];
        ctx->fillRect(Rect(r.minX(), r.minY(), r.width(), 0.5), Color::white(0, 0.2));
        // Only a button that starts right of the dialog's edge gets a left divider. With bounds
        // from 0, one at x 135 gets it and one at x 0 does not.
        if (r.minX() > b.minX() + 1)
            ctx->fillRect(Rect(r.minX(), r.minY(), 0.5, r.height()), Color::white(0, 0.2));
        drawButtonTitle(int(i), r, int(i) == m_pressed);
    }
}

void ModalDialogView::drawButtonTitle(int index, const Rect& rect, bool pressed)
{
    auto* ctx = currentContext();
    if (pressed)
        ctx->fillRect(rect, Color::white(0.85, 1));
    bool bold = index == m_cancelIndex;
    TextLayout text(m_buttons[size_t(index)], bold ? Font::boldSystemFont(17) : Font::systemFont(17));
    // Leaves 8 points on each side, matching the offset in draw(): a 135-wide button gives its
    // title 119. Width and line limits are set before size() because they affect the measured
    // height.
    text.setWidth(rect.width() - 16);
    text.setMaxLines(1);
    text.setLineBreakMode(LineBreakMode::TruncateMiddle);
    text.setAlignment(TextAlignment::Center);
    Size size = text.size();
    text.draw(*ctx, Point(rect.minX() + 8, rect.midY() - size.height / 2),
        index == m_destructiveIndex ? kDestructive : kButtonTint);
}

void ModalDialogView::touchesBegan(const TouchSet& touches, const Event*)
{
    m_pressed = buttonAt(touches.front()->locationInView(this));
    setNeedsDisplay();
}

void ModalDialogView::touchesMoved(const TouchSet& touches, const Event*)
{
    int over = buttonAt(touches.front()->locationInView(this));
    if (over != m_pressed) {
        // The highlight follows the finger: sliding from button 0 to 1 presses 1, and sliding off
        // them all gives -1.
        m_pressed = over;
        setNeedsDisplay();
    }
}

void ModalDialogView::touchesEnded(const TouchSet& touches, const Event*)
{
    int index = buttonAt(touches.front()->locationInView(this));
    // The finger must lift over the button that is currently highlighted, which need not be the
    // one first touched.
    bool clicked = index >= 0 && index == m_pressed;
    m_pressed = -1;
    setNeedsDisplay();
    if (!clicked || m_dismissing)
        return;
    click(index);
}

void ModalDialogView::click(int index)
{
    // A handler may dismiss the dialog itself, which can release m_keepAlive, so this copy keeps
    // it alive. The dismissal below then does nothing, and the handler's index stands.
    auto self = m_keepAlive;
    notifyClicked(index);
    dismissWithClickedButtonIndex(index, true);
}

bool ModalDialogView::handleEscape()
{
    if (!isVisible())
        return false;
    // Escape is the cancel button, or the one button of a plain notice; a
    // dialog with a real choice and no cancel button keeps waiting. Either
    // way nothing under the dialog hears it.
    int index = m_cancelIndex >= 0 ? m_cancelIndex : numberOfButtons() == 1 ? 0 : -1;
    // The range check covers a cancel index with no matching button. During a fade-out Escape is
    // still consumed but does not click again.
    if (index >= 0 && index < numberOfButtons() && !m_dismissing)
        click(index);
    return true;
}

void ModalDialogView::touchesCancelled(const TouchSet&, const Event*)
{
    m_pressed = -1;
    setNeedsDisplay();
}

}
