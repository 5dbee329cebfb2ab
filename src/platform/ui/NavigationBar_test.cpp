/*
 * Pushes a second screen in an offscreen window and checks how the navigation bar arranges itself
 * in both reading directions. Each case gives the direction, the two titles and whether there is a
 * right item. The test compares the frames that the bar reports with one another and with the
 * tinted pixels of a rendered frame, then taps the back button. The direction is replaced through
 * a layout hook before the window is built and restored in TearDown.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/ViewTestSupport.h"

#include "platform/base/Clock.h"
#include "platform/gfx/TextLayout.h"
#include "platform/runtime/RunLoop.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace zx;

namespace {

struct BarCase {
    const char* what;
    bool rightToLeft;
    const char* backTitle;
    const char* title;
    bool withItem;
    // When true the title must not be cut, though it may still shrink; when false it must have
    // been shrunk or cut.
    bool fitsWhole;
};

// Rows of tinted pixels in the bar's back button column range: the leftmost
// and rightmost x (in points) where the back button's tint shows.
std::pair<double, double> tintedSpan(const Image& image, const Rect& barInWindow, Color tint)
{
    double s = Screen::mainScreen().scale();
    // These starting values survive when no tinted pixel is found, and the later checks for the
    // chevron's place then fail, as neither lies near the bar's ends.
    double first = 1e9, last = -1;
    int y = int(barInWindow.midY() * s);
    for (int x = int(barInWindow.minX() * s); x < int(barInWindow.maxX() * s); ++x) {
        // Thirteen pixel rows around the middle are searched, because a thin slanted chevron need
        // not touch the middle row in its outermost column.
        for (int dy = -6; dy <= 6; ++dy) {
            if (near(image.pixel(x, y + dy), tint, 0.25)) {
                first = std::min(first, x / s);
                last = std::max(last, x / s);
            }
        }
    }
    return { first, last };
}

class NavigationBarDirection : public ::testing::TestWithParam<BarCase> {
protected:
    // Also runs when a failed ASSERT leaves the test early, so the next case does not inherit this
    // one's direction.
    void TearDown() override
    {
        layoutDirection.reset();
        RunLoop::main().reset();
    }
    ScopedManualClock clock;
    std::optional<AppContext::Scope> layoutDirection;
};

TEST_P(NavigationBarDirection, BackButtonLeadsAndTheTitleKeepsClearOfItOnBothSides)
{
    const BarCase& c = GetParam();
    layoutDirection.emplace(AppContext::amended<LayoutLoader::Hooks>([&](LayoutLoader::Hooks& hooks) {
        hooks.direction = [&] {
            return c.rightToLeft ? LayoutLoader::Direction::RightToLeft : LayoutLoader::Direction::LeftToRight;
        };
    }));
    auto window = Window::create(Rect(0, 0, 320, 200));
    window->makeKeyAndVisible();
    OffscreenHost host;
    auto below = std::make_shared<ViewController>();
    below->setTitle(c.backTitle);
    auto top = std::make_shared<ViewController>();
    top->setTitle(c.title);
    std::shared_ptr<BarButtonItem> ok;
    if (c.withItem) {
        ok = BarButtonItem::withTitle("OK", BarButtonItemStyle::Done);
        top->navigationItem().setRightBarButtonItem(ok);
    }
    auto nav = std::make_shared<NavigationController>(below);
    window->setRootViewController(nav);
    // The root screen is rendered alone first, so the push changes a bar that has already been
    // laid out.
    host.renderFrame();
    int backs = 0;
    nav->pushViewController(top, false);
    host.renderFrame();
    // The picture comes from a further frame, after the layout that followed the push has moved
    // the edges the title depends on.
    auto image = host.renderFrame();
    if (const char* folder = std::getenv("ZX_SCREENSHOT_DIR"))
        host.writePNG(std::string(folder) + "/navigation-bar-" + c.title + ".png");
    NavigationBar* bar = nav->navigationBar();
    double width = bar->bounds().width();
    SCOPED_TRACE(c.what);

    // The back button stands at the leading edge, its tint (chevron and text) within it.
    EXPECT_EQ(bar->isRightToLeft(), c.rightToLeft);
    Rect back = bar->backButtonRect();
    ASSERT_FALSE(back.isEmpty());
    if (c.rightToLeft)
        EXPECT_DOUBLE_EQ(back.maxX(), width);
    else
        EXPECT_DOUBLE_EQ(back.minX(), 0);
    Rect barInWindow = bar->convertRectToView(bar->bounds(), nullptr);
    // The search is limited to the back button's columns, because the item at the other end may
    // carry the same tint.
    auto [first, last] = tintedSpan(
        *image, Rect(back.minX(), barInWindow.minY(), back.width(), barInWindow.height()), Color(0, 122.0 / 255, 1, 1));
    EXPECT_GE(first, back.minX());
    EXPECT_LE(last, back.maxX());
    // The chevron sits at the outer edge, a margin in.
    if (c.rightToLeft)
        EXPECT_NEAR(last, back.maxX() - 8, 3);
    else
        EXPECT_NEAR(first, back.minX() + 8, 3);

    // The item stands at the trailing end.
    Rect item;
    if (ok) {
        item = bar->frameForItem(*ok);
        if (c.rightToLeft)
            EXPECT_NEAR(item.minX(), 8, 1);
        else
            EXPECT_NEAR(item.maxX(), width - 8, 1);
    }

    // The title stands clear of both, centred when it fits there.
    auto placement = bar->titlePlacement();
    ASSERT_FALSE(placement.frame.isEmpty());
    // The 8 is the bar's side margin and the 0.5 allows for rounding. Without an item the limit on
    // that side is the end of the bar.
    EXPECT_GE(placement.frame.minX(), (c.rightToLeft ? (ok ? item.maxX() : 0) : back.maxX()) + 8 - 0.5);
    EXPECT_LE(placement.frame.maxX(), (c.rightToLeft ? back.minX() : (ok ? item.minX() : width)) - 8 + 0.5);
    EXPECT_FALSE(placement.truncated && c.fitsWhole);
    double leftEdge = (c.rightToLeft ? (ok ? item.maxX() : 0) : back.maxX()) + 8;
    double rightEdge = (c.rightToLeft ? back.minX() : (ok ? item.minX() : width)) - 8;
    double titleWidth = TextLayout::measure(c.title, bar->titleFont()).width;
    // A title can be centred only if half of it fits on the narrower side. With room from 90 to
    // 270 in a bar of 320, the sides measure 70 and 110, so titles up to 140 are centred; from
    // there up to 180 they keep their size but stand off centre.
    if (titleWidth <= 2 * std::min(width / 2 - leftEdge, rightEdge - width / 2)) {
        EXPECT_NEAR(placement.frame.midX(), width / 2, 1);
    } else if (titleWidth <= rightEdge - leftEdge) {
        EXPECT_EQ(placement.fontSize, bar->titleFont().pointSize());
    }
    if (!c.fitsWhole) {
        EXPECT_TRUE(placement.truncated || placement.fontSize < bar->titleFont().pointSize());
    }

    // Tapping the button where it stands goes back.
    bar->setBackHandler([&] { ++backs; });
    host.tap(bar->convertPointToView(back.center(), nullptr));
    EXPECT_EQ(backs, 1);
}

// The titles range from ones that can be centred to one that cannot fit at full size, and the last
// case leaves the trailing end empty.
INSTANTIATE_TEST_SUITE_P(Bars, NavigationBarDirection,
    ::testing::Values(BarCase { "left to right", false, "Options", "Units", true, true },
        BarCase { "right to left", true, "الخيارات", "متقدم", true, true },
        BarCase { "right to left, a title longer than half the room", true, "الخيارات", "واجهة المستخدم المتقدمة", true,
            true },
        BarCase {
            "left to right, a title longer than half the room", false, "Options", "Forecast settings", true, true },
        BarCase { "right to left, a title too long for the bar", true, "الخيارات",
            "إعدادات الإشعارات الخاصة بالطقس والتنبيهات الكثيرة", true, false },
        BarCase { "left to right, no item", false, "Options", "A rather long title here", false, true }));

} // namespace
