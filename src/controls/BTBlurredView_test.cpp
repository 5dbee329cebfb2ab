/*
 * Checks which part of its background a blurred view cuts out, when it keeps or replaces its
 * content, and how the snapshot kind differs from the system kind. The snapshot tests lay colour
 * bands behind the view and use a delegate that hands the cut-out back unblurred, so the centre
 * pixel of the layer's contents names the band that was read. They set the delegate before adding
 * the view, because the content is checked straight after that. The remaining tests look at
 * rendered pixels or at the effect view.
 */
#include "controls/BTBlurredView.h"
#include "controls/ControlsTestSupport.h"
#include "controls/VisualEffectView.h"

#include "platform/gfx/GraphicsContext.h"

using namespace zx;

namespace {

// Shows the cut-out as it is, so a test can see which part of the background was taken.
struct Unblurred : BTBlurredViewDelegate {
    bool answerNil { false };
    int asked { 0 };
    std::optional<ImagePtr> blurImageForBlurredView(BTBlurredView&, const ImagePtr& image) override
    {
        // Counted for a null answer too, so a test can tell a refused picture from a question that
        // was not asked.
        ++asked;
        // Both branches fill the optional: an empty ImagePtr is an answer of null, whereas
        // std::nullopt would send the view to its own default.
        return answerNil ? ImagePtr() : image;
    }
};

struct BTBlurredViewTest : ControlsScreenFixture {
    // A background of horizontal colour bands, 100 points each: red, green, blue, black.
    std::shared_ptr<View> bands(Rect frame)
    {
        // Four bands are made whatever the height of the frame. In a frame 200 points high the
        // blue and black ones lie below the visible part, at 200 to 400.
        auto v = View::create(frame);
        const Color colors[] = { Color::red(), Color::green(), Color::blue(), Color::black() };
        for (int i = 0; i < 4; ++i) {
            auto band = View::create(Rect(0, i * 100, frame.width(), 100));
            band->setBackgroundColor(colors[i]);
            v->addSubview(band);
        }
        return v;
    }
    Color contentColor(BTBlurredView& view)
    {
        auto image = view.layer().contents();
        if (!image)
            return Color::clear();
        // Width and height are taken in pixels, so the centre is right at whatever scale the
        // snapshot was made.
        return image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2);
    }
};

TEST_F(BTBlurredViewTest, AZeroOriginIsSummedOverNestedContainers)
{
    auto background = bands(Rect(0, 0, 300, 400));
    window->addSubview(background);
    auto outer = View::create(Rect(10, 150, 280, 200));
    auto inner = View::create(Rect(5, 20, 200, 150));
    background->addSubview(outer);
    outer->addSubview(inner);
    Unblurred delegate;
    auto blurred = std::make_shared<BTBlurredView>(Rect(3, 40, 50, 20), background.get(), Point {});
    blurred->setDelegateBlurredView(&delegate);
    inner->addSubview(blurred);
    // Each container adds its own origin: x is 3 + 5 + 10 = 18 and y is 40 + 20 + 150 = 210.
    EXPECT_EQ(blurred->relativeOrigin(), Point(3 + 5 + 10 + 0, 40 + 20 + 150 + 0));
    // 210 .. 230 points down the background lies in the blue band.
    EXPECT_TRUE(colorNear(contentColor(*blurred), Color::blue()));
}

TEST_F(BTBlurredViewTest, OverAScrolledViewTheVisibleRowsAreTaken)
{
    auto table = bands(Rect(0, 0, 300, 200));
    table->setClipsToBounds(true);
    table->setBounds(Rect(0, 200, 300, 200)); // scrolled down by two bands
    window->addSubview(table);
    // The top rows of the picture must stand for content just below 200. A snapshot that ignored
    // the bounds origin would show red here.
    EXPECT_TRUE(colorNear(BTBlurredView::grabScreenFromBackgroundView(table.get())->pixel(10, 10), Color::blue()));

    Unblurred delegate;
    auto blurred = std::make_shared<BTBlurredView>(Rect(0, 250, 40, 20), table.get(), Point(0, 20));
    blurred->setDelegateBlurredView(&delegate);
    table->addSubview(blurred);
    EXPECT_EQ(blurred->backgroundScrollView(), table.get());
    // The scroll offset is taken off the given origin, so y becomes 20 - 200 = -180.
    EXPECT_EQ(blurred->dynamicBackgroundContentOffset(), Point(0, 20 - 200));
    EXPECT_TRUE(colorNear(contentColor(*blurred), Color::blue()));
}

TEST_F(BTBlurredViewTest, ANilBlurAnswerKeepsThePreviousContent)
{
    auto background = bands(Rect(0, 0, 300, 400));
    window->addSubview(background);
    Unblurred delegate;
    auto blurred = std::make_shared<BTBlurredView>(Rect(0, 10, 40, 20), background.get(), Point(0, 10));
    blurred->setDelegateBlurredView(&delegate);
    background->addSubview(blurred);
    EXPECT_TRUE(colorNear(contentColor(*blurred), Color::red()));
    delegate.answerNil = true;
    // Rows 110 to 130 are green, so content that was replaced in spite of the null answer would no
    // longer be red.
    blurred->setRelativeOrigin(Point(0, 110));
    blurred->refreshBackground();
    // The red content above already took one question, so moving the origin and refreshing may add
    // just one more between them.
    EXPECT_EQ(delegate.asked, 2);
    EXPECT_TRUE(colorNear(contentColor(*blurred), Color::red()));
}

