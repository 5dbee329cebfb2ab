/*
 * Routes made-up key events through a KeyRouter over real fields, buttons, tables and screens in
 * an offscreen host, and checks the outcome, the focus and what the program's handler heard. The
 * fixture's handler records a key and then declines it, so the key carries on to the host's own
 * commands. The keyboard and the focus are reached through shared() and not owned by the fixture,
 * which is why tests dismiss the one and clear the other between steps.
 */
#include "platform/hosts/KeyRouter.h"
#include "platform/runtime/AppContext.h"

#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zx;

namespace {

// Leaves down at KeyEvent's default, which the tests count on to mean a press; release() is what
// clears it.
KeyEvent press(std::string name, bool shift = false, bool control = false)
{
    KeyEvent key;
    key.key = std::move(name);
    key.shift = shift;
    key.control = control;
    return key;
}

// Works on its own copy and keeps the modifiers, so release(press("B", true)) is Shift+B coming
// up.
KeyEvent release(KeyEvent key)
{
    key.down = false;
    return key;
}

struct KeyRouting : ::testing::Test {
    // Declared first, so the manual clock is in place before the window and the host are built and
    // is destroyed after them.
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;
    KeyRouter router;
    std::vector<std::string> heard; // what reached the program's handler

    KeyRouting()
    {
        window->makeKeyAndVisible();
        router.setHandler([this](const KeyEvent& key) {
            // The "^" marks a release, so a key coming up can't pass for a second press in the
            // list.
            heard.push_back(std::string(key.down ? "" : "^") + key.key);
            return false;
        });
    }
    ~KeyRouting() override
    {
        // Runs while the window and its fields still exist, since members are destroyed only after
        // this body. Without it an editing field or pending run loop work could reach into the
        // next test.
        Keyboard::shared().dismiss();
        RunLoop::main().reset();
    }
    // Lets animations run out.
    void settle()
    {
        // Six steps of 0.1 come to 0.6 on the clock, with a frame drawn after each so that
        // animations move on in stages and not in one jump.
        for (int i = 0; i < 6; ++i) {
            host.advance(0.1);
            host.renderFrame();
        }
    }
};

} // namespace

