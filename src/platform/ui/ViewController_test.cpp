/*
 * Drives view controllers, navigation stacks, modal presentations, layout files and window
 * rotation through an offscreen host, mostly under a hand-driven clock. Controllers and a
 * navigation delegate append what they hear to one shared vector, so comparing that vector with a
 * literal list checks both which callbacks ran and their order across objects. What is on screen
 * is checked by rendering a frame and reading a pixel. An animated change is checked twice: once
 * straight after the call, when the will-callbacks have run, and again after the clock has been
 * stepped past its end. The log is emptied between these stages so that one expectation does not
 * see the entries of the last.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CoveredPages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationControllerDelegate.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TransitionCoordinator.h"
#include "platform/ui/ViewController.h"

#include "platform/ui/CoveredPages.h"
#include "platform/ui/Window.h"
#include "platform/views/ViewTestSupport.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zx;

namespace {

using viewtest::near;

// Writes every appearance callback into a shared log, prefixed with its name.
class LoggingController : public ViewController {
public:
    // The name doubles as the title, so the same letter turns up in the controller's own entries,
    // in the delegate's "nav.willShow B" and in the back button's title.
    LoggingController(std::string name, Color color, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_color(color)
        , m_log(log)
    {
        setTitle(m_name);
    }

    void viewDidLoad() override
    {
        view()->setBackgroundColor(m_color);
        note("didLoad");
    }
    // The suffix is read from the flag at the moment of the call, so the log also proves that the
    // flag is set before the callback runs. A pushed screen logs "B.willAppear(moving)", while a
    // screen uncovered by a pop logs plain "A.willAppear".
    void viewWillAppear(bool) override { note(isMovingToParentViewController() ? "willAppear(moving)" : "willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override
    {
        note(isMovingFromParentViewController() ? "willDisappear(moving)" : "willDisappear");
    }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    void note(const std::string& what) { m_log.push_back(m_name + "." + what); }

    std::string m_name;
    Color m_color;
    // Held by reference: controllers given the same vector interleave their entries in call order,
    // which separate logs could not show.
    std::vector<std::string>& m_log;
};

// Shares the controllers' log, so the place of its "nav." entries among theirs shows when the
// delegate is told in relation to the appearance callbacks.
class LoggingDelegate : public NavigationControllerDelegate {
public:
    explicit LoggingDelegate(std::vector<std::string>& log)
        : m_log(log)
    { }
    void willShowViewController(NavigationController&, ViewController& vc, bool) override
    {
        m_log.push_back("nav.willShow " + vc.title());
    }
    void didShowViewController(NavigationController&, ViewController& vc, bool) override
    {
        m_log.push_back("nav.didShow " + vc.title());
    }

private:
    std::vector<std::string>& m_log;
};

struct ControllerFixture : ::testing::Test {
    // Members are built in the order written, so the manual clock is in place before the window
    // and the host come into being.
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;
    std::vector<std::string> log;

    ControllerFixture() { window->makeKeyAndVisible(); }
    // A destructor's body runs before the members are destroyed, so the main run loop is reset
    // while the window, the host and the clock still exist.
    ~ControllerFixture() override { RunLoop::main().reset(); }

    // Takes a point in window coordinates and renders a fresh frame, so the answer reflects
    // changes made just before the call. The image is in pixels: at a scale of 2, the point (160,
    // 300) reads pixel (320, 600).
    Color colorAt(Point p)
    {
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        return image->pixel(int(p.x * s), int(p.y * s));
    }
    // Renders once before time moves, so that pending changes are drawn at the starting time, then
    // splits the span evenly. step(0.6) gives ten frames 0.06 s apart; step(0.15, 3) gives three
    // frames 0.05 s apart.
    void step(double seconds, int frames = 10)
    {
        host.renderFrame();
        for (int i = 0; i < frames; ++i) {
            clock.advance(seconds / frames);
            host.renderFrame();
        }
    }
    // Hands over the entries and leaves the log empty, so the next call returns just what happened
    // in between. Calling it without using the result discards the entries of the setup.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }
};

} // namespace

using NavigationStack = ControllerFixture;

TEST_F(NavigationStack, PushAndPopCallTheAppearanceCallbacksInOrder)
{
    auto first = std::make_shared<LoggingController>("A", Color::red(), log);
    auto second = std::make_shared<LoggingController>("B", Color::blue(), log);
    auto nav = std::make_shared<NavigationController>(first);
    LoggingDelegate delegate(log);
    nav->setDelegate(&delegate);
    window->setRootViewController(nav);
    // The root screen loads and appears within setRootViewController, with no clock step. The
    // delegate is already set, yet it hears nothing about this first screen.
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "A.didLoad", "A.willAppear", "A.didAppear" }));
    Point content(160, 300);
    EXPECT_TRUE(near(colorAt(content), Color::red()));

    nav->pushViewController(second, true);
    // The will-callbacks run before the push returns, and the new view is loaded between the
    // delegate's call and the old screen's willDisappear. The did-callbacks are not there yet:
    // they wait for the animation to end.
    EXPECT_EQ(takeLog(),
        (std::vector<std::string> { "nav.willShow B", "B.didLoad", "A.willDisappear", "B.willAppear(moving)" }));
    EXPECT_EQ(nav->topViewController(), second.get());
    EXPECT_EQ(second->navigationController(), nav.get());
    EXPECT_TRUE(second->isMovingToParentViewController());
    // The extra 0.1 s carries the clock past the end of the animation, so that its completion has
    // run before the log is read.
    step(NavigationController::kPushDuration + 0.1);
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "A.didDisappear", "B.didAppear", "nav.didShow B" }));
    EXPECT_FALSE(second->isMovingToParentViewController());
    EXPECT_TRUE(near(colorAt(content), Color::blue()));
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "A");

    // The user taps the back button: the bar pops the top screen.
    Rect back = nav->navigationBar()->backButtonRect();
    // The host taps in window coordinates, and converting to a null view yields those, so the
    // centre of the button has to be converted out of the bar first.
    host.tap(nav->navigationBar()->convertPointToView(Point(back.midX(), back.midY()), nullptr));
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "nav.willShow A", "B.willDisappear(moving)", "A.willAppear" }));
    EXPECT_TRUE(second->isMovingFromParentViewController());
    // The stack is already one shorter while the pop is still being animated. The moving flag
    // stays set until the animation ends, as the check after the step shows.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    step(NavigationController::kPushDuration + 0.1);
    EXPECT_EQ(takeLog(), (std::vector<std::string> { "B.didDisappear", "A.didAppear", "nav.didShow A" }));
    EXPECT_EQ(second->parentViewController(), nullptr);
    EXPECT_FALSE(second->isMovingFromParentViewController());
    EXPECT_TRUE(near(colorAt(content), Color::red()));
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "");
}

TEST_F(NavigationStack, PopToRootSkipsTheScreensInBetweenAndBarHidesOnRequest)
{
    auto a = std::make_shared<LoggingController>("A", Color::red(), log);
    auto b = std::make_shared<LoggingController>("B", Color::green(), log);
    auto c = std::make_shared<LoggingController>("C", Color::blue(), log);
    auto nav = std::make_shared<NavigationController>(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    takeLog();

    auto popped = nav->popToRootViewControllerAnimated(false);
    // The popped screens come back in stack order, the lower one first: b, then c, although c was
    // the one on top.
    ASSERT_EQ(popped.size(), 2u);
    EXPECT_EQ(popped[0], b);
    EXPECT_EQ(popped[1], c);
    // B has no entries because it was covered by C and never comes into sight on the way to A.
    // Without animation all four callbacks run before the call returns, the will pair ahead of the
    // did pair.
    EXPECT_EQ(takeLog(),
        (std::vector<std::string> { "C.willDisappear(moving)", "A.willAppear", "C.didDisappear", "A.didAppear" }));
    EXPECT_EQ(b->parentViewController(), nullptr);
    // With the root alone on the stack there is nothing to pop, and the call answers null.
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);

    // The bar covers the top of the screen until it is hidden.
    Point underBar(160, Screen::mainScreen().statusBarHeight() + 20);
    EXPECT_FALSE(near(colorAt(underBar), Color::red()));
    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(near(colorAt(underBar), Color::red()));
    nav->setToolbarHidden(false);
    EXPECT_FALSE(nav->toolbar()->isHidden());
    // Showing the toolbar shortens the screen above it: its bottom edge moves up from the foot of
    // the navigation view by the toolbar's height.
    EXPECT_EQ(a->view()->frame().maxY(), nav->view()->bounds().height() - NavigationController::kToolbarHeight);
}

TEST_F(NavigationStack, CustomBarClassIsUsed)
{
    class TintedBar : public NavigationBar {
    public:
        using NavigationBar::NavigationBar;
    };
    auto a = std::make_shared<LoggingController>("A", Color::red(), log);
    auto nav = NavigationController::withNavigationBarClass<TintedBar>(a);
    nav->navigationBar()->setBarTintColor(Color::green());
    nav->navigationBar()->setTranslucent(false);
    window->setRootViewController(nav);
    // Setting the tint would work on a plain bar as well, so the cast is what proves that the bar
    // was made from the given class.
    EXPECT_NE(dynamic_cast<TintedBar*>(nav->navigationBar()), nullptr);
    // Five points below the status bar and five from the left edge, which lies inside the bar near
    // its corner. The later check takes the 5 off again: the screen's top is expected at the
    // status bar's height plus NavigationBar::kHeight.
    double barY = Screen::mainScreen().statusBarHeight() + 5;
    EXPECT_TRUE(near(colorAt(Point(5, barY)), Color::green()));
    // An opaque bar keeps the screen below it.
    EXPECT_EQ(a->view()->convertPointToView(Point(0, 0), nullptr).y, barY - 5 + NavigationBar::kHeight);
}

using ModalPresentation = ControllerFixture;

TEST_F(ModalPresentation, FlipPresentsAndDismissesWithCompletion)
{
    auto base = std::make_shared<LoggingController>("A", Color::red(), log);
    auto modal = std::make_shared<LoggingController>("M", Color::blue(), log);
    window->setRootViewController(base);
    takeLog();
    modal->setModalTransitionStyle(ModalTransitionStyle::FlipHorizontal);

    int presented = 0;
    base->presentViewController(modal, true, [&] { ++presented; });
    EXPECT_TRUE(modal->isBeingPresented());
    EXPECT_EQ(modal->presentingViewController(), base.get());
    EXPECT_EQ(base->presentedViewController(), modal.get());
    // The links between the two controllers are set at once, but the completion waits for the flip
    // to end, hence 0 here and 1 after the step.
    EXPECT_EQ(presented, 0);
    step(0.6);
    EXPECT_EQ(presented, 1);
    EXPECT_FALSE(modal->isBeingPresented());
    EXPECT_TRUE(near(colorAt(Point(160, 240)), Color::blue()));
    // When presenting, the incoming screen is told first in both pairs, unlike a push, where the
    // outgoing one is. On dismissal the modal again comes first, this time as the one leaving.
    EXPECT_EQ(takeLog(),
        (std::vector<std::string> { "M.didLoad", "M.willAppear", "A.willDisappear", "M.didAppear", "A.didDisappear" }));

    // The presented screen dismisses itself: its presenter takes it away.
    int dismissed = 0;
    modal->dismissViewControllerAnimated(true, [&] { ++dismissed; });
    EXPECT_TRUE(modal->isBeingDismissed());
    EXPECT_EQ(dismissed, 0);
    step(0.6);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(modal->isBeingDismissed());
    EXPECT_EQ(base->presentedViewController(), nullptr);
    EXPECT_EQ(modal->presentingViewController(), nullptr);
    // Dismissing also takes the modal's view out of the hierarchy, not just out of sight.
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_TRUE(near(colorAt(Point(160, 240)), Color::red()));
    EXPECT_EQ(
        takeLog(), (std::vector<std::string> { "M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear" }));
}

// A screen presented over the whole window that paints it opaque takes the
// page under it off the window while it stands, as a page the user left
// (whose timers and animations wait); the page is back under it, in the
// window, as soon as it starts to go. A translucent screen, or one that
// leaves part of the window in sight, takes nothing away.
TEST_F(ModalPresentation, APageHiddenWholeByTheScreenOverItWaitsOffTheWindow)
{
    class WindowWatcher : public View {
    public:
        using View::View;
        // Counts each change of window, whether the view leaves it or comes back to it.
        int moves { 0 };

    protected:
        void didMoveToWindow() override { ++moves; }
    };
    struct Case {
        const char* name;
        Color color;
        // Something opaque inside the screen, inset from its edges by this much.
        std::optional<double> opaqueInside;
        bool hides;
    };
    const Case cases[] = {
        { "opaque", Color::blue(), std::nullopt, true },
        { "translucent", Color(0, 0, 1, 0.6), std::nullopt, false },
        { "clear over an opaque view as large", Color::clear(), 0.0, true },
        { "clear over an opaque view short of the window", Color::clear(), 40.0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto base = std::make_shared<LoggingController>("A", Color::red(), log);
        window->setRootViewController(base);
        auto watcher = std::make_shared<WindowWatcher>(Rect(10, 10, 20, 20));
        base->view()->addSubview(watcher);
        // The base view is already in the window, so adding the watcher counted as a move; the
        // count starts again from here.
        watcher->moves = 0;
        auto modal = std::make_shared<LoggingController>("M", c.color, log);
        // Asking for the modal's view loads it before the presentation, so the inner view is in
        // place when the coverage of the window is judged.
        if (c.opaqueInside) {
            auto inside = View::create(window->bounds().insetBy(0, *c.opaqueInside));
            inside->setBackgroundColor(Color::blue());
            inside->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
            modal->view()->addSubview(inside);
        }
        base->presentViewController(modal, false);
        EXPECT_EQ(watcher->window() == nullptr, c.hides);
        EXPECT_EQ(base->view()->window() == nullptr, c.hides);
        EXPECT_EQ(CoveredPages::holds(*watcher), c.hides);
        EXPECT_FALSE(CoveredPages::holds(*modal->view()));

        // Animated on purpose: the checks that follow run before any clock step and so show the
        // page back in the window at the start of the dismissal, not at its end.
        modal->dismissViewControllerAnimated(true);
        EXPECT_EQ(watcher->window(), window.get());
        EXPECT_FALSE(CoveredPages::holds(*watcher));
        ASSERT_FALSE(window->subviews().empty());
        // The front of the subview list is the bottom of the drawing order, so the page has
        // returned beneath the modal that is still leaving.
        EXPECT_EQ(window->subviews().front(), base->view()->shared_from_this());
        step(0.6);
        EXPECT_TRUE(near(colorAt(Point(160, 240)), Color::red()));
        // A hidden page moves twice, once off the window and once back on. A page that was not
        // hidden must not have moved at all.
        EXPECT_EQ(watcher->moves, c.hides ? 2 : 0);
        takeLog();
    }

    // The window turned while the page waited: the page fills it again.
    auto base = std::make_shared<LoggingController>("A", Color::red(), log);
    window->setRootViewController(base);
    auto modal = std::make_shared<LoggingController>("M", Color::blue(), log);
    base->presentViewController(modal, false);
    ASSERT_EQ(base->view()->window(), nullptr);
    // Width and height are swapped, so a page that came back with its old frame would fail the
    // comparison below.
    Rect turned(0, 0, window->bounds().height(), window->bounds().width());
    window->setFrame(turned);
    base->dismissViewControllerAnimated(false);
    EXPECT_EQ(base->view()->frame(), turned);
}

TEST_F(ModalPresentation, CoverRisesFromTheBottomAndFadeBlends)
{
    auto base = std::make_shared<LoggingController>("A", Color::red(), log);
    auto modal = std::make_shared<LoggingController>("M", Color::blue(), log);
    window->setRootViewController(base);
    base->presentViewController(modal, true);
    step(0.15, 3);
    // The layer's position is its centre, so taking off half the height gives the top edge in
    // mid-animation. In a window 480 high, a centre at 480 means a top edge at 240, halfway up.
    double y = modal->view()->layer().presentationPosition().y - modal->view()->bounds().height() / 2;
    EXPECT_GT(y, 0);
    EXPECT_LT(y, window->bounds().height());
    step(0.3);
    EXPECT_TRUE(near(colorAt(Point(160, 240)), Color::blue()));
    base->dismissViewControllerAnimated(false);
    EXPECT_TRUE(near(colorAt(Point(160, 240)), Color::red()));

    modal->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    bool done = false;
    base->presentViewController(modal, true, [&] { done = true; });
    step(0.15, 3);
    Color mid = colorAt(Point(160, 240));
    // Red comes from the page and blue from the modal, so finding both in one pixel shows that the
    // two are blended partway through the fade.
    EXPECT_GT(mid.r, 0.1);
    EXPECT_GT(mid.b, 0.1);
    step(0.3);
    EXPECT_TRUE(done);
    EXPECT_TRUE(near(colorAt(Point(160, 240)), Color::blue()));
}

namespace {

// The names given to outlet and action must match those in the layout file. They are registered in
// the constructor because the view is built later, on first use, and the connections have to be
// known by then.
class SettingsScreen : public ViewController {
public:
    SettingsScreen()
        : ViewController("SettingsScreen")
    {
        outlet("header", &header);
        outlet("picture", &picture);
        outlet("sidebar", &sidebar);
        action("done:", [this] { ++doneCount; });
    }

    // The raw pointers do not keep their views alive, while the shared pointer for the sidebar
    // does. Each stays null when the layout has no view for its outlet, as with the sidebar on the
    // phone.
    View* header { nullptr };
    ImageView* picture { nullptr };
    std::shared_ptr<View> sidebar;
    int doneCount { 0 };
};

} // namespace

TEST(LayoutFiles, PadVariantBuildsItsOwnTreeAndConnectsOutletsAndActions)
{
    // The amended hooks point the loader at the test's layouts for as long as this scope object
    // lives, which covers both devices.
    AppContext::Scope layouts(AppContext::amended<LayoutLoader::Hooks>(
        [](LayoutLoader::Hooks& hooks) { hooks.layoutsFolder = ZX_TESTDATA_DIR "/layouts"; }));
    struct Case {
        const char* device;
        Color header;
        double headerHeight;
        bool hasSidebar;
    };
    for (const Case& c :
        { Case { "phone-4.7", Color::red(), 60, false }, Case { "pad-9.7", Color::green(), 90, true } }) {
        SCOPED_TRACE(c.device);
        ScopedManualClock clock;
        ScopedDeviceProfile profile(*DeviceProfile::named(c.device));
        // The profile is switched first and the screen refreshed after it, so the window created
        // next gets the bounds of the device under test.
        Screen::mainScreen().refresh();
        auto window = Window::create(Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        auto screen = std::make_shared<SettingsScreen>();
        window->setRootViewController(screen);

        ASSERT_NE(screen->header, nullptr);
        ASSERT_NE(screen->picture, nullptr);
        EXPECT_EQ(screen->header->tag(), 7);
        // Finding the view by its tag and through the outlet must give the same object, not merely
        // two views that look alike.
        EXPECT_EQ(screen->view()->viewWithTag(8), screen->picture);
        EXPECT_EQ(screen->sidebar != nullptr, c.hasSidebar);
        EXPECT_EQ(screen->header->frame().height(), c.headerHeight);
        // The root stretches to the window and the header keeps its width to the window's.
        EXPECT_EQ(screen->view()->frame(), window->bounds());
        EXPECT_EQ(screen->header->frame().width(), window->bounds().width());

        OffscreenHost host;
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        // The point (10, 10) lies inside the header on both devices, whose headers are 60 and 90
        // high, so its colour tells which variant was built.
        EXPECT_TRUE(near(image->pixel(int(10 * s), int(10 * s)), c.header));

        Rect picture = screen->picture->frame();
        host.tap(Point(picture.midX(), picture.midY()));
        host.advance(0.5);
        EXPECT_EQ(screen->doneCount, 1);
        RunLoop::main().reset();
    }
    // The loop's scoped profile is gone by now, so this refresh stops the screen from keeping the
    // pad's measurements for later tests.
    Screen::mainScreen().refresh();
}

TEST(LayoutFiles, MistakesAreReportedAndTheRestIsBuilt)
{
    LayoutConnections connections;
    ImageView* picture = nullptr;
    connections.outlet("picture", &picture);
    // Each subview carries at least one mistake: an unknown class, an outlet of the wrong type, an
    // action nobody declared along with an unknown property, and a malformed frame along with an
    // unknown autoresizing flag.
    auto result = LayoutLoader::loadFromText(R"({ "view": { "frame": [0, 0, 100, 100], "subviews": [
        { "class": "NoSuchView", "frame": [0, 0, 10, 10], "tag": 1 },
        { "class": "View", "outlet": "picture", "tag": 2 },
        { "class": "View", "action": "missing:", "properties": { "alpha": 0.5, "sparkle": true } },
        { "class": "View", "frame": "wide", "autoresizing": ["flexibleWidth", "bendy"] } ] } })",
        &connections);
    ASSERT_NE(result.root, nullptr);
    // A mistake does not cost the view: all four are built, even the one of unknown class, which
    // keeps its tag. Valid neighbours of a bad value still apply, such as the alpha of 0.5 and
    // flexibleWidth.
    EXPECT_EQ(result.root->subviews().size(), 4u);
    EXPECT_NE(result.root->viewWithTag(1), nullptr);
    // The slot is for an ImageView but the file names a plain View, so it is left null rather than
    // pointed at the wrong type.
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(result.root->subviews()[2]->alpha(), 0.5);
    EXPECT_EQ(result.root->subviews()[3]->autoresizingMask(), unsigned(AutoresizingFlexibleWidth));
    // Looks for the word anywhere in any problem, so the wording and order of the reports can
    // change without breaking the test.
    auto mentions = [&](const std::string& word) {
        return std::any_of(result.problems.begin(), result.problems.end(),
            [&](const std::string& p) { return p.find(word) != std::string::npos; });
    };
    for (const char* word : { "NoSuchView", "picture", "missing:", "sparkle", "frame", "bendy" })
        EXPECT_TRUE(mentions(word)) << word;

    EXPECT_EQ(LayoutLoader::loadFromText("{ not json").root, nullptr);
    EXPECT_EQ(LayoutLoader::pathForLayout("../secrets"), "");
}

TEST_F(NavigationStack, BarShowsItemsCustomViewsAndTheToolbarOfTheTopScreen)
{
    auto a = std::make_shared<LoggingController>("Places", Color::white(), log);
    auto b = std::make_shared<LoggingController>("Details", Color::white(), log);
    int added = 0, edited = 0, refreshed = 0, trashed = 0;
    auto add = BarButtonItem::withSystemItem(BarButtonSystemItem::Add, [&](BarButtonItem&) { ++added; });
    auto badge = View::create(Rect(0, 0, 30, 30));
    badge->setBackgroundColor(Color::red());
    auto custom = BarButtonItem::withCustomView(badge);
    auto gap = BarButtonItem::withSystemItem(BarButtonSystemItem::FixedSpace);
    gap->setWidth(20);
    a->navigationItem().setRightBarButtonItems({ add, gap, custom });
    a->navigationItem().setLeftBarButtonItem(
        BarButtonItem::withTitle("Edit", BarButtonItemStyle::Plain, [&](BarButtonItem&) { ++edited; }));
    auto refresh = BarButtonItem::withSystemItem(BarButtonSystemItem::Refresh, [&](BarButtonItem&) { ++refreshed; });
    auto done = BarButtonItem::withTitle("Done", BarButtonItemStyle::Done);
    a->setToolbarItems({ refresh, BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace), done });
    auto nav = std::make_shared<NavigationController>(a);
    nav->setToolbarHidden(false);
    window->setRootViewController(nav);
    host.renderFrame();
    NavigationBar* bar = nav->navigationBar();
    Toolbar* toolbar = nav->toolbar();

    // Right items run from the right edge leftwards, the fixed space between them; the custom view shows as it is.
    Rect addFrame = bar->frameForItem(*add);
    Rect badgeFrame = bar->frameForItem(*custom);
    EXPECT_NEAR(addFrame.maxX(), bar->bounds().width() - 8, 1);
    // The fixed space is 20 wide, so the badge must end at least that far to the left of the add
    // button; further spacing between items may widen the gap.
    EXPECT_GE(addFrame.minX() - badgeFrame.maxX(), 20);
    EXPECT_TRUE(near(colorAt(bar->convertPointToView(badgeFrame.center(), nullptr)), Color::red()));
    EXPECT_EQ(bar->backButtonTitle(), "");
    host.tap(bar->convertPointToView(addFrame.center(), nullptr));
    host.tap(bar->convertPointToView(bar->frameForItem(*a->navigationItem().leftBarButtonItem()).center(), nullptr));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(edited, 1);

    // The toolbar along the bottom shows the top screen's items: spaces share what is left over.
    ASSERT_FALSE(toolbar->isHidden());
    EXPECT_EQ(toolbar->frame().maxY(), nav->view()->bounds().height());
    // The flexible space takes up the spare width, which pushes the last item to within the
    // 8-point margin of the right edge.
    EXPECT_NEAR(toolbar->frameForItem(*done).maxX(), toolbar->bounds().width() - 8, 1);
    host.tap(toolbar->convertPointToView(toolbar->frameForItem(*refresh).center(), nullptr));
    EXPECT_EQ(refreshed, 1);

    // A pushed screen brings its own items and a back button; popping brings the first ones back.
    auto trash = BarButtonItem::withSystemItem(BarButtonSystemItem::Trash, [&](BarButtonItem&) { ++trashed; });
    b->setToolbarItems({ trash });
    nav->pushViewController(b, false);
    EXPECT_EQ(bar->backButtonTitle(), "Places");
    EXPECT_EQ(toolbar->items().size(), 1u);
    host.renderFrame();
    host.tap(toolbar->convertPointToView(toolbar->frameForItem(*trash).center(), nullptr));
    EXPECT_EQ(trashed, 1);
    // The badge belongs to the first screen's items, so it leaves the bar while the second screen
    // is on top, and returns after the pop.
    EXPECT_EQ(badge->superview(), nullptr);
    nav->popViewControllerAnimated(false);
    // The flexible space counts as an item, which makes three with refresh and done.
    EXPECT_EQ(toolbar->items().size(), 3u);
    EXPECT_EQ(badge->superview(), bar);

    // A screen pushed with hidesBottomBarWhenPushed has the whole height.
    auto c = std::make_shared<LoggingController>("Full", Color::white(), log);
    c->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(c, false);
    EXPECT_TRUE(toolbar->isHidden());
    EXPECT_EQ(c->view()->frame().maxY(), nav->view()->bounds().height());
}

namespace {

// Writes the rotation and size callbacks it hears into a log.
class TurningController : public ViewController {
public:
    explicit TurningController(std::vector<std::string>& log, std::string name = "R")
        : m_log(log)
        , m_name(std::move(name))
    { }
    void willRotateToInterfaceOrientation(DeviceProfile::Orientation o, double) override
    {
        note("willRotate " + std::to_string(int(o)));
    }
    void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) override
    {
        note("willTransition " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        // The width is read when the block runs, not when it is registered, so "alongside 667"
        // shows that the new size was already in place by then.
        coordinator.animateAlongsideTransition([this] { note("alongside " + width()); }, [this] { note("completed"); });
    }
    void willAnimateRotationToInterfaceOrientation(DeviceProfile::Orientation o, double) override
    {
        note("willAnimate " + std::to_string(int(o)) + " " + width());
    }
    void didRotateFromInterfaceOrientation(DeviceProfile::Orientation from) override
    {
        note("didRotate from " + std::to_string(int(from)));
    }
    unsigned supportedInterfaceOrientations() override
    {
        return portraitOnly ? InterfaceOrientationMaskPortrait : InterfaceOrientationMaskAll;
    }
    bool portraitOnly { false };

private:
    std::string width() { return std::to_string(int(view()->bounds().width())); }
    void note(const std::string& what) { m_log.push_back(m_name + "." + what); }
    std::vector<std::string>& m_log;
    std::string m_name;
};

} // namespace

TEST(WindowRotation, TurningTheDeviceOrResizingTheWindowRunsTheRotationCallbacks)
{
    ScopedManualClock clock;
    ScopedDeviceProfile profile(*DeviceProfile::named("phone-4.7"));
    Screen::mainScreen().refresh();
    std::vector<std::string> log;
    auto window = Window::create(Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto root = std::make_shared<TurningController>(log);
    auto modal = std::make_shared<TurningController>(log, "M");
    window->setRootViewController(root);
    root->presentViewController(modal, false);
    EXPECT_TRUE(Window::interfaceCanRotateTo(DeviceProfile::Orientation::LandscapeHomeLeft));

    Screen::mainScreen().setOrientation(DeviceProfile::Orientation::LandscapeHomeLeft);
    // The presented screen's turn is nested inside its presenter's: R goes as far as its alongside
    // block, M runs from start to finish, and then R gets its closing calls. On each, the view
    // already has its new width of 667 at willAnimate, up from 375 in portrait.
    EXPECT_EQ(log,
        (std::vector<std::string> { "R.willRotate 4", "R.willTransition 667x375", "R.willAnimate 4 667",
            "R.alongside 667", "M.willRotate 4", "M.willTransition 667x375", "M.willAnimate 4 667", "M.alongside 667",
            "M.didRotate from 1", "M.completed", "R.didRotate from 1", "R.completed" }));
    EXPECT_EQ(root->interfaceOrientation(), DeviceProfile::Orientation::LandscapeHomeLeft);
    EXPECT_EQ(modal->view()->frame(), Rect(0, 0, 667, 375));
    log.clear();

    // A desktop window made taller than wide turns the interface back to portrait.
    window->setFrame(Rect(0, 0, 400, 700));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "R.willRotate 1");
    EXPECT_EQ(root->view()->bounds().size, Size(400, 700));
    log.clear();
    // Setting the same frame again is no change of size, so no rotation or size callback may run.
    window->setFrame(Rect(0, 0, 400, 700));
    EXPECT_TRUE(log.empty());

    // A screen that keeps portrait says so to the host before the device turns.
    modal->portraitOnly = true;
    // The root still accepts every orientation, so the refusal comes from the screen presented
    // over it.
    EXPECT_FALSE(Window::interfaceCanRotateTo(DeviceProfile::Orientation::LandscapeHomeRight));
    EXPECT_TRUE(Window::interfaceCanRotateTo(DeviceProfile::Orientation::Portrait));
    // The modal goes first, leaving the root alone for the last turn. Setting the screen's
    // orientation then brings the window from 400x700 back to the phone's own 375x667.
    root->dismissViewControllerAnimated(false);
    Screen::mainScreen().setOrientation(DeviceProfile::Orientation::Portrait);
    EXPECT_EQ(root->view()->bounds().size, Size(375, 667));
    RunLoop::main().reset();
}
