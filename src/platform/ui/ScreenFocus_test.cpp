// The keyboard's focus as screens come and go: a screen, popover or panel
// that comes up takes it, and the one that goes gives it back to the element
// that opened it; each change is told by the new screen's title.

#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SlidingViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/AccessibilityNotice.h"

#include "platform/base/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

// A screen of buttons, one under the other, with a title.
class Buttons : public ViewController {
public:
    // The names are only stored here; the buttons themselves are made when the view loads.
    Buttons(std::string title, std::vector<std::string> names)
        : m_names(std::move(names))
    {
        setTitle(std::move(title));
    }
    void viewDidLoad() override
    {
        // Builds one button per name, each 40 high and 50 below the one before, so three names
        // give tops at 80, 130 and 180. None overlap, and the order of the names is also the order
        // down the screen.
        view()->setBackgroundColor(Color::white());
        double y = 80;
        for (const auto& name : m_names) {
            auto button = Button::create(ButtonType::System);
            button->setTitle(name);
            button->setFrame(Rect(20, y, 200, 40));
            view()->addSubview(button);
            buttons.push_back(button);
            y += 50;
        }
    }
    // Empty until viewDidLoad has run, so a test may index it only after the screen has been shown
    // and settled. The indexes match those of the names passed in.
    std::vector<std::shared_ptr<Button>> buttons;

private:
    std::vector<std::string> m_names;
};

// A screen of rows in a table, each row's cell taken from the reuse queue.
class Rows : public ViewController, public TableViewDataSource {
public:
    Rows(std::string title, std::vector<std::string> names)
        : m_names(std::move(names))
    {
        setTitle(std::move(title));
    }
    void viewDidLoad() override
    {
        table = TableView::create(view()->bounds());
        table->setDataSource(this);
        view()->addSubview(table);
    }
    int numberOfRowsInSection(TableView&, int) override { return int(m_names.size()); }
    // The parameter hides the member of the same name, so the cell comes from the table that asks.
    // A reused cell still carries its former row's text, which is why the text is set on both
    // paths, after the cell has been found or made.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& row) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(m_names[size_t(row.row)]);
        return cell;
    }
    std::shared_ptr<TableView> table;

private:
    std::vector<std::string> m_names;
};

// Gives each test a window, a host to run time forward and a record of the screen change notices.
// A test changes screens, calls settle, then compares focusedName and told with what it expects.
struct ScreenFocus : ::testing::Test {
    // Declared first so that it is built before the window and the host and destroyed after them.
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;
    // Texts of the screen change notices in order of arrival. Tests clear it just before a
    // transition, so comparing the whole vector also proves that no second notice came.
    std::vector<std::string> told;
    ObserverToken notices { 0 };

    ScreenFocus()
    {
        // The window is up before the observer is added, so showing it leaves nothing in told.
        window->makeKeyAndVisible();
        notices = NotificationCenter::defaultCenter().addObserver(
            AccessibilityNotice::kNotificationName, nullptr, [this](const Notification& notification) {
                auto text = notification.userInfo.find(AccessibilityNotice::kTextKey);
                auto kind = notification.userInfo.find(AccessibilityNotice::kKindKey);
                // Notices of other kinds are dropped. One of the right kind that carries no text
                // is still recorded, as an empty string, so it counts as a notice.
                if (kind != notification.userInfo.end()
                    && kind->second.asInteger() == std::int64_t(AccessibilityNotice::Kind::ScreenChanged))
                    told.push_back(text == notification.userInfo.end() ? "" : text->second.asString());
            });
    }
    ~ScreenFocus() override
    {
        // The observer captured this fixture, so it has to go before the fixture does. The focus
        // and the main run loop are shared by the whole process and would otherwise carry state
        // into the next test.
        NotificationCenter::defaultCenter().removeObserver(notices);
        KeyboardFocus::shared().clear();
        RunLoop::main().reset();
    }
    std::string focusedName()
    {
        // With no focus it returns a marker, so a failed check can tell that from a focused
        // element whose name is empty.
        View* view = KeyboardFocus::shared().focused();
        return view ? AccessibilityTree::name(*view) : "(nothing)";
    }
    void settle()
    {
        // Moves the host on and then renders a frame. Tests call it after a change of screen,
        // animated or not, before they look at the focus.
        host.advance(1);
        host.renderFrame();
    }
};

} // namespace

