/*
 * Runs a cover-flow carousel in an offscreen window and checks it by item geometry, delegate
 * counts and pixels of rendered frames. One object serves as data source and delegate and records
 * what it hears. Time comes from a manual clock, so animations advance only when a test steps it.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/views/ViewTestSupport.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zx;

namespace {

// One colour for each of the seven items, so a pixel tells which item is seen there. The count has
// to match numberOfItemsInCarousel, as the item index is used directly.
const Color kColors[] = { Color::red(), Color::green(), Color::blue(), Color::yellow(), Color::cyan(), Color::magenta(),
    Color::orange() };

using viewtest::near;

struct Themes : CarouselDataSource, CarouselDelegate {
    double spacingFactor { 1 };
    int made { 0 };
    int scrolls { 0 };
    int changes { 0 };
    std::vector<int> selected;

    int numberOfItemsInCarousel(Carousel&) override { return 7; }
    std::shared_ptr<View> carouselViewForItemAtIndex(Carousel& c, int index, std::shared_ptr<View> reuse) override
    {
        if (!reuse) {
            // Counts only views created from nothing, which lets a test prove that a reload hands
            // the old ones back.
            ++made;
            double h = c.bounds().height();
            reuse = View::create(Rect(0, 0, h * 0.48, h));
        }
        reuse->setBackgroundColor(kColors[index]);
        return reuse;
    }
    // At a height of 200 the items are spaced by a width of about 133.3, while the views
    // themselves are 96 wide.
    double carouselItemWidth(Carousel& c) override { return c.bounds().height() * 2 / 3; }
    double carouselValueForOption(Carousel&, CarouselOption option, double value) override
    {
        return option == CarouselOption::Spacing ? value * spacingFactor : value;
    }
    void carouselDidScroll(Carousel&) override { ++scrolls; }
    void carouselCurrentItemIndexDidChange(Carousel&) override { ++changes; }
    void carouselDidSelectItemAtIndex(Carousel&, int index) override { selected.push_back(index); }
};

struct CarouselFixture : ::testing::Test {
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;
    Themes themes;
    std::shared_ptr<Carousel> carousel = Carousel::create(Rect(0, 100, Screen::mainScreen().bounds().width(), 200));

    CarouselFixture()
    {
        window->setBackgroundColor(Color::white());
        window->addSubview(carousel);
        window->makeKeyAndVisible();
        carousel->setType(CarouselType::CoverFlow);
        // The delegate goes first, so setting the data source triggers the one and only load.
        carousel->setDelegate(&themes);
        carousel->setDataSource(&themes);
    }
    ~CarouselFixture() override { RunLoop::main().reset(); }

    Color colorAt(Point p)
    {
        auto image = host.renderFrame();
        // Points become device pixels through the screen scale.
        double s = Screen::mainScreen().scale();
        return image->pixel(int(p.x * s), int(p.y * s));
    }
    void step(double seconds)
    {
        // Renders after each tenth of the time, so that an animation passes through frames in
        // between rather than jumping to its end.
        for (int i = 0; i < 10; ++i) {
            clock.advance(seconds / 10);
            host.renderFrame();
        }
    }
};

} // namespace

using CoverFlow = CarouselFixture;

TEST_F(CoverFlow, CurrentItemFacesTheViewerInTheMiddleWithTurnedNeighbours)
{
    EXPECT_EQ(carousel->numberOfItems(), 7);
    EXPECT_EQ(themes.made, 7);
    EXPECT_EQ(carousel->currentItemIndex(), 0);

    carousel->setCurrentItemIndex(3);
    EXPECT_EQ(carousel->currentItemIndex(), 3);
    // Going from 0 to 3 is one move, however many items it passes: one scroll and one index
    // change.
    EXPECT_EQ(themes.scrolls, 1);
    EXPECT_EQ(themes.changes, 1);
    carousel->setCurrentItemIndex(3);
    // The offset is already 3, so moveTo returns before telling the delegate.
    EXPECT_EQ(themes.scrolls, 1);

    Point middle(carousel->frame().midX(), carousel->frame().midY());
    EXPECT_TRUE(near(colorAt(middle), kColors[3]));
    View* current = carousel->currentItemView();
    View* next = carousel->itemViewAtIndex(4);
    EXPECT_EQ(current->transform(), AffineTransform::identity());
    EXPECT_LT(next->frame().width(), current->frame().width());
    EXPECT_GT(next->center().x, current->center().x);
    EXPECT_LT(carousel->itemViewAtIndex(2)->center().x, current->center().x);
    // The neighbour peeks out at the right, the next one beyond it.
    EXPECT_TRUE(near(colorAt(Point(next->frame().maxX() - 2, middle.y)), kColors[4]));

    // A narrower spacing from the delegate draws the neighbours closer.
    double gap = next->center().x - current->center().x;
    // The spacing falls from 0.25 to 0.175, which brings the neighbour from 0.7 to 0.625 of the
    // item width: about 83 points from the middle instead of 93.
    themes.spacingFactor = 0.7;
    carousel->reloadData();
    EXPECT_EQ(themes.made, 7);
    EXPECT_LT(carousel->itemViewAtIndex(4)->center().x - carousel->currentItemView()->center().x, gap);
}

TEST_F(CoverFlow, DraggingMovesItemByItemAndATapSelects)
{
    Point middle(carousel->frame().midX(), carousel->frame().midY());
    // One item takes about 93 points of drag, so 150 points to the left are enough to leave item
    // 0. The exact item is left open, and the step afterwards outlasts the settling animation.
    host.drag(middle, Point(middle.x - 150, middle.y), 10, 0.3);
    step(Carousel::kScrollDuration + 0.1);
    int after = carousel->currentItemIndex();
    EXPECT_GT(after, 0);
    EXPECT_EQ(carousel->scrollOffset(), std::round(carousel->scrollOffset()));
    EXPECT_TRUE(near(colorAt(middle), kColors[after]));

    host.tap(middle);
    step(0.1);
    // The tapped item is already in the middle, so the tap selects it once without scrolling.
    EXPECT_EQ(themes.selected, (std::vector<int> { after }));
    // Never past the ends without wrapping.
    carousel->scrollToItemAtIndex(40, false);
    // Themes passes the default of 0 for Wrap through, so 40 is limited to the last index.
    EXPECT_EQ(carousel->currentItemIndex(), 6);
}
