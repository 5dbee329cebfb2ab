/*
 * Drives the stock controls as a user would, with simulated touches, typed text and stepped time,
 * and checks what they report, what state they end in and what they paint. Each test builds its
 * controls in code and, where touches or pixels matter, adds them to the fixture's window. Touches
 * go in through the offscreen host, actions and delegates append to local logs, and pixels are
 * read back from a rendered frame. Animations and held-down repeats move on when the test advances
 * the host, so results do not hang on real time. The keyboard and main run loop are shared by the
 * process, so the fixture puts both back after each test.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/VisualEffectView.h"
#include "platform/ui/Window.h"
#include "platform/views/ViewTestSupport.h"

#include "platform/base/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <gtest/gtest.h>

#include <optional>

using namespace zx;

namespace {

// Members are built in the order written and destroyed in reverse, so the manual clock is in place
// before the window and host exist and goes away after them. Keep it first when adding members.
struct ControlsFixture : ::testing::Test {
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;

    ControlsFixture()
    {
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
    }
    ~ControlsFixture() override
    {
        // This body runs before the members are destroyed, so the keyboard is dismissed while the
        // window, host and manual clock still exist. The test's own locals are already gone by
        // then: a delegate or an observer that lives on the test's stack has to be detached inside
        // the test, or dismissing the keyboard could reach it.
        Keyboard::shared().dismiss();
        RunLoop::main().reset();
    }

    // Renders a new frame on every call, so the colour reflects changes made just before it. The
    // point is in window points and is scaled to pixels, then cut to whole numbers: at a scale of
    // 2, (116, 105) reads pixel (232, 210). Nothing clamps the result, so the point must lie on
    // the screen.
    Color colorAt(Point p)
    {
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        return image->pixel(int(p.x * s), int(p.y * s));
    }
    // The centre of a view in window points.
    Point centerOf(const View& view) { return view.convertPointToView(view.bounds().center(), nullptr); }
};

using viewtest::near;

} // namespace

TEST_F(ControlsFixture, ButtonTracksTheFingerInAndOut)
{
    auto button = Button::create(ButtonType::System, Rect(40, 100, 120, 44));
    button->setTitle("Go");
    window->addSubview(button);
    std::vector<unsigned> events;
    button->addAction([&](Control&, ControlEvents e) { events.push_back(e); }, ControlEventAllEvents);

    host.touchDown(0, Point(100, 122));
    EXPECT_TRUE(button->isHighlighted());
    // The button ends at y 144. A control's default slop of 70 points carries the inside region to
    // y 214, so a finger at y 300 or 400 is well out, while one at y 200 could still count as
    // inside.
    host.touchMove(0, Point(100, 400)); // far outside, beyond the slop
    EXPECT_FALSE(button->isHighlighted());
    host.touchMove(0, Point(100, 125));
    host.touchUp(0, Point(100, 125));
    EXPECT_FALSE(button->isHighlighted());

    // Counts one kind of event. Drag-inside and drag-outside events may also arrive between the
    // first and last entries, so the test pins the two ends and the single exit and enter rather
    // than the whole list.
    auto has = [&](unsigned e) { return std::count(events.begin(), events.end(), e); };
    EXPECT_EQ(events.front(), ControlEventTouchDown);
    EXPECT_EQ(has(ControlEventTouchDragExit), 1);
    EXPECT_EQ(has(ControlEventTouchDragEnter), 1);
    EXPECT_EQ(events.back(), ControlEventTouchUpInside);

    events.clear();
    host.drag(Point(100, 122), Point(100, 500));
    EXPECT_EQ(events.back(), ControlEventTouchUpOutside);

    events.clear();
    button->setEnabled(false);
    host.tap(Point(100, 122));
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlsFixture, SegmentedControlSelectsAndFiresOnTouchEnd)
{
    auto control
        = SegmentedControl::create({ std::string("Standard"), std::string("Satellite"), std::string("Hybrid") });
    // Three equal segments over 300 points put the borders at x 110 and 210, which is why the test
    // taps at 160 for the second segment and 260 for the third.
    control->setFrame(Rect(10, 100, 300, 30));
    control->setSelectedSegmentIndex(0);
    window->addSubview(control);
    int fired = 0;
    control->addAction([&](Control&, ControlEvents) { ++fired; }, ControlEventValueChanged);

    // The middle third is the second segment.
    host.tap(Point(160, 115));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_EQ(fired, 1);
    // The tint fills the selected segment only.
    EXPECT_TRUE(near(colorAt(Point(116, 105)), Control::defaultTintColor(), 0.15));
    // Both colour samples keep near the top edge, at y 105 and y 108 in a control that spans 100
    // to 130, so that they hit the segment's fill and not the title in its middle.
    EXPECT_TRUE(near(colorAt(Point(60, 108)), Color::white(), 0.15));

    // Tapping the selected segment again changes nothing and sends nothing...
    host.tap(Point(160, 115));
    EXPECT_EQ(fired, 1);
    // ...unless the control is asked to act on every touch end.
    control->setSendsActionOnEveryTouchEnd(true);
    host.tap(Point(160, 115));
    EXPECT_EQ(fired, 2);

    // A momentary control keeps no visible selection but reports the tap.
    control->setMomentary(true);
    // The third segment was not selected before, so this tap would report even without the
    // every-touch-end setting. The index does become 2 in momentary mode; just the tint is left
    // out, as the white sample below shows.
    host.tap(Point(260, 115));
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(near(colorAt(Point(216, 105)), Color::white(), 0.15));

    // A finger that slides off before lifting selects nothing.
    control->setMomentary(false);
    // The finger lifts at y 300, 170 points below the control. Acting on every touch end is still
    // switched on here, so the unchanged count also shows that a lift outside is not reported
    // under that setting.
    host.drag(Point(60, 115), Point(60, 300));
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    EXPECT_EQ(fired, 3);
}

TEST_F(ControlsFixture, SwitchFlipsOnTapAndFollowsADraggedKnob)
{
    // The width and height are zero, yet the test taps the centre and samples points as far in as
    // x 140: the switch takes its own size and uses the origin alone.
    auto toggle = Switch::create(Rect(100, 100, 0, 0));
    window->addSubview(toggle);
    std::vector<bool> heard;
    toggle->addAction(
        [&](Control& c, ControlEvents) { heard.push_back(static_cast<Switch&>(c).isOn()); }, ControlEventValueChanged);

    host.tap(centerOf(*toggle));
    // The tap starts the knob moving and time has to be stepped for it to arrive. A position of
    // exactly 1 means that 0.3 seconds is enough for the whole animation; read too early, it could
    // be somewhere between 0 and 1.
    host.advance(0.3);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_DOUBLE_EQ(toggle->knobPosition(), 1);
    // On shows the green track under the knob's old place.
    EXPECT_TRUE(near(colorAt(Point(106, 115)), Color::fromHex(0x4cd964), 0.15));

    // Dragging the knob back past the middle turns it off; a drag that stays on one side changes nothing.
    host.drag(Point(140, 115), Point(100, 115));
    host.advance(0.3);
    EXPECT_FALSE(toggle->isOn());
    // Six points to the left from a switch that is already off keeps the knob on the off side, so
    // no event is due. The log therefore holds one entry for the tap and one for the first drag,
    // and nothing for this one.
    host.drag(Point(110, 115), Point(104, 115));
    host.advance(0.3);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(heard, (std::vector<bool> { true, false }));

    // Set in code, it sends nothing.
    toggle->setOn(true, true);
    host.advance(0.3);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ControlsFixture, SliderValueFollowsADrag)
{
    // The numbers follow from the width: 228 less the 28-point thumb leaves 200 points for 100
    // units, or half a unit per point. The thumb's centre runs from x 34 (20 + 14) to x 234. A
    // drag from 34 to 134 is thus 100 points and gives 50, and the tolerance of 0.5 is one point
    // of travel.
    auto slider = Slider::create(Rect(20, 100, 228, 31));
    slider->setMinimumValue(0);
    slider->setMaximumValue(100);
    slider->setValue(0);
    window->addSubview(slider);
    std::vector<double> values;
    slider->addAction([&](Control& c, ControlEvents) { values.push_back(static_cast<Slider&>(c).value()); },
        ControlEventValueChanged);

    // The thumb (28 points) starts at the left; the track leaves 200 points of travel.
    host.drag(Point(34, 115), Point(134, 115));
    EXPECT_NEAR(slider->value(), 50, 0.5);
    EXPECT_GT(values.size(), 3u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));

    // Past the end the value stops at the maximum.
    host.drag(Point(134, 115), Point(400, 115));
    // The finger goes to x 400, far past the thumb's last position at 234. The check is exact
    // because the value is clamped to the maximum, not worked out from the distance.
    EXPECT_DOUBLE_EQ(slider->value(), 100);

    // A slider that is not continuous reports once, when the finger lifts.
    values.clear();
    slider->setContinuous(false);
    host.drag(Point(234, 115), Point(134, 115));
    // An assertion that stops the test, since the next line reads the first element and an empty
    // list has none.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 50, 0.5);
    // The track left of the thumb is tinted, right of it grey.
    EXPECT_TRUE(near(colorAt(Point(60, 115)), Control::defaultTintColor(), 0.15));
}

namespace {

// Writes down the order of the editing callbacks and lets a test steer two answers: whether digits
// are accepted and whether return ends editing. The change callback is not logged, so typing
// leaves no entries between begin and return.
struct FieldLog : TextFieldDelegate {
    std::vector<std::string> calls;
    bool allowDigits { true };
    bool returns { true };
    bool textFieldShouldBeginEditing(TextField&) override { return calls.push_back("shouldBegin"), true; }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    bool textFieldShouldChangeCharactersInRange(TextField&, size_t, size_t, const std::string& text) override
    {
        // Judges the new text as a whole and ignores the range: with digits off, "42" is refused,
        // and so would be "a4", with none of it let in. A deletion passes, as its replacement text
        // holds no digit.
        return allowDigits || text.find_first_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldReturn(TextField& field) override
    {
        // Logged before the field resigns, because resigning calls the end-of-editing callback
        // from inside this one. That nesting is what puts "shouldReturn" ahead of "didEnd" in the
        // expected order.
        calls.push_back("shouldReturn");
        if (returns)
            field.resignFirstResponder();
        return returns;
    }
};

} // namespace

TEST_F(ControlsFixture, TextFieldTakesTypedTextAndReturns)
{
    auto field = TextField::create(Rect(20, 100, 280, 31));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setPlaceholder("City");
    field->setReturnKeyType(ReturnKeyType::Search);
    window->addSubview(field);
    FieldLog log;
    log.allowDigits = false;
    field->setDelegate(&log);

    std::vector<std::pair<std::string, Rect>> notices;
    auto& center = NotificationCenter::defaultCenter();
    auto token = center.addObserver("", nullptr, [&](const Notification& n) {
        // Searching backwards from position 0 can match at the very start only, so this is a
        // prefix test. It keeps the keyboard's notifications and drops others that reach the
        // observer.
        if (n.name.rfind("Keyboard", 0) == 0)
            notices.emplace_back(n.name, Keyboard::frameFromNotification(n, Keyboard::frameEndKey));
    });

    // Typing before the field is first responder goes nowhere.
    Keyboard::shared().insertText("x");
    EXPECT_EQ(field->text(), "");

    host.tap(centerOf(*field));
    EXPECT_TRUE(field->isFirstResponder());
    Keyboard::shared().insertText("Zür");
    Keyboard::shared().insertText("ich");
    Keyboard::shared().insertText("42"); // refused by the delegate
    // Since "42" never got in, the character removed is the "h" of "Zürich", leaving "Züric". Had
    // the refusal failed, the delete would have taken the "2" instead.
    Keyboard::shared().deleteBackward();
    EXPECT_EQ(field->text(), "Züric");
    Keyboard::shared().insertText("h");
    Keyboard::shared().pressReturn();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "Zürich");
    EXPECT_EQ(log.calls, (std::vector<std::string> { "shouldBegin", "didBegin", "shouldReturn", "didEnd" }));

    // The keyboard came up from below the screen to its bottom, and went again.
    Rect screen = Screen::mainScreen().bounds();
    // Stops here if the count is off, because the lines below index up to the fourth notice. The
    // end frame of the second has its bottom on the screen's bottom edge, so the keyboard is fully
    // up; that of the fourth has its top there, so it is fully below the screen.
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[0].first, Keyboard::willShowNotification);
    EXPECT_EQ(notices[1].first, Keyboard::didShowNotification);
    EXPECT_EQ(notices[2].first, Keyboard::willHideNotification);
    EXPECT_DOUBLE_EQ(notices[1].second.maxY(), screen.maxY());
    EXPECT_GT(notices[1].second.height(), 100);
    EXPECT_DOUBLE_EQ(notices[3].second.y(), screen.maxY());
    // The observer writes to a local list by reference, so it must go before the test returns. The
    // fixture dismisses the keyboard afterwards, when that list no longer exists.
    center.removeObserver(token);

    // A secure field shows bullets, never the text.
    field->setSecureTextEntry(true);
    // Six bullets for "Zürich", which is six characters but seven bytes in UTF-8: the mask counts
    // characters, not bytes.
    EXPECT_EQ(field->displayedText(), "\u2022\u2022\u2022\u2022\u2022\u2022");
}

TEST_F(ControlsFixture, ReturnWithExitTargetEndsEditingAndAnotherFieldTakesOver)
{
    auto first = TextField::create(Rect(20, 100, 280, 31));
    auto second = TextField::create(Rect(20, 150, 280, 31));
    window->addSubview(first);
    window->addSubview(second);
    int exits = 0;
    first->addAction([&](Control&, ControlEvents) { ++exits; }, ControlEventEditingDidEndOnExit);
    std::vector<std::string> endings;
    first->addAction([&](Control&, ControlEvents) { endings.push_back("first"); }, ControlEventEditingDidEnd);

    host.tap(centerOf(*first));
    // Moving straight from one field to the other ends editing in the first exactly once and
    // leaves the keyboard up.
    host.tap(centerOf(*second));
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    EXPECT_EQ(endings.size(), 1u);
    EXPECT_TRUE(Keyboard::shared().isVisible());

    host.tap(centerOf(*first));
    // The return comes in both ways, as a newline inside inserted text and as the return key.
    // Together they must produce a single exit event, and the newline must not leave the field
    // editing.
    Keyboard::shared().insertText("a\n");
    Keyboard::shared().pressReturn();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(first->isEditing());
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(ControlsFixture, StepperAndPageControlStepWithinTheirRange)
{
    auto stepper = Stepper::create(Rect(100, 100, 0, 0));
    stepper->setMaximumValue(3);
    window->addSubview(stepper);
    int changes = 0;
    stepper->addAction([&](Control&, ControlEvents) { ++changes; }, ControlEventValueChanged);
    Point plus(170, 114);
    Point minus(115, 114);
    // Five taps against a maximum of 3: the value goes 1, 2, 3 and then stays. The last two taps
    // send nothing, hence three changes.
    for (int i = 0; i < 5; ++i)
        host.tap(plus);
    EXPECT_DOUBLE_EQ(stepper->value(), 3);
    EXPECT_EQ(changes, 3);
    host.tap(minus);
    EXPECT_DOUBLE_EQ(stepper->value(), 2);
    // Held down, it repeats; wrapping goes round from the top to the bottom.
    stepper->setWraps(true);
    host.touchDown(0, plus);
    // The hold begins at 2 and counts upwards, so a value below 2 can be reached only by passing 3
    // and starting again from the bottom. The check leaves open how many repeats fit into 0.75
    // seconds.
    host.advance(0.75);
    host.touchUp(0, plus);
    EXPECT_LT(stepper->value(), 2);

    auto dots = PageControl::create(Rect(60, 200, 200, 37));
    dots->setNumberOfPages(3);
    window->addSubview(dots);
    std::vector<int> pages;
    dots->addAction([&](Control& c, ControlEvents) { pages.push_back(static_cast<PageControl&>(c).currentPage()); },
        ControlEventValueChanged);
    // The control spans x 60 to 260. A tap right of its middle goes one page on and a tap left of
    // it one page back, wherever the dots are. From page 0 the four taps give 1, 2, nothing, 1.
    host.tap(Point(250, 218));
    host.tap(Point(250, 218));
    host.tap(Point(250, 218)); // already on the last page
    host.tap(Point(70, 218));
    EXPECT_EQ(pages, (std::vector<int> { 1, 2, 1 }));
    dots->setHidesForSinglePage(true);
    dots->setNumberOfPages(1);
    EXPECT_TRUE(dots->isHidden());
}

namespace {

struct SearchLog : SearchBarDelegate {
    std::vector<std::string> calls;
    void searchBarTextDidChange(SearchBar&, const std::string& text) override { calls.push_back("text " + text); }
    void searchBarSearchButtonClicked(SearchBar&) override { calls.push_back("search"); }
    void searchBarCancelButtonClicked(SearchBar&) override { calls.push_back("cancel"); }
    void searchBarBookmarkButtonClicked(SearchBar&) override { calls.push_back("bookmark"); }
};

} // namespace

TEST_F(ControlsFixture, SearchBarReportsTextSearchCancelAndBookmark)
{
    auto bar = SearchBar::create(Rect(0, 100, 320, 44));
    bar->setShowsCancelButton(true);
    bar->setShowsBookmarkButton(true);
    bar->setPrompt("Find a place");
    window->addSubview(bar);
    SearchLog log;
    bar->setDelegate(&log);
    // Rendering lays the bar out, so the height and the button centres used below are settled. The
    // prompt adds 30 points to the 44 asked for.
    host.renderFrame();
    EXPECT_DOUBLE_EQ(bar->frame().height(), 74);

    host.tap(centerOf(*bar->bookmarkButton()));
    host.tap(centerOf(*bar->searchField()));
    EXPECT_TRUE(bar->isFirstResponder());
    Keyboard::shared().insertText("Oslo");
    // With text in the field the bookmark button gives way.
    EXPECT_EQ(bar->bookmarkButton()->superview(), nullptr);
    Keyboard::shared().pressReturn();
    host.tap(centerOf(*bar->cancelButton()));
    // The typed word arrives in one insertion and so makes one text entry. Cancel adds just its
    // own entry, with no report of a text change.
    EXPECT_EQ(log.calls, (std::vector<std::string> { "bookmark", "text Oslo", "search", "cancel" }));
    // The field may still have the keyboard when the fixture dismisses it,
    // after the log is gone.
    bar->setDelegate(nullptr);
}

// The search field reads from its magnifier: at the left in English, at the
// right in Arabic, with the clear button (or the bookmark) at the other end,
// each whole inside the field and none over another or over the text.
TEST_F(ControlsFixture, TheSearchFieldsIconsMirrorInARightToLeftLanguage)
{
    std::optional<AppContext::Scope> layoutDirection;
    for (bool rightToLeft : { false, true }) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        // The new hooks are built first, then the scope of the previous pass ends and the new one
        // starts. Because the optional lives outside the loop, a direction stays in force for the
        // whole pass, including the layout done while rendering, and the last one until the test
        // ends.
        layoutDirection.emplace(AppContext::amended<LayoutLoader::Hooks>([&](LayoutLoader::Hooks& hooks) {
            // The direction is captured by value because the hook stays installed after this
            // pass's loop variable is gone, until the next scope replaces it.
            hooks.direction = [rightToLeft] {
                return rightToLeft ? LayoutLoader::Direction::RightToLeft : LayoutLoader::Direction::LeftToRight;
            };
        }));
        auto bar = SearchBar::create(Rect(0, 100, 320, 44));
        bar->setShowsBookmarkButton(true);
        bar->setShowsCancelButton(true);
        window->addSubview(bar);
        host.renderFrame();
        TextField& field = *bar->searchField();
        Rect inside = field.bounds();
        Rect magnifier = field.leftViewRectForBounds(inside);
        Rect bookmark = field.rightViewRectForBounds(inside);
        Rect text = field.textRectForBounds(inside);
        EXPECT_EQ(magnifier.midX() > inside.midX(), rightToLeft);
        EXPECT_EQ(bookmark.midX() < inside.midX(), rightToLeft);
        // The cancel button's frame is in the bar's coordinates and the field's bounds are in its
        // own. Both are converted to window points before they are compared.
        Rect cancel = bar->convertRectToView(bar->cancelButton()->frame(), nullptr);
        Rect shownField = field.convertRectToView(inside, nullptr);
        EXPECT_EQ(cancel.midX() < shownField.midX(), rightToLeft);
        EXPECT_FALSE(cancel.intersects(shownField));

        host.tap(centerOf(field));
        Keyboard::shared().insertText("Oslo");
        host.renderFrame();
        // Typing swaps the bookmark for the clear button, so the text area is measured again after
        // a new frame. The magnifier's rectangle from before the typing is used again.
        Rect clear = field.clearButtonRectForBounds(inside);
        text = field.textRectForBounds(inside);
        EXPECT_EQ(bar->bookmarkButton()->superview(), nullptr) << "the bookmark gives way to the clear button";
        for (const Rect& icon : { magnifier, clear }) {
            EXPECT_TRUE(inside.contains(icon)) << "whole inside the field";
            EXPECT_FALSE(icon.intersects(text));
        }
        EXPECT_FALSE(clear.intersects(magnifier));
        EXPECT_EQ(clear.midX() < inside.midX(), rightToLeft);
        field.resignFirstResponder();
        bar->removeFromSuperview();
    }
}

TEST_F(ControlsFixture, ToolbarSharesSpareWidthAmongFlexibleSpaces)
{
    auto toolbar = Toolbar::create(Rect(0, 400, 320, 44));
    int refreshed = 0;
    auto refresh = BarButtonItem::withSystemItem(BarButtonSystemItem::Refresh, [&](BarButtonItem&) { ++refreshed; });
    auto done = BarButtonItem::withSystemItem(BarButtonSystemItem::Done);
    auto flexible = BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace);
    toolbar->setItems({ refresh, flexible, done });
    window->addSubview(toolbar);
    host.renderFrame();
    Rect left = toolbar->frameForItem(*refresh);
    Rect right = toolbar->frameForItem(*done);
    EXPECT_DOUBLE_EQ(left.x(), 8);
    // 320 less a margin of 8. The flexible space takes up all the width the two buttons leave,
    // which pushes Done against the right margin.
    EXPECT_DOUBLE_EQ(right.maxX(), 312);
    EXPECT_EQ(done->displayTitle(), "Done");
    // Item frames are in the toolbar's coordinates while the host taps in window points. Without
    // the conversion the tap would land near the top of the screen and not at y 400.
    host.tap(toolbar->convertPointToView(left.center(), nullptr));
    EXPECT_EQ(refreshed, 1);
    refresh->setEnabled(false);
    host.tap(toolbar->convertPointToView(left.center(), nullptr));
    EXPECT_EQ(refreshed, 1);
}

TEST_F(ControlsFixture, BlurViewFrostsWhatLiesBehindIt)
{
    // Black and white stripes behind a dark blur come out as an even dark grey.
    for (int i = 0; i < 16; ++i) {
        auto stripe = View::create(Rect(i * 20.0, 100, 10, 100));
        stripe->setBackgroundColor(Color::black());
        window->addSubview(stripe);
    }
    auto blur = VisualEffectView::create(BlurEffect::effectWithStyle(BlurEffectStyle::Dark));
    blur->setFrame(Rect(0, 100, 320, 100));
    window->addSubview(blur);
    // Stripe 8 covers x 160 to 170, so x 165 is over black and x 175 over the white gap.
    // Unblurred, the two would differ by a full 1.0 in red; the blur has to bring that below 0.1.
    Color onBlack = colorAt(Point(165, 150));
    Color onWhite = colorAt(Point(175, 150));
    EXPECT_LT(std::fabs(onBlack.r - onWhite.r), 0.1);
    EXPECT_LT(onWhite.r, 0.6);
    // Outside the blur the stripes stay sharp.
    EXPECT_TRUE(near(colorAt(Point(165, 250)), Color::white(), 0.15));
    // This point is 5 points inside the blur's top edge and must match the middle, so the effect
    // does not fade out towards its border.
    EXPECT_TRUE(near(colorAt(Point(165, 105)), onBlack, 0.15));
}

TEST_F(ControlsFixture, TextViewTakesLinesAndIndicatorsFollowWork)
{
    auto view = TextView::create(Rect(20, 100, 280, 60));
    window->addSubview(view);
    host.tap(centerOf(*view));
    ASSERT_TRUE(view->isFirstResponder());
    for (int i = 0; i < 10; ++i) {
        Keyboard::shared().insertText("Line " + std::to_string(i));
        Keyboard::shared().pressReturn();
    }
    EXPECT_EQ(std::count(view->text().begin(), view->text().end(), '\n'), 10);
    EXPECT_GT(view->contentSize().height, 100);
    // The end of the text stays in sight as lines are added.
    EXPECT_DOUBLE_EQ(view->contentOffset().y, view->contentSize().height - 60);
    view->setEditable(false);
    EXPECT_FALSE(view->isFirstResponder());

    auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    window->addSubview(spinner);
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    int before = spinner->leadingSpoke();
    host.advance(0.25);
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_NE(spinner->leadingSpoke(), before);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());

    auto bar = ProgressView::create();
    bar->setFrame(Rect(10, 300, 300, 4));
    window->addSubview(bar);
    bar->setProgress(0.5, true);
    // An animated change leaves the shown value at 0 until time is advanced. At one half the fill
    // ends at x 160 of a bar from 10 to 310, so x 100 is tinted and x 220 is not.
    EXPECT_DOUBLE_EQ(bar->shownProgress(), 0);
    host.advance(0.5);
    EXPECT_DOUBLE_EQ(bar->shownProgress(), 0.5);
    EXPECT_TRUE(near(colorAt(Point(100, 302)), Control::defaultTintColor(), 0.15));
    EXPECT_FALSE(near(colorAt(Point(220, 302)), Control::defaultTintColor(), 0.15));
}

TEST_F(ControlsFixture, LabelShrinksToFitAndButtonShowsItsStateTitle)
{
    auto label = Label::create(Rect(10, 100, 120, 30));
    label->setText("Partly cloudy with showers later");
    label->setFont(Font::systemFont(20));
    EXPECT_DOUBLE_EQ(label->displayedFontSize(), 20);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    EXPECT_LT(label->displayedFontSize(), 20);
    // The floor is the font size times the minimum scale: 20 × 0.5 = 10.
    EXPECT_GE(label->displayedFontSize(), 10);
    // A short text keeps its size; more lines do not shrink.
    label->setText("Sunny");
    EXPECT_DOUBLE_EQ(label->displayedFontSize(), 20);
    label->setNumberOfLines(2);
    label->setText("Partly cloudy with showers later");
    EXPECT_DOUBLE_EQ(label->displayedFontSize(), 20);
    EXPECT_GT(label->sizeThatFits(Size(120, 0)).height, Font::systemFont(20).lineHeight() * 1.5);

    auto button = Button::create(ButtonType::Custom, Rect(40, 200, 120, 44));
    button->setTitle("Follow");
    button->setTitle("Following", ControlStateSelected);
    button->setTitleColor(Color::red(), ControlStateHighlighted);
    window->addSubview(button);
    host.touchDown(0, Point(100, 222));
    EXPECT_EQ(button->titleLabel()->textColor(), Color::red());
    // No title was set for the highlighted state, so the normal one shows while the highlighted
    // colour applies. Title and colour are looked up separately; likewise the selected state below
    // has its own title but falls back to the default white.
    EXPECT_EQ(button->currentTitle(), "Follow");
    host.touchUp(0, Point(100, 222));
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Following");
    EXPECT_EQ(button->titleLabel()->text(), "Following");
    EXPECT_EQ(button->titleLabel()->textColor(), Color::white());
}

// Contrast between two opaque colours, from 1 for equal luminance to 21 for black on white: (1 +
// 0.05) / (0 + 0.05). Channels are made linear before they are weighted, and the lighter colour
// goes on top, so the order of the arguments does not matter. Alpha is ignored.
double contrastRatio(const Color& a, const Color& b)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto luminance
        = [&](const Color& c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A disabled button looks greyed out by its title alone: the title fades
// towards the button's ground yet still reads at 4.5:1 on it.
TEST_F(ControlsFixture, ADisabledButtonsTitleGreysOutAndStillReads)
{
    // An empty title or background leaves that part at the button's default. The ground is what
    // the title is really seen against: the last case has no background of its own, so it is
    // measured against the fixture's white window.
    struct Case {
        ButtonType type;
        std::optional<Color> title;
        std::optional<Color> background;
        Color ground;
    };
    const Case cases[] = {
        { ButtonType::Custom, Color::fromHex(0x1c1c1e), Color::white(), Color::white() },
        { ButtonType::Custom, Color::black(), Color::fromHex(0xe5e5ea), Color::fromHex(0xe5e5ea) },
        { ButtonType::Custom, std::nullopt, Color::fromHex(0x1c1c1c), Color::fromHex(0x1c1c1c) },
        { ButtonType::System, std::nullopt, std::nullopt, Color::white() },
    };
    for (const auto& c : cases) {
        auto button = Button::create(c.type, Rect(40, 200, 160, 44));
        button->setTitle("(None)");
        if (c.title)
            button->setTitleColor(*c.title);
        button->setEnabled(false);
        // Set after the button is disabled, so the faded title colour has to follow a background
        // that changes later and cannot be fixed at the moment of disabling.
        button->setBackgroundColor(c.background);
        window->addSubview(button);
        host.renderFrame();
        Color normal = button->titleColorForState(ControlStateNormal);
        Color shown = button->titleLabel()->textColor();
        EXPECT_NE(shown, normal) << "greyed out";
        EXPECT_GE(contrastRatio(shown, c.ground), 4.5);
        button->removeFromSuperview();
    }
    auto own = Button::create(ButtonType::Custom, Rect(40, 200, 160, 44));
    own->setTitleColor(Color::red(), ControlStateDisabled);
    own->setEnabled(false);
    EXPECT_EQ(own->titleLabel()->textColor(), Color::red()) << "a colour of its own for the state wins";
}

// A blurred shadow spreads beyond the sharp one: a point a few points off
// the glyphs' shadow is shaded only when the shadow is blurred.
TEST_F(ControlsFixture, ALabelsShadowBlurSoftensItsShadow)
{
    auto label = Label::create(Rect(20, 300, 60, 60));
    label->setText("|");
    label->setFont(Font::systemFont(40));
    // White text on the white window is invisible, so any darkening comes from the shadow. With no
    // offset, the sharp shadow lies exactly beneath the glyphs.
    label->setTextColor(Color::white());
    label->setShadowColor(Color::black());
    label->setShadowOffset(Size(0, 0));
    window->addSubview(label);
    zx::Rect ink = label->convertRectToView(label->drawnText().ink, nullptr);
    Point beside(ink.maxX() + 3, ink.midY());
    EXPECT_GT(colorAt(beside).r, 0.99) << "a sharp shadow stays under the glyphs";
    label->setShadowBlur(5);
    EXPECT_LT(colorAt(beside).r, 0.95) << "the blurred shadow reaches past them";
}

TEST_F(ControlsFixture, LabelWithoutALineLimitWrapsAndTruncatesOnlyAtItsBounds)
{
    auto label = Label::create(Rect(20, 100, 200, 300));
    label->setNumberOfLines(0);
    label->setText("The platform's controls, screens from layout files, navigation, toolbars and popovers.");
    double line = label->font().lineHeight();
    // At least three lines, with one point of slack for rounding.
    EXPECT_GT(label->sizeThatFits(Size(200, 0)).height, 3 * line - 1);
    window->addSubview(label);
    // The third line has ink on it.
    auto image = host.renderFrame();
    double s = Screen::mainScreen().scale();
    int dark = 0;
    Rect third = label->convertRectToView(label->textRectForBounds(label->bounds(), 0), nullptr);
    // Scans the band from two to three line heights below the top of the text, turned into pixels,
    // and counts the dark ones. Finding ink there shows that the third line is really drawn, not
    // just measured.
    for (int y = int((third.minY() + 2 * line) * s); y < int((third.minY() + 3 * line) * s); ++y)
        for (int x = int(third.minX() * s); x < int(third.maxX() * s); ++x)
            dark += image->pixel(x, y).r < 0.5;
    EXPECT_GT(dark, 20);
    // Bounds of two lines cut the text there.
    label->setFrame(Rect(20, 100, 200, 2 * line + 2));
    EXPECT_LE(label->textRectForBounds(label->bounds(), 0).height(), 2 * line + 2);
    // A width of zero does not wrap the text at every word: the answer is the height of one line,
    // rounded up.
    EXPECT_EQ(label->sizeThatFits(Size(0, 0)).height, std::ceil(line));
}

namespace {

// Counts its own draws and then draws as a plain label, so the pixels stay the same. The tests
// make it with make_shared and the inherited constructor.
class CountedLabel : public Label {
public:
    using Label::Label;
    int drawn { 0 };

protected:
    void drawRect(const Rect& rect) override
    {
        ++drawn;
        Label::drawRect(rect);
    }
};

// Whether anything dark lies in the rectangle (window points).
bool inked(const ImagePtr& image, const Rect& rect)
{
    // Looks at the red channel only and stops at the first pixel under one half, which suits black
    // text on white. It takes a finished image, so several rectangles can be checked without
    // rendering again and raising the draw counts.
    double s = Screen::mainScreen().scale();
    for (int y = int(rect.minY() * s); y < int(rect.maxY() * s); ++y)
        for (int x = int(rect.minX() * s); x < int(rect.maxX() * s); ++x)
            if (image->pixel(x, y).r < 0.5)
                return true;
    return false;
}

} // namespace

// A label always draws: its text is shaped and drawn once for its first
// frame, not once more beforehand to find out whether it draws at all.
TEST_F(ControlsFixture, ALabelIsDrawnOnceForItsFirstFrame)
{
    auto today = std::make_shared<CountedLabel>(Rect(20, 40, 200, 30));
    today->setText("Today");
    auto empty = std::make_shared<CountedLabel>(Rect(20, 90, 200, 30));
    for (const auto& label : { today, empty }) {
        label->setTextColor(Color::black());
        window->addSubview(label);
    }
    auto image = host.renderFrame();
    EXPECT_EQ(today->drawn, 1);
    EXPECT_EQ(empty->drawn, 1);
    EXPECT_TRUE(inked(image, today->frame()));
    EXPECT_FALSE(inked(image, empty->frame()));

    // Given its text later, the empty one draws it.
    empty->setText("Tue 16");
    image = host.renderFrame();
    EXPECT_TRUE(inked(image, empty->frame()));
}

TEST_F(ControlsFixture, ALabelTellsWhereItsTextLandsAndWhetherItIsCut)
{
    // The last flag is the expected answer; the others set the label up. A line count of 0 means
    // no limit, and those cases wrap and clip to their bounds, while the one-line cases end in an
    // ellipsis or shrink.
    struct Case {
        const char* text;
        Rect frame;
        int lines;
        bool shrinks;
        bool cut;
    };
    const Case cases[] = {
        { "Humidity", Rect(0, 0, 200, 30), 1, false, false },
        { "Temperature of the water", Rect(0, 0, 60, 30), 1, false, true }, // an ellipsis
        { "Temperature of the water", Rect(0, 0, 60, 30), 1, true, false }, // shrunk to fit
        { "Temperature of the water", Rect(0, 0, 60, 12), 0, false, true }, // lines below clipping bounds
        { "Temperature of the water", Rect(0, 0, 200, 60), 0, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" in ") + std::to_string(c.frame.width()));
        auto label = Label::create(c.frame);
        label->setFont(Font::systemFont(15));
        label->setNumberOfLines(c.lines);
        label->setLineBreakMode(c.lines == 1 ? LineBreakMode::TruncateTail : LineBreakMode::WordWrap);
        label->setAdjustsFontSizeToFitWidth(c.shrinks);
        // Down to 4.5 points from 15, small enough for the long text to fit 60 points on one line.
        // It has no effect in the cases that do not shrink.
        label->setMinimumScaleFactor(0.3);
        label->setText(c.text);
        label->setClipsToBounds(c.lines == 0);
        auto drawn = label->drawnText();
        EXPECT_EQ(drawn.cut, c.cut);
        EXPECT_GT(drawn.ink.width(), 0);
        // Uncut text must have its ink inside the frame's width, give or take half a point. Cut
        // text is left out of this check.
        if (!c.cut) {
            EXPECT_GE(drawn.ink.x(), -0.5);
            EXPECT_LE(drawn.ink.maxX(), c.frame.width() + 0.5);
        }
        EXPECT_EQ(drawn.fontSize < 15, c.shrinks);
    }
}
