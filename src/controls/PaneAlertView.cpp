/*
 * Builds a modal dialog that sizes itself around its texts and buttons, shows it in a window of
 * its own and reports to a delegate. Setters store a value and mostly ask for a new layout;
 * recalcSizeAndLayout() does the measuring for both sizeThatFits() and layoutSubviews(). show()
 * creates the overlay window and holds it in m_pOverlayWindow. A button press or escape goes
 * through dismissWithClickedButtonIndex() to finishDismissal(), which lets the window go. The
 * dialog must be owned by a shared pointer, because showing and closing it take further references
 * to it.
 */
#include "controls/PaneAlertView.h"

#include "controls/PaneAlertOverlayWindow.h"
#include "controls/PaneAlertViewController.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/DeviceProfile.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using namespace zx;

namespace {
double s(double x)
{
    return cfgService::scaleX(float(x));
}
}

PaneAlertView::PaneAlertView()
    : BTBlurredView(Rect(), true)
{
    commonInit();
}

PaneAlertView::PaneAlertView(const Rect& frame)
    : BTBlurredView(frame, true)
{
    commonInit();
    // An empty frame leaves the default measures in place. The frame's height becomes the upper
    // limit, not the height itself.
    if (!frame.isEmpty()) {
        setWidth(frame.width());
        setMaxHeight(frame.height());
    }
}

PaneAlertView::PaneAlertView(const std::string& title, const std::string& message, PaneAlertViewDelegate* delegate)
    : PaneAlertView()
{
    setM_blScaleButtons(false);
    setTitle(title);
    setMessage(message);
    setDelegate(delegate);
}

PaneAlertView::~PaneAlertView() = default;

void PaneAlertView::commonInit()
{
    setBackgroundColor(Color::clear());
    setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin | AutoresizingFlexibleTopMargin
        | AutoresizingFlexibleBottomMargin);
    setStyle(0);
    // Zero makes this setter and the next one choose their scaled defaults, 284 wide and at most
    // 398 high.
    setWidth(0);
    setMaxHeight(0);
    m_buttonLayout = 0;
    m_cancelButtonIndex = -1;
    setManualRefreshForBackground(true);
    m_blurStyle = 0;
    // The dialog is its own blur delegate, so the blur callbacks below are answered by the same
    // object.
    setDelegateBlurredView(this);
}

const std::string& PaneAlertView::title() const
{
    return m_title;
}

void PaneAlertView::setTitle(const std::string& title)
{
    m_title = title;
    titleLabel()->setText(title);
    setNeedsLayout();
}

const std::string& PaneAlertView::message() const
{
    return m_message;
}

void PaneAlertView::setMessage(const std::string& message)
{
    m_message = message;
    // Both views get the text because layout decides later which of them is shown. This call also
    // creates the message label, whose font recalcSizeAndLayout() reads without a check whenever
    // the message is not empty.
    messageLabel()->setText(message);
    messageTextView()->setText(message);
    setNeedsLayout();
}

void PaneAlertView::setButtonLayout(int layout)
{
    m_buttonLayout = layout;
    setNeedsLayout();
}

void PaneAlertView::setM_blScaleButtons(bool scale)
{
    m_scaleButtons = scale;
    setNeedsLayout();
}

double PaneAlertView::width() const
{
    // The stored width stays as it was set; the limit applies while there is a parent. At a scale
    // of 1, a parent 280 wide brings 284 down to 260. maxHeight() works the same way.
    return superview() ? std::min(m_width, superview()->bounds().width() - s(20)) : m_width;
}

void PaneAlertView::setWidth(double width)
{
    m_width = width > 0 ? width : s(284);
}

double PaneAlertView::maxHeight() const
{
    return superview() ? std::min(m_maxHeight, superview()->bounds().height() - s(20)) : m_maxHeight;
}

void PaneAlertView::setMaxHeight(double height)
{
    m_maxHeight = height > 0 ? height : s(398);
}

namespace {

// The title and message: black, centred, wrapped over as many lines as they need.
std::shared_ptr<Label> makeDialogLabel()
{
    auto label = Label::create();
    label->setTextColor(Color::black());
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(TextAlignment::Center);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setNumberOfLines(0);
    label->setFont(cfgScreen::defaultFontOfSize(18, 16));
    return label;
}

} // namespace

Label* PaneAlertView::titleLabel()
{
    // The label is made on first use and takes the title stored by then, so callers need not care
    // about order. The other view getters follow this pattern.
    if (!m_titleLabel) {
        m_titleLabel = makeDialogLabel();
        m_titleLabel->setText(m_title);
        addSubview(m_titleLabel);
    }
    return m_titleLabel.get();
}

Label* PaneAlertView::messageLabel()
{
    if (!m_messageLabel) {
        m_messageLabel = makeDialogLabel();
        m_messageLabel->setText(m_message);
        addSubview(m_messageLabel);
    }
    return m_messageLabel.get();
}

