/*
 * Runs alerts and action sheets through an offscreen host, with a clock the tests move by hand.
 * Each test shows a dialog, steps time past its animation, taps or sends Escape, steps again, and
 * then checks the Recorder's log, the dialog's visibility or rendered pixels. The steps matter:
 * the checks expect presenting and dismissing to have finished. Button indexes are checked apart
 * from button positions, because the two orders differ.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zx;

namespace {

// One log for both kinds of dialog, so the order of the callbacks can be compared as a list. Sheet
// entries carry a prefix, and a sheet's will-present, did-present and will-dismiss calls are not
// recorded.
struct Recorder : AlertViewDelegate, ActionSheetDelegate {
    std::vector<std::string> log;
    void alertViewClickedButtonAtIndex(AlertView&, int i) override { log.push_back("clicked " + std::to_string(i)); }
    void willPresentAlertView(AlertView&) override { log.push_back("willPresent"); }
    void didPresentAlertView(AlertView&) override { log.push_back("didPresent"); }
    void alertViewWillDismissWithButtonIndex(AlertView&, int i) override
    {
        log.push_back("willDismiss " + std::to_string(i));
    }
    void alertViewDidDismissWithButtonIndex(AlertView&, int i) override
    {
        log.push_back("didDismiss " + std::to_string(i));
    }
    void actionSheetClickedButtonAtIndex(ActionSheet&, int i) override
    {
        log.push_back("sheet clicked " + std::to_string(i));
    }
    void actionSheetDidDismissWithButtonIndex(ActionSheet&, int i) override
    {
        log.push_back("sheet didDismiss " + std::to_string(i));
    }
};

struct DialogFixture : ::testing::Test {
    // Declared first, so the clock is in place before the window and host are built and outlives
    // them at the end.
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;
    Recorder recorder;

    DialogFixture()
    {
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
    }
    // A destructor's body runs before the members go, so the run loop is reset while the clock,
    // window and host still exist.
    ~DialogFixture() override { RunLoop::main().reset(); }

    // Renders a fresh frame and reads one pixel. Points are scaled to pixels: at a scale of 2,
    // point (5, 5) is pixel (10, 10).
    Color colorAt(Point p)
    {
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        return image->pixel(int(p.x * s), int(p.y * s));
    }
    // Advances in ten slices with a frame after each, so that animations pass through times in
    // between; step(0.3) moves 0.03 seconds at a time.
    void step(double seconds)
    {
        for (int i = 0; i < 10; ++i) {
            clock.advance(seconds / 10);
            host.renderFrame();
        }
    }
    // Button rectangles are in the dialog's own coordinates, while host.tap is given screen
    // points.
    Point onScreen(ModalDialogView& dialog, int button)
    {
        Rect r = dialog.buttonRect(button);
        return dialog.convertPointToView(Point(r.midX(), r.midY()), nullptr);
    }
};

} // namespace

using Dialogs = DialogFixture;

TEST_F(Dialogs, AlertDeliversTheTappedButtonIndexAndGoesAway)
{
    // The strong pointer ends with the inner block, so from there on the weak one shows whether
    // anything else holds the alert.
    std::weak_ptr<AlertView> weak;
    {
        auto alert = AlertView::create("No Mail Accounts", "Please configure one.", &recorder, "Cancel", { "OK" });
        weak = alert;
        EXPECT_EQ(alert->numberOfButtons(), 2);
        EXPECT_EQ(alert->cancelButtonIndex(), 0);
        EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "OK");
        alert->show();
    }
    // The dialog keeps itself alive while it shows and dims the screen around it.
    ASSERT_FALSE(weak.expired());
    step(0.3);
    EXPECT_EQ(recorder.log, (std::vector<std::string> { "willPresent", "didPresent" }));
    // This corner lies outside the box over a white window, so a red value below 0.8 means the
    // dimming is drawn.
    EXPECT_LT(colorAt(Point(5, 5)).r, 0.8);
    Color box = colorAt(Point(160, Screen::mainScreen().bounds().midY()));
    EXPECT_GT(box.r, 0.9);

    // Side by side: cancel at the left, OK at the right.
    auto alert = weak.lock();
    EXPECT_LT(alert->buttonRect(0).minX(), alert->buttonRect(1).minX());
    Point ok = onScreen(*alert, 1);
    // This reference would keep the alert alive and make the expiry check below fail, so it goes
    // before the tap.
    alert.reset();
    host.tap(ok);
    step(0.3);
    EXPECT_EQ(recorder.log,
        (std::vector<std::string> { "willPresent", "didPresent", "clicked 1", "willDismiss 1", "didDismiss 1" }));
    EXPECT_TRUE(weak.expired());
    // The corner is back to the window's white, so the dimming has gone along with the dialog.
    EXPECT_GT(colorAt(Point(5, 5)).r, 0.95);
}

TEST_F(Dialogs, EscapePressesCancelOrANoticesOnlyButtonAndNothingUnderTheDialogHearsIt)
{
    struct Case {
        std::string cancel; // empty: none
        std::vector<std::string> others;
        std::string clicked; // empty: the dialog stays
    };
    const Case cases[] = {
        { "Cancel", { "OK" }, "clicked 0" },
        { "Ok", {}, "clicked 0" },
        { "", { "Yes", "No" }, "" },
    };
    for (const auto& c : cases) {
        recorder.log.clear();
        auto alert = AlertView::create("Title", "Message", &recorder, c.cancel, c.others);
        alert->show();
        step(0.3);
        EXPECT_TRUE(Window::dispatchEscape()) << "the dialog takes Escape";
        step(0.3);
        // For the case that stays open c.clicked is empty, and the Recorder never logs an empty
        // string, so the search finds nothing, as expected.
        bool clicked = std::find(recorder.log.begin(), recorder.log.end(), c.clicked) != recorder.log.end();
        EXPECT_EQ(clicked, !c.clicked.empty()) << c.clicked;
        EXPECT_EQ(alert->isVisible(), c.clicked.empty());
        // Closes the leftover dialog without animation, so it is not still up when the next case
        // or test begins.
        if (alert->isVisible())
            alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(Dialogs, StackedAlertPutsCancelLastAndATapBesideItDoesNothing)
{
    auto alert = AlertView::create("Choose", "", &recorder, "Cancel", { "One", "Two" });
    alert->show();
    step(0.3);
    // Three buttons are stacked in the order 1, 2, 0, so cancel lies below "Two" although its
    // index is the lowest.
    EXPECT_GT(alert->buttonRect(0).minY(), alert->buttonRect(2).minY());
    // A point outside the box: the alert must neither close nor pass for cancelled.
    host.tap(Point(5, 5));
    step(0.3);
    EXPECT_TRUE(alert->isVisible());
    host.tap(onScreen(*alert, 0));
    step(0.3);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(recorder.log.back(), "didDismiss 0");
}

TEST_F(Dialogs, ActionSheetNumbersDestructiveFirstAndCancelLast)
{
    auto sheet = ActionSheet::create("Share", &recorder, "Cancel", "Delete", { "Mail", "Copy" });
    // Delete is 0, Mail 1, Copy 2 and Cancel 3, following the order in which the sheet adds them.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    sheet->showInView(window.get());
    step(0.3);
    // The sheet rises from the bottom of the screen.
    EXPECT_NEAR(sheet->frame().maxY(), Screen::mainScreen().bounds().maxY(), 10);
    host.tap(onScreen(*sheet, 2));
    step(0.3);
    // Index 2 is "Copy". Two entries are the whole log, as the Recorder keeps just the click and
    // the finished dismissal of a sheet.
    EXPECT_EQ(recorder.log, (std::vector<std::string> { "sheet clicked 2", "sheet didDismiss 2" }));
}