TEST_F(KeyRouting, AFocusedFieldKeepsTheKeysItUsesAndLeavesCommandsToTheProgram)
{
    auto field = TextField::create(Rect(20, 100, 280, 31));
    window->addSubview(field);
    // Each key is routed twice, first with nothing editing and then with the field editing, so the
    // difference between the two results is the field's doing.
    struct Case {
        KeyEvent key;
        bool fieldTakes; // while the field has the keyboard
    };
    // Shift+B and Shift+Control+B differ only in Control, and that is what hands the key to the
    // program. Releases of keys the field uses are kept as well, so the program doesn't hear a key
    // come up that it never heard go down.
    const std::vector<Case> cases {
        { press("B", true), true },
        { press("U", true), true },
        { press("u"), true },
        { press("Space"), true },
        { press("Ä"), true },
        { press("Keypad 7"), true },
        { press("Left"), true },
        { press("Right"), true },
        { press("Backspace"), true },
        { release(press("B", true)), true },
        { release(press("Left")), true },
        { press("B", true, true), false },
        { press("U", true, true), false },
        { press("F5"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.key + (c.key.down ? " down" : " up"));
        heard.clear();
        ASSERT_FALSE(field->isFirstResponder());
        // Compared with Taken and not with Unused, because F5 in the same table comes back as
        // Turn.
        EXPECT_NE(router.route(c.key), KeyRouter::Outcome::Taken) << "nothing has the keyboard";
        EXPECT_EQ(heard.size(), 1u);

        ASSERT_TRUE(field->becomeFirstResponder());
        heard.clear();
        auto outcome = router.route(c.key);
        EXPECT_EQ(outcome == KeyRouter::Outcome::Taken, c.fieldTakes);
        EXPECT_EQ(heard.empty(), c.fieldTakes);
        // Ends editing again, or the check at the top of the next round would fail.
        Keyboard::shared().dismiss();
    }

    // Typed text still arrives apart from the keys, and the arrows move the caret.
    ASSERT_TRUE(field->becomeFirstResponder());
    heard.clear();
    for (const char* text : { "B", "i", "g", " ", "U", "l", "m" }) {
        // Routing a letter only claims the key; the character comes in through insertText(). Both
        // calls are needed to type one.
        router.route(press(text));
        Keyboard::shared().insertText(text);
    }
    // "Big Ulm" has the caret at its end, and two steps left put it before "lm", so the dash makes
    // "Big U-lm".
    router.route(press("Left"));
    router.route(press("Left"));
    Keyboard::shared().insertText("-");
    EXPECT_EQ(field->text(), "Big U-lm");
    EXPECT_TRUE(heard.empty());
}

TEST_F(KeyRouting, TabAndEnterThatTheFieldAndTheProgramLeaveMoveAndClickTheFocus)
{
    auto field = TextField::create(Rect(20, 100, 280, 31));
    auto button = Button::create(ButtonType::Custom, Rect(20, 200, 100, 40));
    window->addSubview(field);
    window->addSubview(button);
    int clicks = 0;
    button->addAction([&](Control&, ControlEvents) { ++clicks; }, ControlEventTouchUpInside);
    auto& focus = KeyboardFocus::shared();

    // With no focus yet, the first Tab lands on the field, which was added first. The handler has
    // heard the key by then, because moving the focus comes after the program's turn.
    EXPECT_EQ(router.route(press("Tab")), KeyRouter::Outcome::Taken);
    EXPECT_EQ(heard, std::vector<std::string> { "Tab" }) << "the program hears it first";
    EXPECT_EQ(focus.focused(), field.get());
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(router.route(press("Tab")), KeyRouter::Outcome::Taken) << "the field leaves Tab";
    EXPECT_EQ(focus.focused(), button.get());
    EXPECT_EQ(router.route(press("Tab", true)), KeyRouter::Outcome::Taken);
    EXPECT_EQ(focus.focused(), field.get());
    // Now the focus is on the button while the field is still the first responder. These are two
    // separate states, and the Return that follows goes to the editing field, so the button gets
    // no click.
    EXPECT_EQ(router.route(press("Tab")), KeyRouter::Outcome::Taken);
    EXPECT_EQ(router.route(press("Return")), KeyRouter::Outcome::Taken);
    EXPECT_EQ(clicks, 0) << "the field keeps its Return";
    // With editing over, Return and Space fall through to the focused button and click it once
    // each, which makes 2.
    Keyboard::shared().dismiss();
    EXPECT_EQ(router.route(press("Return")), KeyRouter::Outcome::Taken);
    EXPECT_EQ(router.route(press("Space")), KeyRouter::Outcome::Taken);
    EXPECT_EQ(clicks, 2);
    focus.clear();
    // Nothing is focused, so there is nothing to activate and the key comes back unused.
    EXPECT_EQ(router.route(press("Return")), KeyRouter::Outcome::Unused);
    EXPECT_EQ(clicks, 2);
}

// Tab onto a search field and Enter: the field searches, editing or not,
// and no click lands on it or on anything else.
TEST_F(KeyRouting, EnterOnAFocusedFieldIsTheFieldsOwnReturn)
{
    // Counts the returns the field reports, so a search can be told from a click on the field.
    struct Search : TextFieldDelegate {
        int searches { 0 };
        bool textFieldShouldReturn(TextField&) override
        {
            ++searches;
            return true;
        }
    } search;
    auto field = TextField::create(Rect(20, 100, 280, 31));
    field->setDelegate(&search);
    auto button = Button::create(ButtonType::Custom, Rect(20, 200, 100, 40));
    window->addSubview(field);
    window->addSubview(button);
    int clicks = 0;
    button->addAction([&](Control&, ControlEvents) { ++clicks; }, ControlEventTouchUpInside);
    auto& focus = KeyboardFocus::shared();
    for (const char* enter : { "Return", "Keypad Enter" }) {
        SCOPED_TRACE(enter);
        // The round before leaves the field editing, so this puts "Keypad Enter" at the same start
        // as "Return".
        Keyboard::shared().dismiss();
        focus.focus(field.get());
        // Counts run on across rounds: the first takes searches from 0 to 2, the second from 2 to
        // 4, so each round compares with its own start.
        int before = search.searches;
        EXPECT_EQ(router.route(press(enter)), KeyRouter::Outcome::Taken);
        EXPECT_EQ(search.searches, before + 1) << "not editing: the field still searches";
        // The first Enter also starts editing, so the second one meets a field that already has
        // the keyboard. The two presses cover both ways a field can get its return.
        EXPECT_TRUE(field->isFirstResponder());
        EXPECT_EQ(router.route(press(enter)), KeyRouter::Outcome::Taken);
        EXPECT_EQ(search.searches, before + 2);
    }
    EXPECT_EQ(clicks, 0);
    Keyboard::shared().dismiss();
    // The same key on a focused button must still click, which shows that the field's special case
    // doesn't swallow Enter for other controls.
    focus.focus(button.get());
    EXPECT_EQ(router.route(press("Return")), KeyRouter::Outcome::Taken);
    EXPECT_EQ(clicks, 1) << "a focused button still clicks";
    focus.clear();
}

TEST_F(KeyRouting, ControlQQuitsAndF5TurnsWhetherOrNotAFieldHasTheKeyboard)
{
    auto field = TextField::create(Rect(20, 100, 280, 31));
    window->addSubview(field);
    // The second round starts editing and doesn't end it, so the plain Q after the loop is routed
    // with the field still holding the keyboard.
    for (bool focused : { false, true }) {
        SCOPED_TRACE(focused ? "field focused" : "no focus");
        if (focused) {
            ASSERT_TRUE(field->becomeFirstResponder());
        }
        EXPECT_EQ(router.route(press("Q", false, true)), KeyRouter::Outcome::Quit);
        EXPECT_EQ(router.route(press("F5")), KeyRouter::Outcome::Turn);
        // The release carries Control and Q just as the press did, yet must not quit a second
        // time.
        EXPECT_EQ(router.route(release(press("Q", false, true))), KeyRouter::Outcome::Unused);
    }
    EXPECT_EQ(router.route(press("Q")), KeyRouter::Outcome::Taken) << "a plain Q is typing";
    Keyboard::shared().dismiss();
    // The same plain Q with no field editing: without Control it is no command, so nobody uses it.
    EXPECT_EQ(router.route(press("Q")), KeyRouter::Outcome::Unused);
}

TEST_F(KeyRouting, EscapeEndsEditingThenClosesThePopoverThenPopsTheStackThenDoesNothing)
{
    // Stacks up three things Escape can undo: a pushed screen, a popover over it and a field being
    // edited. Each press must undo just one, and the checks after it make sure the next layer is
    // still there.
    auto root = std::make_shared<ViewController>();
    auto nav = std::make_shared<NavigationController>(root);
    window->setRootViewController(nav);
    host.renderFrame();
    nav->pushViewController(std::make_shared<ViewController>(), false);
    auto field = TextField::create(Rect(20, 100, 280, 31));
    nav->topViewController()->view()->addSubview(field);
    auto content = std::make_shared<ViewController>();
    content->setPreferredContentSize(Size(200, 150));
    auto popover = PopoverController::create(content);
    popover->presentPopoverFromRect(Rect(100, 300, 40, 40), window.get(), PopoverArrowDirectionAny, false);
    host.renderFrame();
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(popover->isPopoverVisible());

    // The editing field keeps this one, so the program doesn't hear it and the popover stays open.
    EXPECT_EQ(router.route(press("Escape")), KeyRouter::Outcome::Taken);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(popover->isPopoverVisible());

    EXPECT_EQ(router.route(press("Escape")), KeyRouter::Outcome::Taken);
    // Closing may be animated, so the popover is checked only once the clock has moved on.
    settle();
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    // With the popover gone the pushed screen is next, and the stack goes from 2 controllers to 1.
    EXPECT_EQ(router.route(press("Escape")), KeyRouter::Outcome::Taken);
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->topViewController(), root.get());

    // The root can't be popped, so the press is unused and the stack keeps its 1 controller.
    EXPECT_EQ(router.route(press("Escape")), KeyRouter::Outcome::Unused);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // Four presses were made and three were heard: the field kept the first, and the last was
    // heard although nothing used it.
    EXPECT_EQ(heard, (std::vector<std::string> { "Escape", "Escape", "Escape" }))
        << "the program hears what the field leaves, before the screens close";
}