TextView* PaneAlertView::messageTextView()
{
    if (!m_messageTextView) {
        m_messageTextView = TextView::create();
        m_messageTextView->setEditable(false);
        m_messageTextView->setBackgroundColor(Color::clear());
        m_messageTextView->setFont(cfgScreen::defaultFontOfSize(16, 16));
        m_messageTextView->setTextColor(Color::darkGray());
        m_messageTextView->setTextAlignment(TextAlignment::Left);
        m_messageTextView->setText(m_message);
        // It starts hidden and is shown by the layout once the message is too tall for the label.
        m_messageTextView->setHidden(true);
        addSubview(m_messageTextView);
    }
    return m_messageTextView.get();
}

ImageView* PaneAlertView::messageTextViewMaskView()
{
    if (!m_messageTextViewMaskView) {
        auto image = Image::named(kMessageShadowImage);
        // The caps are cut to whole numbers because the scaled values may be fractions.
        if (image)
            image = image->stretchable(std::trunc(s(6)), std::trunc(s(7)));
        m_messageTextViewMaskView = ImageView::create(image);
        // This view lies on top of the message text view, so it must not take the drags that
        // scroll the text.
        m_messageTextViewMaskView->setUserInteractionEnabled(false);
        m_messageTextViewMaskView->setClipsToBounds(true);
        m_messageTextViewMaskView->layer().setCornerRadius(s(6));
        m_messageTextViewMaskView->setHidden(true);
        addSubview(m_messageTextViewMaskView);
    }
    return m_messageTextViewMaskView.get();
}

int PaneAlertView::addButtonOnPlate(const std::string& title, const std::string& plateImageName)
{
    // The ordinary button is built first, with its action and its place in the list, and then its
    // look is replaced by the plate, white text and a bold font.
    int index = addButtonWithTitle(title);
    auto& button = m_buttons.at(size_t(index));
    button->setBackgroundImage(cfgScreen::imageNamedForDevice(plateImageName), ControlStateNormal);
    button->setBackgroundColor(Color::clear());
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(Font::boldSystemFont(cfgService::isIPad() ? 17 : 16));
    return index;
}

int PaneAlertView::addButtonWithTitle(const std::string& title, const std::string& imageName)
{
    auto button = Button::create(ButtonType::Custom);
    button->setTitle(title);
    button->titleLabel()->setFont(cfgScreen::defaultFontOfSize(16, 14));
    button->setTitleColor(cfgScreen::iOS7BlueColor());
    // Bit 0 of the style selects a thin black border with black text; otherwise the button has a
    // translucent grey fill. The style is read here, at the moment the button is added.
    if (m_buttonStyle & 1) {
        button->setTitleColor(Color::black());
        button->layer().setBorderWidth(s(0.5));
        button->layer().setBorderColor(Color::black());
    } else {
        button->setBackgroundColor(Color::white(0.6, 0.3));
    }
    if (!imageName.empty()) {
        // A name containing ".png" is loaded as it stands, any other goes through the lookup for
        // the device.
        ImagePtr image = imageName.find(".png") != std::string::npos ? Image::named(imageName)
                                                                     : cfgScreen::imageNamedForDevice(imageName);
        button->setImage(image, ControlStateNormal);
        // Counted in characters, not bytes, so a one-letter title in any script keeps the image centred.
        size_t characters = 0;
        // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and are
        // skipped. "é" has two bytes but counts as 1, so its image stays centred; "OK" counts as 2
        // and moves the image left.
        for (unsigned char c : title)
            characters += (c & 0xC0) != 0x80;
        if (characters >= 2)
            button->setImageEdgeInsets(EdgeInsets(0, s(-20), 0, 0));
    }
    // The action holds a plain pointer, since a shared one would make the button own itself
    // through its handler and it would not be freed.
    Button* raw = button.get();
    button->addTarget(
        this, [this, raw](Control&, ControlEvents) { buttonPressed(raw); }, ControlEventTouchUpInside);
    m_buttons.push_back(button);
    addSubview(button);
    setNeedsLayout();
    // The index is the order of adding. The delegate calls and the cancel index use the same
    // numbering.
    return static_cast<int>(m_buttons.size()) - 1;
}

void PaneAlertView::setCancelButtonIndex(int index)
{
    // An index without a button is ignored, so the cancel button has to be added before it is
    // named here.
    if (index < 0 || index >= numberOfButtons())
        return;
    m_cancelButtonIndex = index;
    m_buttons[index]->titleLabel()->setFont(cfgScreen::defaultFontOfSize(16, 14, 2));
}

