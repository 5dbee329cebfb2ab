/*
 * Checks the dialog from outside: its measured size, the frames of its buttons, the switch to a
 * scrolling message, and the delegate calls made as it closes. Layout tests set the result of
 * sizeThatFits as the frame and call layoutIfNeeded before they read subview frames. Tests that
 * show the dialog step the fixture's clock or render a frame first, and convert positions to
 * window coordinates before tapping or sampling pixels. Expected sizes are mostly written as sums
 * of margins, gaps and parts, so a changed layout constant has to be changed here too.
 */
#include "controls/ControlsTestSupport.h"
#include "controls/PaneAlertOverlayWindow.h"
#include "controls/PaneAlertView.h"

#include "platform/gfx/TextLayout.h"

#include <string>
#include <vector>

using namespace zx;

namespace {

// Keeps the calls as text in one list, so a single comparison covers both their order and their
// indices. The dialog holds its delegate as a raw pointer, so a recorder has to outlive the dialog
// that reports to it.
struct Recorder : PaneAlertViewDelegate {
    std::vector<std::string> calls;
    void alertViewClickedButtonAtIndex(PaneAlertView&, int i) override
    {
        calls.push_back("click " + std::to_string(i));
    }
    void alertViewCancel(PaneAlertView&) override { calls.push_back("cancel"); }
    void alertViewWillDismissWithButtonIndex(PaneAlertView&, int i) override
    {
        calls.push_back("will " + std::to_string(i));
    }
    void alertViewDidDismissWithButtonIndex(PaneAlertView&, int i) override
    {
        calls.push_back("did " + std::to_string(i));
    }
};

struct PaneAlertViewTest : ControlsScreenFixture { };

// Builds a dialog with no delegate whose buttons are titled by their index, from "Button 0" up.
std::shared_ptr<PaneAlertView> makeDialog(int buttons, int layout, const std::string& message = "Message")
{
    auto dialog = std::make_shared<PaneAlertView>("Title", message, nullptr);
    dialog->setButtonLayout(layout);
    for (int i = 0; i < buttons; ++i)
        dialog->addButtonWithTitle("Button " + std::to_string(i));
    return dialog;
}

TEST_F(PaneAlertViewTest, ButtonsSitSideBySideOnlyForTwoInTheDefaultLayout)
{
    struct Case {
        int buttons;
        int layout;
        bool sideBySide;
    };
    // Two buttons share a row only with layout 0; a third button or layout 1 stacks them. With a
    // single button the stacked branch has no pair to compare, so that case only exercises the
    // layout.
    for (Case c : { Case { 2, 0, true }, Case { 3, 0, false }, Case { 2, 1, false }, Case { 1, 0, false } }) {
        auto dialog = makeDialog(c.buttons, c.layout);
        Size size = dialog->sizeThatFits({});
        dialog->setFrame(Rect({ 0, 0 }, size));
        dialog->layoutIfNeeded();
        const auto& b = dialog->buttons();
        if (c.sideBySide) {
            EXPECT_EQ(b[0]->frame().minY(), b[1]->frame().minY());
            // Width 284 less two margins of 10 and one gap of 10 leaves 254, so each button gets
            // 127 and the second starts at 147.
            EXPECT_DOUBLE_EQ(b[0]->frame().width(), (284 - 20 - 10) / 2.0);
            EXPECT_DOUBLE_EQ(b[1]->frame().minX(), 10 + b[0]->frame().width() + 10);
        } else {
            for (size_t i = 1; i < b.size(); ++i) {
                EXPECT_DOUBLE_EQ(b[i]->frame().minY(), b[i - 1]->frame().maxY() + 5) << c.buttons << "/" << c.layout;
                EXPECT_DOUBLE_EQ(b[i]->frame().width(), 264);
            }
        }
    }
}

TEST_F(PaneAlertViewTest, HeightFollowsTheLayoutSumAndReservesMessageRoomWithoutAMessage)
{
    auto dialog = makeDialog(1, 0, "");
    double title = TextLayout::measure("Title", dialog->titleLabel()->font(), 264).height;
    double button = dialog->buttons()[0]->sizeThatFits({}).height;
    // The 40 stands in for the empty message, between its two gaps of 5.
    EXPECT_DOUBLE_EQ(dialog->sizeThatFits({}).height, 16 + title + 5 + 40 + 5 + button + 15);
    EXPECT_DOUBLE_EQ(dialog->sizeThatFits({}).width, 284);
}

TEST_F(PaneAlertViewTest, ADialogWithoutButtonsHasNoButtonRow)
{
    auto dialog = makeDialog(0, 0, "");
    double title = TextLayout::measure("Title", dialog->titleLabel()->font(), 264).height;
    // The same sum without the button's height: the gap of 5 after the message room and the 15 at
    // the bottom both remain.
    EXPECT_DOUBLE_EQ(dialog->sizeThatFits({}).height, 16 + title + 5 + 40 + 5 + 15);
    dialog->setFrame(Rect({ 0, 0 }, dialog->sizeThatFits({})));
    dialog->layoutIfNeeded();
    dialog->show();
    frame();
    EXPECT_TRUE(dialog->isVisible());
    dialog->dismissWithClickedButtonIndex(-1, false);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PaneAlertViewTest, AnOverTallMessageScrollsAndTheDialogStopsAtItsLimit)
{
    std::string longText;
    for (int i = 0; i < 80; ++i)
        longText += "A long line of message text that keeps going. ";
    auto dialog = makeDialog(2, 0, longText);
    // The repeated text is far taller than the limit, so the height stops at 398 and the text view
    // replaces the label.
    EXPECT_DOUBLE_EQ(dialog->sizeThatFits({}).height, 398);
    EXPECT_TRUE(dialog->usesMessageTextView());
    dialog->setFrame(Rect({ 0, 0 }, dialog->sizeThatFits({})));
    dialog->layoutIfNeeded();
    EXPECT_FALSE(dialog->messageTextView()->isHidden());
    EXPECT_TRUE(dialog->messageLabel()->isHidden());
    EXPECT_EQ(dialog->messageTextViewMaskView()->frame(), dialog->messageTextView()->frame());
    EXPECT_GT(dialog->messageTextView()->contentSize().height, dialog->messageTextView()->bounds().height());
}

TEST_F(PaneAlertViewTest, ImageInsetNeedsATitleOfTwoCharacters)
{
    auto dialog = makeDialog(0, 0);
    dialog->addButtonWithTitle("", "popoverArrowUp");
    dialog->addButtonWithTitle("X", "popoverArrowUp");
    dialog->addButtonWithTitle("OK", "popoverArrowUp");
    EXPECT_EQ(dialog->buttons()[0]->imageEdgeInsets().left, 0);
    EXPECT_EQ(dialog->buttons()[1]->imageEdgeInsets().left, 0);
    // "OK" is the shortest title here whose image is shifted; titles of zero and one character
    // keep an inset of 0.
    EXPECT_EQ(dialog->buttons()[2]->imageEdgeInsets().left, -20);
    EXPECT_TRUE(dialog->buttons()[2]->currentImage());
}

TEST_F(PaneAlertViewTest, CancelIndexOutsideTheButtonsIsIgnored)
{
    auto dialog = makeDialog(2, 0);
    // Two buttons allow indices 0 and 1, so 2 is the first value past the end; a refused index
    // leaves the earlier -1 in place.
    dialog->setCancelButtonIndex(2);
    EXPECT_EQ(dialog->cancelButtonIndex(), -1);
    dialog->setCancelButtonIndex(-3);
    EXPECT_EQ(dialog->cancelButtonIndex(), -1);
    dialog->setCancelButtonIndex(1);
    EXPECT_EQ(dialog->cancelButtonIndex(), 1);
    EXPECT_EQ(dialog->buttons()[1]->titleLabel()->font().name(), "HelveticaNeue-UltraLight");
}

TEST_F(PaneAlertViewTest, TappingCancelReportsClickCancelWillAndDidInOrder)
{
    Recorder recorder;
    auto dialog = makeDialog(2, 1);
    dialog->setDelegate(&recorder);
    dialog->setCancelButtonIndex(0);
    Window* appWindow = window.get();
    dialog->show();
    EXPECT_NE(Window::keyWindow(), appWindow);
    // The tap point is taken only after the opening has run out and the transform is back at 1, so
    // it matches the button's final place.
    step(0.5);
    EXPECT_DOUBLE_EQ(dialog->transform().a, 1.0);
    Rect onScreen = dialog->buttons()[0]->convertRectToView(dialog->buttons()[0]->bounds(), nullptr);
    std::weak_ptr<PaneAlertView> weak = dialog;
    // From here the test owns no reference, so the tap can only work if a shown dialog is kept
    // alive elsewhere; the expired pointer at the end proves that dismissal releases it.
    dialog.reset();
    host.tap(onScreen.center());
    // "did 0" is still absent because it is reported only after the closing animation, which the
    // next step runs through.
    ASSERT_EQ(recorder.calls, (std::vector<std::string> { "click 0", "cancel", "will 0" }));
    step(0.3);
    EXPECT_EQ(recorder.calls.back(), "did 0");
    EXPECT_EQ(Window::keyWindow(), appWindow);
    EXPECT_TRUE(weak.expired());
}

TEST_F(PaneAlertViewTest, TheDialogIsDrawnOverTheApplicationWindow)
{
    auto dialog = makeDialog(2, 0);
    dialog->show();
    step(0.5);
    auto image = frame();
    // The first sample lies 3 points below the dialog's top edge, and the second 5 points to the
    // left of its side.
    Rect f = dialog->convertRectToView(dialog->bounds(), nullptr);
    // The dark system veil of blur style 0 shows over the white window inside the dialog only.
    EXPECT_LT(colorAt(image, f.center() + Point(0, -f.height() / 2 + 3)).r, 0.5);
    EXPECT_TRUE(colorNear(colorAt(image, Point(f.minX() - 5, f.midY())), Color::white()));
    // The shown dialog keeps its overlay window on screen until it is dismissed.
    dialog->dismissWithClickedButtonIndex(-1, false);
    EXPECT_FALSE(dialog->overlayWindow());
}

struct PaneAlertViewPadTest : ControlsScreenFixture {
    PaneAlertViewPadTest()
        : ControlsScreenFixture(DeviceProfile::ScreenClass::Pad9_7)
    { }
};

TEST_F(PaneAlertViewPadTest, APadDoublesTheSizesAndTheFonts)
{
    auto dialog = makeDialog(2, 0);
    // Width and height limit are twice the 284 and 398 expected by the tests above.
    EXPECT_DOUBLE_EQ(dialog->width(), 568);
    EXPECT_DOUBLE_EQ(dialog->maxHeight(), 796);
    EXPECT_DOUBLE_EQ(dialog->titleLabel()->font().pointSize(), 32);
    EXPECT_DOUBLE_EQ(dialog->buttons()[0]->titleLabel()->font().pointSize(), 28);
    dialog->setFrame(Rect({ 0, 0 }, dialog->sizeThatFits({})));
    dialog->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(dialog->titleLabel()->frame().minY(), 32);
    // Doubled margins and gap leave 508, so each button is 254 wide, twice the 127 above.
    EXPECT_DOUBLE_EQ(dialog->buttons()[0]->frame().width(), (568 - 40 - 20) / 2.0);
}

}
