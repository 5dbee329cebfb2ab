/*
 * Lays out and draws a modal list of buttons under an optional title, and passes its events to a
 * delegate. The constructor fixes the button numbers by the order of adding; layoutDialog turns
 * them into rectangles in m_buttonRects, and drawRect reads the cancel button's rectangle back, so
 * layout has to come before drawing. Presenting and dismissing are left to ModalDialogView.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/Screen.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

namespace zx {

namespace {

    constexpr double kSheetMargin = 8;
    constexpr double kCancelGap = 8;
    constexpr double kPadWidth = 304;

}

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
    std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title))
    , m_delegate(delegate)
{
    // A button's index is its place in the order of adding: "Delete", then "Mail" and "Copy", then
    // "Cancel" become 0, 1, 2 and 3. An empty title adds no button, so the later ones move down.
    if (!destructiveButtonTitle.empty())
        m_destructiveIndex = addButtonWithTitle(std::move(destructiveButtonTitle));
    for (auto& other : otherButtonTitles)
        addButtonWithTitle(std::move(other));
    if (!cancelButtonTitle.empty())
        m_cancelIndex = addButtonWithTitle(std::move(cancelButtonTitle));
}

void ActionSheet::setTitle(std::string title)
{
    m_title = std::move(title);
    setNeedsDisplay();
}

int ActionSheet::firstOtherButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex && i != m_destructiveIndex)
            return i;
    }
    return -1;
}

void ActionSheet::showInView(View*)
{
    present(true);
}

void ActionSheet::showFromRect(const Rect&, View*, bool animated)
{
    present(animated);
}

double ActionSheet::titleHeight() const
{
    // Without a title the buttons start at the very top of the sheet, with no padding above them.
    if (m_title.empty())
        return 0;
    return TextLayout::measure(m_title, Font::systemFont(13), 280).height + 2 * 14;
}

void ActionSheet::layoutDialog(const Rect& screen)
{
    bool pad = Screen::mainScreen().idiom() == DeviceProfile::Idiom::Pad;
    double width = pad ? kPadWidth : screen.width() - 2 * kSheetMargin;
    double y = titleHeight();
    // One empty rectangle per button lets the loop pass over the cancel button, whose own slot is
    // filled afterwards.
    m_buttonRects.assign(m_buttons.size(), Rect());
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == m_cancelIndex)
            continue;
        m_buttonRects[size_t(i)] = Rect(0, y, width, kButtonHeight);
        y += kButtonHeight;
    }
    // The cancel button stands apart below the others, inside the same box here.
    if (m_cancelIndex >= 0) {
        // With no title and two buttons besides cancel, y is 114 here, cancel spans 122 to 179 and
        // the sheet is 179 high.
        y += kCancelGap;
        m_buttonRects[size_t(m_cancelIndex)] = Rect(0, y, width, kButtonHeight);
        y += kButtonHeight;
    }
    double x = screen.midX() - width / 2;
    // y is now the full height: a pad centres the sheet, a phone keeps it kSheetMargin above the
    // bottom edge.
    double top = pad ? screen.midY() - y / 2 : screen.maxY() - kSheetMargin - y;
    setFrame(Rect(x, top, width, y));
    setNeedsDisplay();
}

void ActionSheet::drawRect(const Rect& rect)
{
    ModalDialogView::drawRect(rect);
    auto* ctx = currentContext();
    if (m_cancelIndex >= 0) {
        Rect cancel = buttonRect(m_cancelIndex);
        // Fills just the gap that layoutDialog left above the cancel button, from 114 to 122 in a
        // sheet whose cancel button starts at 122.
        ctx->fillRect(Rect(0, cancel.minY() - kCancelGap, bounds().width(), kCancelGap), Color::white(0.8, 1));
    }
    if (m_title.empty())
        return;
    TextLayout title(m_title, Font::systemFont(13));
    title.setWidth(bounds().width() - 32);
    title.setAlignment(TextAlignment::Center);
    title.draw(*ctx, Point(16, 14), Color::gray());
}

void ActionSheet::tappedOutside()
{
    if (Screen::mainScreen().idiom() != DeviceProfile::Idiom::Pad)
        return;
    // The click is reported before the dismissal begins, so the delegate learns of the choice
    // first.
    notifyClicked(m_cancelIndex);
    dismissWithClickedButtonIndex(m_cancelIndex, true);
}

// The delegate is a plain pointer that the sheet does not own: it may be null, and otherwise must
// stay alive while the sheet can still notify it.
void ActionSheet::notifyClicked(int index)
{
    if (m_delegate)
        m_delegate->actionSheetClickedButtonAtIndex(*this, index);
}

void ActionSheet::notifyWillPresent()
{
    if (m_delegate)
        m_delegate->willPresentActionSheet(*this);
}

void ActionSheet::notifyDidPresent()
{
    if (m_delegate)
        m_delegate->didPresentActionSheet(*this);
}

void ActionSheet::notifyWillDismiss(int index)
{
    if (m_delegate)
        m_delegate->actionSheetWillDismissWithButtonIndex(*this, index);
}

void ActionSheet::notifyDidDismiss(int index)
{
    if (m_delegate)
        m_delegate->actionSheetDidDismissWithButtonIndex(*this, index);
}

}