TEST_F(KeyRouting, EscapeFinishesAPresentedScreenThroughItsDoneItemAndLeavesOneWithoutIt)
{
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    host.renderFrame();
    int finished = 0;
    auto settings = std::make_shared<ViewController>();
    // The Done item sits on the left and a plain one on the right, whose action fails the test.
    // Escape therefore has to go by the item's style and not by its side of the bar.
    auto ok = BarButtonItem::withTitle("OK", BarButtonItemStyle::Done, [&](BarButtonItem&) {
        ++finished;
        root->dismissViewControllerAnimated(false);
    });
    auto edit = BarButtonItem::withTitle("Edit", BarButtonItemStyle::Plain, [&](BarButtonItem&) { ADD_FAILURE(); });
    settings->navigationItem().setRightBarButtonItem(edit);
    settings->navigationItem().setLeftBarButtonItem(ok);
    root->presentViewController(std::make_shared<NavigationController>(settings), false);
    settle();

    ok->setEnabled(false);
    // The screen must also stay up here, since the next press still finds it and finishes it.
    EXPECT_EQ(router.route(press("Escape")), KeyRouter::Outcome::Unused) << "a disabled OK cannot finish";
    ok->setEnabled(true);
    EXPECT_EQ(router.route(press("Escape")), KeyRouter::Outcome::Taken);
    // The item's own action ran, and it is that action which dismisses the screen, so Escape goes
    // through whatever the screen does on finishing.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(router.route(press("Escape")), KeyRouter::Outcome::Unused);
    EXPECT_EQ(finished, 1);
}