double PaneAlertView::buttonHeight() const
{
    // A dialog without buttons has no button row at all.
    if (m_buttons.empty())
        return 0;
    const auto& first = m_buttons.front();
    // The first button sets the height for all of them.
    double h = first->sizeThatFits({}).height;
    if (m_scaleButtons)
        h = s(h);
    if (first->currentImage() && cfgService::isIPadRetina())
        h /= 2;
    return h;
}

// Measures the dialog and, if place is true, also sets the frames of its subviews. Both uses share
// one calculation so that the reported size and the layout agree on the same heights.
Size PaneAlertView::recalcSizeAndLayout(bool place)
{
    double W = width();
    // The inner width leaves a margin on both sides: at a scale of 1, a width of 284 leaves 264.
    double I = W - 2 * s(10);
    int n = numberOfButtons();
    // Two buttons share a row only in layout 0; any other layout or number is stacked.
    bool sideBySide = m_buttonLayout == 0 && n == 2;

    double titleHeight = m_title.empty()
        ? 0
        : TextLayout::measure(m_title, m_titleLabel ? m_titleLabel->font() : cfgScreen::defaultFontOfSize(18, 16), I)
              .height;
    double messageHeight
        = (m_message.empty() ? 0 : TextLayout::measure(m_message, m_messageLabel->font(), I).height) + 40;

    double b = buttonHeight();
    double buttonsHeight = 0;
    if (n > 0) {
        if (sideBySide) {
            buttonsHeight = m_buttons.front()->sizeThatFits({}).height;
        } else {
            // There is one gap fewer than buttons: at a scale of 1, three buttons of 30 need 2 * 5
            // + 3 * 30 = 100.
            buttonsHeight = s(5) * (n - 1) + b * n;
        }
    }

    double T = s(16) + titleHeight + s(5) + messageHeight + s(5) + buttonsHeight + s(15);
    if (T > maxHeight()) {
        // The message alone gives way, as title and buttons must stay visible. With T = 500, a
        // message of 300 and a limit of 398, the other parts need 200 and the message keeps 198,
        // now in the scrolling text view.
        messageHeight = maxHeight() - (T - messageHeight);
        T = maxHeight();
        m_usesMessageTextView = true;
    }

    if (place) {
        double y = s(16);
        if (!m_title.empty()) {
            titleLabel()->setFrame(Rect(s(10), y, I, titleHeight));
            y += titleHeight + s(5);
        }
        if (!m_message.empty()) {
            Rect r(s(10), y, I, messageHeight);
            messageLabel()->setHidden(m_usesMessageTextView);
            messageTextView()->setHidden(!m_usesMessageTextView);
            messageTextViewMaskView()->setHidden(!m_usesMessageTextView);
            if (m_usesMessageTextView) {
                messageTextView()->setFrame(r);
                messageTextViewMaskView()->setFrame(r);
                // The views are created on demand, so their order is not settled by that; the mask
                // has to end up above the text.
                bringSubviewToFront(m_messageTextViewMaskView.get());
            } else {
                messageLabel()->setFrame(r);
            }
            y += messageHeight + s(5);
        }
        if (sideBySide) {
            // With an inner width of 264 and a scale of 1, each button is 127 wide. They start at
            // 10 and 147, and the second ends at 274, leaving the right margin of 10.
            double w = (I - s(10)) / 2;
            m_buttons[0]->setFrame(Rect(s(10), y, w, b));
            m_buttons[1]->setFrame(Rect(s(10) + w + s(10), y, w, b));
        } else {
            for (auto& button : m_buttons) {
                button->imageView()->setContentMode(ViewContentMode::ScaleAspectFit);
                button->setFrame(Rect(s(10), y, I, b));
                y += b + s(5);
            }
        }
    }
    return { W, T };
}

Size PaneAlertView::sizeThatFits(Size) const
{
    // The shared calculation is not const. With place false it sets no frames, but it may still
    // switch the message to the text view.
    return const_cast<PaneAlertView*>(this)->recalcSizeAndLayout(false);
}

void PaneAlertView::layoutSubviews()
{
    BTBlurredView::layoutSubviews();
    Size size = recalcSizeAndLayout(true);
    // Half the size is taken off the centre, so the dialog grows and shrinks evenly around it. A
    // centre of (160, 240) and a size of 284 by 200 give an origin of (18, 140).
    setRelativeOrigin(Point(center().x - size.width / 2, center().y - size.height / 2));
    // Background refresh was set to manual in commonInit(), so it is asked for here, after the
    // dialog has its new place.
    refreshBackground();
}

std::optional<ImagePtr> PaneAlertView::blurImageForBlurredView(BTBlurredView&, const ImagePtr& image)
{
    // Without an image the answer is a null image inside the optional, which differs from an empty
    // optional.
    if (!image)
        return ImagePtr();
    switch (m_blurStyle) {
    case 0:
        return image->lightEffect();
    case 1:
        return image->blurred(30, Color::white(1.0, 0.3), 1.8);
    default:
        return image;
    }
}