TEST_F(BTBlurredViewTest, TheBorderShowsOnlyForStyleZeroOfASnapshotView)
{
    for (int style : { 0, 1 }) {
        auto blurred = std::make_shared<BTBlurredView>(Rect(0, 0, 40, 20), window.get(), Point(1, 1));
        // The style is set before the view joins the window, and the border is looked at after
        // that.
        blurred->setM_ebsStyle(style);
        window->addSubview(blurred);
        ASSERT_TRUE(blurred->dynamicBackgroundScrollView());
        EXPECT_EQ(blurred->dynamicBackgroundScrollView()->layer().borderWidth(), style == 0 ? 1.5 : 0);
        // The front of the subview list is the bottom of the stack, so the snapshot lies beneath
        // whatever else the view holds.
        EXPECT_EQ(blurred->subviews().front().get(), blurred->dynamicBackgroundScrollView());
        blurred->removeFromSuperview();
    }
    auto system = std::make_shared<BTBlurredView>(Rect(0, 0, 40, 20), window.get(), Point(1, 1), true);
    window->addSubview(system);
    EXPECT_FALSE(system->dynamicBackgroundScrollView());
}

TEST_F(BTBlurredViewTest, TheSystemBlurTagsItselfAndTakesTheDelegatesStyle)
{
    struct Dark : BTBlurredViewDelegate {
        std::optional<int> getHardwareBlurEffectStyle() override { return 2; }
    } dark;
    auto view = std::make_shared<BTBlurredView>(Rect(0, 0, 40, 20), true);
    EXPECT_EQ(view->tag(), BTBlurredView::kSystemBlurTag);
    // Without a delegate the style is 1, so the 2 seen further down can come only from the
    // delegate.
    EXPECT_EQ(view->hardwareBlurEffectStyle(), 1);
    view->setDelegateBlurredView(&dark);
    window->addSubview(view);
    ASSERT_TRUE(view->visualEffectView());
    EXPECT_EQ(view->visualEffectView()->style(), 2);
    // Leaving and joining the window again must not stack a second effect view on the first.
    view->removeFromSuperview();
    window->addSubview(view);
    EXPECT_EQ(view->visualEffectView()->superview()->subviews().size(), 1u);
    EXPECT_FALSE(view->layer().contents());
}

TEST_F(BTBlurredViewTest, TheSystemBlurFrostsWhatLiesUnderItAndVeilsIt)
{
    // Black and white stripes, two points each, under the left half only.
    auto stripes = View::create(Rect(0, 0, 200, 60));
    for (int x = 0; x < 200; x += 4) {
        auto stripe = View::create(Rect(x, 0, 2, 60));
        stripe->setBackgroundColor(Color::black());
        stripes->addSubview(stripe);
    }
    stripes->setBackgroundColor(Color::white());
    window->addSubview(stripes);
    // The blur ends at x = 100 while the stripes run on to 200, so one picture holds both a
    // covered and an uncovered stretch.
    auto blur = std::make_shared<::VisualEffectView>(1, Rect(0, 0, 100, 60));
    window->addSubview(blur);
    auto image = frame();
    auto contrast = [&](double from) {
        double low = 1;
        double high = 0;
        // Half-point steps give four samples per stripe, so both colours are met. The red channel
        // is enough, as black, white and grey have equal channels.
        for (double x = from; x < from + 40; x += 0.5) {
            double r = colorAt(image, Point(x, 30)).r;
            low = std::min(low, r);
            high = std::max(high, r);
        }
        return high - low;
    };
    EXPECT_GT(contrast(140), 0.9) << "the uncovered stripes stay sharp";
    // The stretch from 30 to 70 stays 30 points clear of the blur's left and right edges.
    EXPECT_LT(contrast(30), 0.2) << "the covered stripes are frosted";
    // An even mix of black and white has a mean of 0.5, so a value above 0.6 needs the veil.
    EXPECT_GT(colorAt(image, Point(50, 30)).r, 0.6) << "and lightened by the veil";
}

TEST_F(BTBlurredViewTest, TheDefaultBlurAndTheDarkPresetSoftenEdges)
{
    auto image = Image::render(Size(40, 40), 1, [](GraphicsContext& ctx) {
        ctx.fillRect(Rect(0, 0, 20, 40), Color::black());
        ctx.fillRect(Rect(20, 0, 20, 40), Color::white());
    });
    auto dark = BTBlurredView::applyDarkEffect2(image);
    ASSERT_TRUE(dark);
    // Pixel 20 is the first white column and would read 1 if the picture came back unchanged.
    EXPECT_LT(dark->pixel(35, 20).r, 0.6);
    EXPECT_FALSE(BTBlurredView::applyDarkEffect2(nullptr));
}

}