namespace {

// A strip's tile or a table as the forecast and the lists make them.
struct Tile : View {
    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::ListItem; }
    bool isAccessibilityFocusable() const override { return true; }
};

// Differs from a plain View only in the role it reports. The cases below expect Up and Down to
// walk its cells, while Left and Right walk the tiles of a plain strip.
struct Table : View {
    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::Table; }
};

} // namespace

TEST_F(KeyRouting, ArrowsWalkTheFocusedListInReadingOrderAndOtherwiseReachTheProgram)
{
    // Holds the reading direction in force for the current case. Each case replaces it, and the
    // reset after the loop ends the last one.
    std::optional<AppContext::Scope> layoutDirection;
    auto strip = View::create(Rect(0, 100, 300, 60));
    std::vector<std::shared_ptr<Tile>> tiles;
    for (int i = 0; i < 3; ++i) {
        tiles.push_back(std::make_shared<Tile>());
        // The tiles stand at x 0, 100 and 200 in both reading directions, so tiles[2] is the
        // rightmost on screen even when reading runs from right to left.
        tiles.back()->setFrame(Rect(i * 100, 0, 100, 60));
        strip->addSubview(tiles.back());
    }
    auto table = std::make_shared<Table>();
    table->setFrame(Rect(0, 200, 300, 120));
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (int i = 0; i < 2; ++i) {
        cells.push_back(std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell"));
        cells.back()->setFrame(Rect(0, i * 60, 300, 60));
        table->addSubview(cells.back());
    }
    auto button = Button::create(ButtonType::Custom, Rect(20, 400, 100, 40));
    window->addSubview(strip);
    window->addSubview(table);
    window->addSubview(button);
    auto& focus = KeyboardFocus::shared();

    // A case whose from and to are the same view means the key is used up without moving the
    // focus, which differs from a null to, where the program gets it.
    struct Case {
        bool rightToLeft;
        View* from;
        const char* key;
        View* to; // nullptr: the key goes on to the program
    };
    // Left goes to the tile on the left of the screen in either direction: from x 100 to 0 when
    // reading left to right, from x 200 to 100 when reading right to left. Arrows across a list's
    // direction, such as Down in the strip or Right in the table, are left to the program.
    const std::vector<Case> cases {
        { false, tiles[0].get(), "Right", tiles[1].get() },
        { false, tiles[1].get(), "Left", tiles[0].get() },
        { false, tiles[2].get(), "Right", tiles[2].get() }, // the end keeps the key from paging
        { false, tiles[0].get(), "Down", nullptr },
        { true, tiles[2].get(), "Left", tiles[1].get() }, // reading runs leftwards: the next one
        { true, tiles[1].get(), "Right", tiles[2].get() },
        { false, cells[0].get(), "Down", cells[1].get() },
        { false, cells[1].get(), "Up", cells[0].get() },
        { false, cells[0].get(), "Right", nullptr },
        { false, button.get(), "Left", nullptr },
        { false, nullptr, "Right", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.rightToLeft ? " right to left" : ""));
        layoutDirection.emplace(AppContext::amended<LayoutLoader::Hooks>([&](LayoutLoader::Hooks& hooks) {
            // The flag is copied into the hook, so the hook doesn't depend on the loop's variable.
            hooks.direction = [rtl = c.rightToLeft] {
                return rtl ? LayoutLoader::Direction::RightToLeft : LayoutLoader::Direction::LeftToRight;
            };
        }));
        focus.focus(c.from);
        heard.clear();
        auto outcome = router.route(press(c.key));
        EXPECT_EQ(outcome == KeyRouter::Outcome::Taken, c.to != nullptr);
        EXPECT_EQ(heard.empty(), c.to != nullptr) << "the program pages with what the list leaves";
        // When the list doesn't use the key the focus must stay where it was, null included.
        EXPECT_EQ(focus.focused(), c.to ? c.to : c.from);
    }
    layoutDirection.reset();
    focus.clear();
}