std::optional<int> PaneAlertView::getHardwareBlurEffectStyle()
{
    return m_blurStyle == 1 ? 1 : 2;
}

void PaneAlertView::show()
{
    RunLoop::main().runOnce(0);
    auto controller = std::make_shared<PaneAlertViewController>();
    auto window = std::make_shared<PaneAlertOverlayWindow>(Screen::mainScreen().bounds());
    // From system version 9.0 on the dialog itself springs into view; before that the whole window
    // fades in.
    bool popIn = DeviceProfile::isSystemVersionAtLeast(9.0);
    if (!popIn)
        window->setAlpha(0);
    // This reference keeps the window alive after show() returns, until finishDismissal() drops
    // it. It also marks the dialog as shown.
    m_pOverlayWindow = window;
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    if (!popIn)
        View::animateWithDuration(0.2, [w = window.get()] { w->setAlpha(1.0); });
    // The dialog needs its parent before it is laid out, because width() and maxHeight() are
    // limited by the parent's bounds.
    controller->view()->addSubview(std::static_pointer_cast<View>(shared_from_this()));
    controller->layoutDialog();
    if (popIn) {
        // The small scale is set outside an animation so that the first one starts from it. The
        // dialog grows from 0.6 to 1.1 in 0.2 s and settles at 1 in another 2/15 s, a third of a
        // second in all. The blocks hold a reference so that it outlives them.
        setTransform(AffineTransform::makeScale(0.6, 0.6));
        auto self = std::static_pointer_cast<PaneAlertView>(shared_from_this());
        View::animateWithDuration(
            0.2, [self] { self->setTransform(AffineTransform::makeScale(1.1, 1.1)); },
            [self](bool) {
                View::animateWithDuration(2.0 / 15, [self] { self->setTransform(AffineTransform::identity()); });
            });
    }
}

void PaneAlertView::buttonPressed(Button* button)
{
    auto it = std::find_if(m_buttons.begin(), m_buttons.end(), [button](auto& b) { return b.get() == button; });
    if (it == m_buttons.end())
        return;
    int index = static_cast<int>(it - m_buttons.begin());
    // A delegate may let go of the dialog during these calls, and the dismissal below still needs
    // it.
    auto keepAlive = shared_from_this();
    if (m_delegate)
        m_delegate->alertViewClickedButtonAtIndex(*this, index);
    // The cancel button is reported twice, first as a click with its index and then as a cancel,
    // both before the dismissal calls.
    if (index == m_cancelButtonIndex && m_delegate)
        m_delegate->alertViewCancel(*this);
    dismissWithClickedButtonIndex(index, true);
}

bool PaneAlertView::handleEscape()
{
    // False tells the caller that there was no dialog on show to close.
    if (!m_pOverlayWindow)
        return false;
    auto keepAlive = shared_from_this();
    if (m_cancelButtonIndex >= 0 && size_t(m_cancelButtonIndex) < m_buttons.size()) {
        buttonPressed(m_buttons[size_t(m_cancelButtonIndex)].get());
        return true;
    }
    // Without a cancel button the dialog closes with index -1, and the delegate gets the two
    // dismissal calls but no click.
    dismissWithClickedButtonIndex(-1, true);
    return true;
}

void PaneAlertView::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (m_delegate)
        m_delegate->alertViewWillDismissWithButtonIndex(*this, index);
    auto window = m_pOverlayWindow;
    // A dialog that was not shown, or is already closed, has nothing to fade; the delegate still
    // hears that it was dismissed.
    if (!window) {
        finishDismissal(index);
        return;
    }
    if (animated) {
        window->setBackgroundColor(Color::clear());
        window->setAlpha(1.0);
        auto self = std::static_pointer_cast<PaneAlertView>(shared_from_this());
        View::animateWithDuration(
            0.2,
            [window] {
                // The key goes back as the fade begins, so the window below need not wait for its
                // end. The captured pointer keeps the overlay window alive for the animation.
                window->resignKeyWindow();
                window->setAlpha(0);
            },
            [self, index](bool) { self->finishDismissal(index); });
    } else {
        window->resignKeyWindow();
        finishDismissal(index);
    }
}

void PaneAlertView::finishDismissal(int index)
{
    // The delegate or the removal from the parent may drop the last other reference, while members
    // are still used afterwards.
    auto keepAlive = shared_from_this();
    if (m_delegate)
        m_delegate->alertViewDidDismissWithButtonIndex(*this, index);
    if (m_pOverlayWindow) {
        m_pOverlayWindow->setHidden(true);
        removeFromSuperview();
        // The window is released last, once it is hidden and the dialog is out of it. From here on
        // handleEscape() returns false, and show() can build a new window.
        m_pOverlayWindow.reset();
    }
}