// Goes two levels deep, a modal and then a push inside it, and unwinds both, so that each level
// has to remember an opener of its own.
TEST_F(ScreenFocus, PresentedAndPushedScreensTakeTheFocusAndGiveItBackToTheirOpener)
{
    auto base = std::make_shared<Buttons>("Clock", std::vector<std::string> { "Days", "Menu" });
    window->setRootViewController(base);
    settle();
    // Puts the focus on "Menu", the opener that the dismissal at the end must come back to.
    KeyboardFocus::shared().focus(base->buttons[1].get());

    auto options = std::make_shared<Buttons>("Options", std::vector<std::string> { "Units:", "Language" });
    auto nav = std::make_shared<NavigationController>(options);
    told.clear();
    base->presentViewController(nav, true);
    settle();
    EXPECT_EQ(focusedName(), "Units:");
    EXPECT_EQ(told, std::vector<std::string> { "Options" }) << "the screen is named by its title";

    // The bar's title and back button are elements; the pushed screen's first control takes the focus.
    KeyboardFocus::shared().focus(options->buttons[0].get());
    // The title equals the name of the button focused just before. In the checks below "Units:" in
    // told is therefore the screen's title, while as a focused name it is the button on the first
    // screen.
    auto units = std::make_shared<Buttons>("Units:", std::vector<std::string> { "Temperature", "Wind" });
    told.clear();
    nav->pushViewController(units, true);
    settle();
    EXPECT_EQ(focusedName(), "Temperature");
    EXPECT_EQ(told, std::vector<std::string> { "Units:" });
    auto bar = nav->navigationBar();
    bool title = false, back = false;
    // A std::function rather than auto, because the lambda calls itself to descend through the
    // accessibility children.
    std::function<void(View&)> walk = [&](View& view) {
        for (View* each : AccessibilityTree::children(view)) {
            if (each->accessibilityRole() == AccessibilityRole::Heading && AccessibilityTree::name(*each) == "Units:")
                title = true;
            // The back button is named after the screen below. Requiring the bar as its direct
            // parent keeps a button of the same name elsewhere from passing for it.
            if (each->accessibilityRole() == AccessibilityRole::PushButton
                && AccessibilityTree::name(*each) == "Options" && each->superview() == bar)
                back = true;
            walk(*each);
        }
    };
    walk(*window);
    EXPECT_TRUE(title);
    EXPECT_TRUE(back);

    told.clear();
    // Only the push is undone here; the modal stays up, so the focus must land inside it and not
    // on the base screen.
    nav->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(focusedName(), "Units:") << "back on the element that opened the screen";
    EXPECT_EQ(told, std::vector<std::string> { "Options" });

    told.clear();
    nav->dismissViewControllerAnimated(true);
    settle();
    EXPECT_EQ(focusedName(), "Menu");
    EXPECT_EQ(told, std::vector<std::string> { "" }) << "the screen shown now has no title";
}

TEST_F(ScreenFocus, TheBarsBackButtonIsReachedAndPressedLikeTheDrawnOne)
{
    auto options = std::make_shared<Buttons>("Options", std::vector<std::string> { "Units:" });
    auto nav = std::make_shared<NavigationController>(options);
    window->setRootViewController(nav);
    settle();
    // Nothing has been focused up to this point, so the push has no opener to record. The last
    // check of the test depends on that.
    nav->pushViewController(std::make_shared<Buttons>("Units:", std::vector<std::string> { "Wind" }), false);
    settle();
    auto order = AccessibilityTree::focusOrder(false);
    // Stops the test here if the order is empty, since front() on an empty vector is undefined.
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(AccessibilityTree::name(*order.front()), "Options") << "the back button comes first, at the top left";
    KeyboardFocus::shared().focus(order.front());
    // Presses the button through the keyboard focus instead of calling the pop directly, so the
    // test covers the way a keyboard user goes back.
    EXPECT_TRUE(KeyboardFocus::shared().activateFocused());
    settle();
    // One controller left means that the press really popped the pushed screen.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(focusedName(), "Units:") << "a screen gone without a known opener leaves the focus on the first element";
}

// Runs the same take and give back through two other containers, one after the other, with a
// different opener for each.
TEST_F(ScreenFocus, APopoverAndAPanelTakeTheFocusAndGiveItBack)
{
    auto base = std::make_shared<Buttons>("", std::vector<std::string> { "Days", "Menu" });
    auto panel = std::make_shared<Buttons>("", std::vector<std::string> { "Add location", "Options" });
    auto sliding = std::make_shared<SlidingViewController>();
    sliding->setTopViewController(base);
    sliding->setUnderRightViewController(panel);
    window->setRootViewController(sliding);
    settle();
    KeyboardFocus::shared().focus(base->buttons[1].get());
    // Sliding the top view left uncovers the panel set under its right side, whose first button
    // should then hold the focus.
    sliding->anchorTopViewTo(SlidingSide::Left);
    settle();
    EXPECT_EQ(focusedName(), "Add location");
    sliding->resetTopView();
    settle();
    EXPECT_EQ(focusedName(), "Menu");

    auto content = std::make_shared<Buttons>("", std::vector<std::string> { "Radar", "Satellite" });
    content->setPreferredContentSize(Size(240, 200));
    auto popover = PopoverController::create(content);
    // The opener is now "Days", not the "Menu" used for the panel, so an opener left over from the
    // first half would make the last check fail.
    KeyboardFocus::shared().focus(base->buttons[0].get());
    // A button's frame is in its parent's coordinates, hence base's view is passed along with the
    // rectangle.
    popover->presentPopoverFromRect(base->buttons[0]->frame(), base->view(), PopoverArrowDirectionAny, true);
    settle();
    EXPECT_EQ(focusedName(), "Radar");
    popover->dismissPopoverAnimated(true);
    settle();
    EXPECT_EQ(focusedName(), "Days");
}

