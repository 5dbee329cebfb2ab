/*
 * Draws labels and pages into frames and samples pixels to see which colours landed where. The
 * label tests put one outlined label on the fixture's window with show() and then scan its
 * rectangle with count(), using different colours for text, outline, highlight and shadow so that
 * a pixel tells which pass drew it. The curl tests lay a red page over a green one and move time
 * with step(), comparing pixels, layer timing and the order of delegate events.
 */
#include "controls/ControlsTestSupport.h"
#include "controls/OutlineLabel.h"
#include "controls/PartialCurl.h"
#include "controls/VerticallyAlignedLabel.h"
#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include <string>
#include <vector>

using namespace zx;

namespace {

struct OutlineLabelTest : ControlsScreenFixture {
    std::shared_ptr<OutlineLabel> label;

    // The frame set here is the area that count() scans, x 10 to 310 and y 100 to 220 in points,
    // so the two must change together. The shadow is cleared so that text and outline alone colour
    // the pixels.
    void show(const Color& textColor, std::optional<Color> outline, float size)
    {
        label = OutlineLabel::create(Rect(10, 100, 300, 120));
        label->setText("HI");
        label->setFont(Font("DejaVu Sans Bold", 96));
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor(textColor);
        label->setOutlineColor(outline);
        label->setOutlineSize(size);
        label->setShadowColor(std::nullopt);
        label->setShadowOffset(Size(0, 0));
        window->addSubview(label);
    }
    // How many pixels of the label are near a colour.
    int count(const ImagePtr& image, const Color& color, double tolerance = 0.25)
    {
        // Every second pixel in both directions is sampled, so the result is about a quarter of
        // the matching pixels. At a scale of 2, y runs from 200 to 440 and x from 20 to 620, which
        // gives 120 rows of 300 samples.
        int n = 0;
        double s = Screen::mainScreen().scale();
        for (int y = int(100 * s); y < int(220 * s); y += 2)
            for (int x = int(10 * s); x < int(310 * s); x += 2)
                n += colorNear(image->pixel(x, y), color, tolerance) ? 1 : 0;
        return n;
    }
};

TEST_F(OutlineLabelTest, WithoutAColourTheOutlineIsTranslucentBlack)
{
    show(Color::white(), std::nullopt, 8);
    EXPECT_EQ(label->outlineSize(), 8.0f);
    auto image = frame();
    // Black at 0.4 over white gives a grey of 0.6 around the white letters.
    EXPECT_GT(count(image, Color(0.6, 0.6, 0.6, 1), 0.08), 100);
    // An opaque outline would be caught here, while the expected grey of 0.6 is too far from black
    // for a tolerance of 0.2.
    EXPECT_EQ(count(image, Color::black(), 0.2), 0);
    EXPECT_EQ(OutlineLabel().outlineSize(), 1.0f);
}

TEST_F(OutlineLabelTest, AHighlightedLabelIsOutlinedUnhighlightedAndStaysHighlighted)
{
    // Three different colours tell the passes apart: red is the outline, green the highlighted
    // fill, and blue would mean that the highlight was lost while drawing.
    show(Color::blue(), Color::red(), 8);
    label->setHighlightedTextColor(Color::green());
    label->setHighlighted(true);
    auto image = frame();
    EXPECT_TRUE(label->isHighlighted());
    EXPECT_GT(count(image, Color::red()), 100);
    EXPECT_GT(count(image, Color::green()), 100);
    EXPECT_EQ(count(image, Color::blue()), 0);
    EXPECT_EQ(label->textColor(), Color::blue());
}

TEST_F(OutlineLabelTest, SizeZeroStillStrokesAtTheContextsWidthAndOnlyTheOutlineCarriesTheShadow)
{
    // At size 0 drawOutlined sets no line width, so the stroke takes the width the context already
    // has. The line is thin, hence the low threshold of 10 samples below.
    show(Color::white(), Color::red(), 0);
    auto image = frame();
    EXPECT_GT(count(image, Color::red()), 10);

    // The second label starts at y 300, clear of the first one, which ends at 220. Its text and
    // outline are both white, so blue in its area can come from the shadow alone.
    auto shadowed = OutlineLabel::create(Rect(10, 300, 300, 120));
    shadowed->setText("HI");
    shadowed->setFont(Font("DejaVu Sans Bold", 96));
    shadowed->setTextColor(Color::white());
    shadowed->setOutlineColor(Color::white());
    shadowed->setShadowColor(Color::blue());
    shadowed->setShadowOffset(Size(12, 12));
    window->addSubview(shadowed);
    image = frame();
    // The fill pass replaces the offset with zero just while it draws; the label's own value has
    // to survive that.
    EXPECT_EQ(shadowed->shadowOffset(), Size(12, 12));
    int blue = 0;
    double s = Screen::mainScreen().scale();
    for (int y = int(300 * s); y < int(420 * s); y += 2)
        for (int x = int(10 * s); x < int(310 * s); x += 2)
            blue += colorNear(image->pixel(x, y), Color::blue(), 0.3) ? 1 : 0;
    EXPECT_GT(blue, 50);
}

TEST_F(OutlineLabelTest, WidgetsDrawALabelWithoutOutlineOrShadowPlainly)
{
    // The widget type is shared by the whole process, so the destructor puts the application type
    // back at the end of each round, also when a round is left early.
    struct WidgetBuild {
        explicit WidgetBuild(int type) { cfgService::setWidgetType(type); }
        ~WidgetBuild() { cfgService::setWidgetType(ewtApplication); }
    };
    // With size 0 and no shadow, type 0 still makes both passes and shows red, while type 2 takes
    // the plain path and shows none.
    for (int type : { 0, 2 }) {
        SCOPED_TRACE(type);
        WidgetBuild build(type);
        show(Color::white(), Color::red(), 0);
        int red = count(frame(), Color::red());
        if (type == 0)
            EXPECT_GT(red, 10);
        else
            EXPECT_EQ(red, 0);
        // With an outline size the widgets outline too.
        label->setOutlineSize(6);
        // setOutlineSize() just stores the number, so the label has to be told to draw again.
        label->setNeedsDisplay();
        EXPECT_GT(count(frame(), Color::red()), 100);
        // The next round puts a new label in the same place; the red of this one would be counted
        // with it if it stayed.
        label->removeFromSuperview();
    }
}

TEST_F(OutlineLabelTest, DrawingTheTwoPassesLeavesNothingToRedraw)
{
    // The vertically aligned label shares the two passes, so it is held to the same rule.
    // Highlight and shadow are set below to give the passes values to override.
    auto vertical = std::make_shared<VerticallyAlignedLabel>(Rect(10, 300, 300, 60));
    vertical->setText("LO");
    vertical->setOutlineSize(4);
    vertical->setOutlineColor(Color::red());
    show(Color::blue(), Color::red(), 8);
    label->setHighlightedTextColor(Color::green());
    label->setHighlighted(true);
    label->setShadowColor(Color::black());
    label->setShadowOffset(Size(2, 2));
    window->addSubview(vertical);
    frame();
    for (Label* drawn : { static_cast<Label*>(label.get()), static_cast<Label*>(vertical.get()) })
        EXPECT_FALSE(drawn->layer().needsDisplay()) << drawn->text();
    // Had a pass gone through the ordinary setters, each drawing would ask for the next one and
    // the screen would not come to rest.
    EXPECT_FALSE(host.compositor().needsRedraw());
    EXPECT_EQ(label->textColor(), Color::blue());
    EXPECT_EQ(label->shadowOffset(), Size(2, 2));
}

// ---- Partial page curl ------------------------------------------------------------------

struct CurlListener : UIViewPartialCurlDelegate {
    // Calls are kept in order with their kind in front, so one comparison checks order, number and
    // animation name together.
    std::vector<std::string> events;
    void partialCurlAnimationWillStart(View*, const std::string& animation) override
    {
        events.push_back("will " + animation);
    }
    void partialCurlAnimationDidFinish(View*, const std::string& animation) override
    {
        events.push_back("did " + animation);
    }
};

// Both views have the same frame, so a green pixel means that the red page is lifted at that
// point.
struct PartialCurlTest : ControlsScreenFixture {
    std::shared_ptr<View> page;
    PartialCurlTest()
    {
        auto under = View::create(Rect(0, 0, 300, 300));
        under->setBackgroundColor(Color::green());
        window->addSubview(under);
        page = View::create(Rect(0, 0, 300, 300));
        page->setBackgroundColor(Color::red());
        window->addSubview(page);
        frame();
    }
};

TEST_F(PartialCurlTest, TheCurlStopsPartWayUncoveringWhatLiesBeneathAndCurlsBack)
{
    CurlListener listener;
    PartialCurl::setPartialCurlDelegate(*page, &listener);
    EXPECT_EQ(PartialCurl::partialCurlDelegate(*page), &listener);
    // With these defaults the upward curl halts after 0.45 * 0.4 = 0.18 s. The first step of 0.1 s
    // therefore ends inside the animation, and the second, at 0.3 s, past it.
    EXPECT_DOUBLE_EQ(PartialCurl::partialCurlDuration(*page), 0.4);
    EXPECT_DOUBLE_EQ(PartialCurl::partialCurlPercent(*page), 0.45);

    PartialCurl::animationPartialCurlUp(*page);
    // The view's alpha is 0 from the start, although the held curl goes on showing the page, as
    // the red pixel further down proves.
    EXPECT_DOUBLE_EQ(page->alpha(), 0);
    step(0.1);
    EXPECT_EQ(listener.events, std::vector<std::string>({ "will kAnimationPartialCurlUp" }));
    step(0.2);
    EXPECT_EQ(listener.events.back(), "did kAnimationPartialCurlUp");
    // A speed of 0 stops the layer's own clock, which is what holds the curl; the two seconds that
    // follow must not move it.
    EXPECT_DOUBLE_EQ(page->layer().speed(), 0);
    step(2);
    auto held = frame();
    // The page stays curled: its top left still shows, its bottom right corner is lifted.
    EXPECT_TRUE(colorNear(colorAt(held, Point(10, 10)), Color::red()));
    EXPECT_TRUE(colorNear(colorAt(held, Point(295, 295)), Color::green()));

    PartialCurl::animationPartialCurlDown(*page);
    // Alpha and speed are restored at once, before any time has passed, so the layer's clock runs
    // for the way back.
    EXPECT_DOUBLE_EQ(page->alpha(), 1);
    EXPECT_DOUBLE_EQ(page->layer().speed(), 1);
    step(1);
    EXPECT_EQ(listener.events,
        std::vector<std::string>({ "will kAnimationPartialCurlUp", "did kAnimationPartialCurlUp",
            "will kAnimationPartialCurlDown", "did kAnimationPartialCurlDown" }));
    auto back = frame();
    EXPECT_TRUE(colorNear(colorAt(back, Point(295, 295)), Color::red()));
}

TEST_F(PartialCurlTest, ACurlDownAloneRunsWholeAndWithoutADelegateNothingIsReported)
{
    CurlListener listener;
    PartialCurl::setPartialCurlDelegate(*page, &listener);
    double offset = page->layer().timeOffset();
    PartialCurl::animationPartialCurlDown(*page);
    step(1);
    EXPECT_EQ(listener.events,
        std::vector<std::string>({ "will kAnimationPartialCurlDown", "did kAnimationPartialCurlDown" }));
    // 0.55 is what the 0.45 of an upward curl leaves of the whole, so the offset grows by 0.55 *
    // 0.4 = 0.22 s.
    EXPECT_NEAR(page->layer().timeOffset(), offset + 0.55 * 0.4, 1e-9);
    EXPECT_TRUE(colorNear(colorAt(frame(), Point(295, 295)), Color::red()));

    PartialCurl::setPartialCurlDelegate(*page, nullptr);
    PartialCurl::animationPartialCurlUp(*page);
    step(1);
    PartialCurl::animationPartialCurlDown(*page);
    step(1);
    // The two events are those from before the delegate was removed; the later pair of curls added
    // none.
    EXPECT_EQ(listener.events.size(), 2u);
}

} // namespace
