/*
 * Sizes, places and draws a modal box with a title, a message and buttons. Two numberings meet
 * here: a button's index, fixed by the order of adding and reported to the delegate, and its slot
 * on screen, which displayOrder decides. layoutDialog maps slots to rectangles stored by index,
 * while textHeight reserves the space that drawRect later fills with the same fonts, width and
 * gaps. Showing and dismissing are left to ModalDialogView.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/AlertViewDelegate.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

namespace zx {

namespace {

    constexpr double kPadding = 16;
    constexpr double kButtonHeight = 44;
    constexpr double kMinimumBody = 40;
    // The fonts are function statics, built on first use and then shared by measuring and drawing,
    // which must agree.
    const Font& titleFont()
    {
        static const Font font = Font::boldSystemFont(17);
        return font;
    }
    const Font& messageFont()
    {
        static const Font font = Font::systemFont(13);
        return font;
    }

}

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate, std::string cancelButtonTitle,
    std::vector<std::string> otherButtonTitles)
    : ModalDialogView(Rect(0, 0, kWidth, 0))
    , m_title(std::move(title))
    , m_message(std::move(message))
    , m_delegate(delegate)
{
    // Cancel is added first and so takes index 0; without it the other buttons start at 0.
    if (!cancelButtonTitle.empty())
        m_cancelIndex = addButtonWithTitle(std::move(cancelButtonTitle));
    for (auto& other : otherButtonTitles)
        addButtonWithTitle(std::move(other));
}

void AlertView::setTitle(std::string title)
{
    m_title = std::move(title);
    setNeedsDisplay();
}

void AlertView::setMessage(std::string message)
{
    m_message = std::move(message);
    setNeedsDisplay();
}

int AlertView::firstOtherButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex)
            return i;
    }
    return -1;
}

void AlertView::show()
{
    present(true);
}

// Returns button indexes by slot. With cancel as 0, two buttons give {0, 1} and three give {1, 2,
// 0}.
std::vector<int> AlertView::displayOrder() const
{
    std::vector<int> order;
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex)
            order.push_back(i);
    }
    // Side by side the cancel button comes first; stacked it comes last.
    if (m_cancelIndex >= 0 && m_cancelIndex < numberOfButtons()) {
        if (numberOfButtons() == 2)
            order.insert(order.begin(), m_cancelIndex);
        else
            order.push_back(m_cancelIndex);
    }
    return order;
}

// Height of the part above the buttons, padding included. With neither title nor message the sum
// is 16 + 16 = 32, which kMinimumBody raises to 40. The 4 after the title is the gap that drawRect
// leaves too.
double AlertView::textHeight() const
{
    double width = kWidth - 2 * kPadding;
    double height = kPadding;
    if (!m_title.empty())
        height += TextLayout::measure(m_title, titleFont(), width).height + 4;
    if (!m_message.empty())
        height += TextLayout::measure(m_message, messageFont(), width).height;
    return std::max(kMinimumBody, height + kPadding);
}

void AlertView::layoutDialog(const Rect& screen)
{
    double body = textHeight();
    // Views the caller added (an activity indicator, say) make room for themselves.
    for (const auto& sub : subviews())
        body = std::max(body, sub->frame().maxY() + kPadding);
    auto order = displayOrder();
    bool sideBySide = order.size() == 2;
    // Side by side the two buttons share one row of 44; stacked, three take 132. Without buttons
    // the box ends at the body.
    double buttons = order.empty() ? 0 : (sideBySide ? kButtonHeight : kButtonHeight * double(order.size()));
    double height = body + buttons;
    setFrame(Rect(screen.midX() - kWidth / 2, screen.midY() - height / 2, kWidth, height));
    m_buttonRects.assign(m_buttons.size(), Rect());
    for (size_t slot = 0; slot < order.size(); ++slot) {
        Rect r = sideBySide ? Rect(double(slot) * kWidth / 2, body, kWidth / 2, kButtonHeight)
                            : Rect(0, body + double(slot) * kButtonHeight, kWidth, kButtonHeight);
        // Stored under the button's index, not its slot. With a body of 100 and the order {1, 2,
        // 0}, button 1 starts at 100, button 2 at 144 and cancel at 188.
        m_buttonRects[size_t(order[slot])] = r;
    }
    setNeedsDisplay();
}

void AlertView::drawRect(const Rect& rect)
{
    // The base class draws first, so the texts land on top of what it paints.
    ModalDialogView::drawRect(rect);
    auto* ctx = currentContext();
    double width = kWidth - 2 * kPadding;
    double y = kPadding;
    if (!m_title.empty()) {
        TextLayout title(m_title, titleFont());
        title.setWidth(width);
        title.setAlignment(TextAlignment::Center);
        title.draw(*ctx, Point(kPadding, y), Color::black());
        // Moves past the title by its wrapped height; without a title the message starts at the
        // top padding.
        y += title.size().height + 4;
    }
    if (!m_message.empty()) {
        TextLayout message(m_message, messageFont());
        message.setWidth(width);
        message.setAlignment(TextAlignment::Center);
        message.draw(*ctx, Point(kPadding, y), Color::black());
    }
}

// The delegate is not owned and may be null, in which case the dialog works the same but nobody is
// told.
void AlertView::notifyClicked(int index)
{
    if (m_delegate)
        m_delegate->alertViewClickedButtonAtIndex(*this, index);
}

void AlertView::notifyWillPresent()
{
    if (m_delegate)
        m_delegate->willPresentAlertView(*this);
}

void AlertView::notifyDidPresent()
{
    if (m_delegate)
        m_delegate->didPresentAlertView(*this);
}

void AlertView::notifyWillDismiss(int index)
{
    if (m_delegate)
        m_delegate->alertViewWillDismissWithButtonIndex(*this, index);
}

void AlertView::notifyDidDismiss(int index)
{
    if (m_delegate)
        m_delegate->alertViewDidDismissWithButtonIndex(*this, index);
}

}