// Opened by the pointer, a screen draws no focus ring: the focus stays on nothing.
TEST_F(ScreenFocus, WithoutAFocusNoneIsMade)
{
    // No focus is set anywhere in this test; both the presenting and the dismissing must leave it
    // null, while the notice is still sent.
    auto base = std::make_shared<Buttons>("", std::vector<std::string> { "Menu" });
    window->setRootViewController(base);
    settle();
    auto modal = std::make_shared<Buttons>("Options", std::vector<std::string> { "Units:" });
    told.clear();
    base->presentViewController(std::make_shared<NavigationController>(modal), false);
    settle();
    EXPECT_EQ(KeyboardFocus::shared().focused(), nullptr);
    EXPECT_EQ(told, std::vector<std::string> { "Options" });
    base->dismissViewControllerAnimated(false);
    settle();
    EXPECT_EQ(KeyboardFocus::shared().focused(), nullptr);
}

// A table reloads its rows (a choice ticked, a value come back from the
// screen it opened): its cells may change rows, yet the focus, and the
// opener the focus returns to, stay on the row.
TEST_F(ScreenFocus, TheFocusAndTheOpenerStayOnTheirRowAcrossAReload)
{
    auto options = std::make_shared<Rows>("Options", std::vector<std::string> { "Units:", "Language" });
    auto nav = std::make_shared<NavigationController>(options);
    window->setRootViewController(nav);
    settle();
    // Looks the cell up afresh at each call, because after a reload a pointer kept from before may
    // belong to another row.
    auto cellOf = [&](int row) { return options->table->cellForRowAtIndexPath(IndexPath(0, row)); };
    ASSERT_TRUE(cellOf(1));
    KeyboardFocus::shared().focus(cellOf(1));
    // No settle follows, so the two checks below require the focus to be right as soon as
    // reloadData returns.
    options->table->reloadData();
    EXPECT_EQ(focusedName(), "Language");
    // The name alone could match a stale cell; this also asks that the focused view is the one now
    // standing in row 1.
    EXPECT_EQ(KeyboardFocus::shared().focused(), cellOf(1));

    auto units = std::make_shared<Rows>("Units:", std::vector<std::string> { "Celsius", "Fahrenheit" });
    nav->pushViewController(units, false);
    settle();
    EXPECT_EQ(focusedName(), "Celsius");
    KeyboardFocus::shared().focus(units->table->cellForRowAtIndexPath(IndexPath(0, 1)));
    units->table->reloadData();
    EXPECT_EQ(focusedName(), "Fahrenheit") << "a ticked choice keeps the focus";
    // The screen below reloads while covered, its cells handed to other rows.
    TableViewCell* before = cellOf(1);
    options->table->reloadData();
    // Proves that row 1 really got a different cell. Without it the final checks could pass with
    // the opener remembered as a bare cell pointer.
    ASSERT_NE(cellOf(1), before);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(focusedName(), "Language") << "back on the row that opened the screen";
    EXPECT_EQ(KeyboardFocus::shared().focused(), cellOf(1));
}

// The side panel's row swaps the top screen for another, which the panel
// closes onto; when the weather comes back in its place the focus returns
// to the Menu button that led there, though the screen that went is gone.
TEST_F(ScreenFocus, ATopScreenSwappedInAndOutLeadsBackToItsWayIn)
{
    auto base = std::make_shared<Buttons>("", std::vector<std::string> { "Days", "Menu" });
    auto panel = std::make_shared<Buttons>("", std::vector<std::string> { "Add location", "Options" });
    auto sliding = std::make_shared<SlidingViewController>();
    sliding->setTopViewController(base);
    sliding->setUnderRightViewController(panel);
    window->setRootViewController(sliding);
    settle();
    // This is the way in that the last line expects, with two more changes of screen between here
    // and there.
    KeyboardFocus::shared().focus(base->buttons[1].get());
    sliding->anchorTopViewTo(SlidingSide::Left);
    settle();
    KeyboardFocus::shared().focus(panel->buttons[1].get());
    sliding->anchorTopViewOffScreenTo(SlidingSide::Left);
    settle();
    {
        // The inner scope drops the test's own pointers to the swapped in screen, so that the test
        // does not keep it alive past the swap back.
        auto options = std::make_shared<Buttons>("Options", std::vector<std::string> { "Units:" });
        sliding->setTopViewController(std::make_shared<NavigationController>(options));
        // Cleared after the swap, so what is collected comes from closing the panel onto the new
        // screen.
        told.clear();
        sliding->resetTopView();
        settle();
        // Asks only that the focus sits on an exposed element, not on which one.
        EXPECT_TRUE(AccessibilityTree::isExposed(*KeyboardFocus::shared().focused())) << focusedName();
        // Searches instead of comparing the whole vector, so other notices in the same span do not
        // fail the test.
        EXPECT_NE(std::find(told.begin(), told.end(), "Options"), told.end()) << ::testing::PrintToString(told);
    }
    sliding->setTopViewController(base);
    sliding->resetTopView();
    settle();
    EXPECT_EQ(focusedName(), "Menu");
}