TEST_F(KeyRouting, ArrowsStepAFocusedSegmentedControlAsATapWouldPassingDisabledSegments)
{
    auto segments = SegmentedControl::create({ std::string("°C"), std::string("K"), std::string("°F") });
    segments->setFrame(Rect(20, 100, 240, 30));
    segments->setSelectedSegmentIndex(0);
    // The middle segment is disabled, so a step from 0 has to land on 2.
    segments->setEnabled(false, 1);
    window->addSubview(segments);
    std::vector<int> sent;
    segments->addAction(
        [&](Control& control, ControlEvents) {
            sent.push_back(static_cast<SegmentedControl&>(control).selectedSegmentIndex());
        },
        ControlEventValueChanged);
    KeyboardFocus::shared().focus(segments.get());

    // Right goes from 0 to 2 and sends 2, the next Right is at the end and sends nothing, Left
    // goes back to 0 and sends 0, and the last Left again sends nothing. All four keys are taken,
    // but only two changes are sent.
    for (const char* key : { "Right", "Right", "Left", "Left" })
        EXPECT_EQ(router.route(press(key)), KeyRouter::Outcome::Taken) << key;
    EXPECT_EQ(sent, (std::vector<int> { 2, 0 }));
    EXPECT_TRUE(heard.empty());
    // The control runs sideways and has no use for Down, so the key passes through to the end of
    // the chain.
    EXPECT_EQ(router.route(press("Down")), KeyRouter::Outcome::Unused);
    KeyboardFocus::shared().clear();
}

namespace {

// Twenty hours in a table that shows four of them at a time.
struct Hours : TableViewDataSource {
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        // A reused cell still shows its earlier hour, so the text is set on every call and not
        // just when a cell is made.
        auto cell = table.dequeueReusableCellWithIdentifier("Hour");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Default, "Hour");
        cell->textLabel()->setText(std::to_string(ip.row) + ":00");
        return cell;
    }
};

std::string rowOf(View* focused)
{
    // The cast gives null both for no focus and for a view that isn't a cell, so a failed check
    // prints "no cell" instead of crashing.
    auto* cell = dynamic_cast<TableViewCell*>(focused);
    return cell ? cell->textLabel()->text() : "no cell";
}

} // namespace

// The focus moving past a list's visible end scrolls the list to it, and a
// control Tab reaches half hidden is scrolled into full sight.
TEST_F(KeyRouting, TheFocusScrollsItsListToStayInSight)
{
    Hours hours;
    // A height of 176 over rows of 44 shows exactly 4 rows, which is why 4 children are expected
    // and the last of them is "3:00".
    auto table = TableView::create(Rect(0, 100, 320, 176));
    table->setRowHeight(44);
    table->setDataSource(&hours);
    window->addSubview(table);
    table->reloadData();
    table->layoutIfNeeded();
    auto& focus = KeyboardFocus::shared();
    auto cells = AccessibilityTree::children(*table);
    ASSERT_EQ(cells.size(), 4u);
    focus.focus(cells.back());
    ASSERT_EQ(rowOf(focus.focused()), "3:00");

    // Row 4 ends at 5 * 44 = 220, so the list must scroll by 220 - 176 = 44 to show it, and row 5
    // takes that to 88.
    for (const char* row : { "4:00", "5:00" }) {
        EXPECT_EQ(router.route(press("Down")), KeyRouter::Outcome::Taken);
        EXPECT_EQ(rowOf(focus.focused()), row);
        ASSERT_TRUE(focus.focused());
        Rect shown = AccessibilityTree::screenRect(*focus.focused());
        EXPECT_EQ(shown.height(), 44) << "all of the row shows";
    }
    EXPECT_EQ(table->contentOffset().y, 88);
    // Five steps up lead from row 5 to row 0, and the list has to follow all the way back to
    // offset 0.
    for (int i = 0; i < 5; ++i)
        router.route(press("Up"));
    EXPECT_EQ(rowOf(focus.focused()), "0:00");
    EXPECT_EQ(table->contentOffset().y, 0);

    // A row cut by the list's edge, reached by Tab, shows whole.
    table->setContentOffset(Point(0, 22));
    // At offset 22 the upper half of row 0 is hidden, and it is still the first thing the focus
    // can reach.
    table->layoutIfNeeded();
    focus.clear();
    // This is the call the router makes for a plain Tab. Starting from no focus it lands on row 0,
    // and the offset must return from 22 to 0.
    ASSERT_TRUE(focus.move(true));
    EXPECT_EQ(rowOf(focus.focused()), "0:00");
    EXPECT_EQ(table->contentOffset().y, 0);
    focus.clear();
}
