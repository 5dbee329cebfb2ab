/*
 * Tests two controls by their drawn pixels and their state. The image view's fades are driven by
 * advancing the host's time, so a test can stop halfway, start another fade, or run past the end
 * and check that the temporary views are gone. The label tests compare text rectangles with
 * computed positions, sample the box behind the text, and read back the attributed ranges made
 * from bracketed or two-size text.
 */
#include "controls/ControlsTestSupport.h"
#include "controls/TransitionImageView.h"
#include "controls/VerticallyAlignedLabel.h"

#include "platform/gfx/GraphicsContext.h"

using namespace zx;

namespace {

// At the default 60 by 60 the image fills the fixture's view exactly, so its middle pixel shows
// the image whatever the content mode.
ImagePtr solid(const Color& color, Size size = Size(60, 60))
{
    return Image::filled(size, 1, color);
}

struct TransitionImageViewTest : ControlsScreenFixture {
    std::shared_ptr<TransitionImageView> view = TransitionImageView::create(Rect(100, 100, 60, 60));
    // The centre of the view in window coordinates: 100 + 60 / 2.
    Point middle { 130, 130 };

    TransitionImageViewTest()
    {
        window->addSubview(view);
        frame();
    }
};

TEST_F(TransitionImageViewTest, ANewImageCrossFadesFromTheOldOneAndSettles)
{
    view->setImage(solid(Color::red()), false);
    EXPECT_TRUE(colorNear(colorAt(frame(), middle), Color::red()));
    EXPECT_FALSE(view->isRunning());

    view->setImage(solid(Color::blue()), true);
    EXPECT_TRUE(view->isRunning());
    // During a fade the permanent view is empty and the pictures sit in the two temporary views,
    // the new one on top.
    EXPECT_FALSE(view->imageView()->image());
    ASSERT_TRUE(view->intermediateTransitionView());
    EXPECT_EQ(view->subviews().back().get(), view->intermediateTransitionView());
    // Half of the default 0.1 second transition. Easing out has already carried the new image past
    // the midpoint, so the limits below only ask that both colours are present.
    host.advance(0.05);
    Color halfway = colorAt(frame(), middle);
    EXPECT_GT(halfway.r, 0.1);
    EXPECT_GT(halfway.b, 0.1);
    step(0.2);
    EXPECT_FALSE(view->isRunning());
    EXPECT_FALSE(view->intermediateTransitionView());
    // Only the permanent image view remains.
    EXPECT_EQ(view->subviews().size(), 1u);
    EXPECT_TRUE(colorNear(colorAt(frame(), middle), Color::blue()));
    EXPECT_TRUE(view->isImage());
}

TEST_F(TransitionImageViewTest, ANewImageDuringAFadeEndsTheRunningOneFirst)
{
    // A full second keeps the first fade running after the 0.2 step, and a final alpha other than
    // 1 reveals when a fade has been ended.
    view->setTransitionTime(1.0);
    view->setFinalAlpha(0.5);
    view->setImage(solid(Color::red()), false);
    auto blue = solid(Color::blue());
    view->setImage(blue, true);
    step(0.2);
    ASSERT_TRUE(view->isRunning());
    auto green = solid(Color::green());
    view->setImage(green, true);
    // The first fade ended at once: its image is the one the second fades from.
    ASSERT_TRUE(view->originalImageViewContainerView());
    EXPECT_EQ(view->originalImageViewContainerView()->image(), blue);
    EXPECT_EQ(view->intermediateTransitionView()->image(), green);
    // The final alpha is already applied although the second fade is still running, so the first
    // one went through its normal ending.
    EXPECT_DOUBLE_EQ(view->alpha(), 0.5);
    // The permanent view and the second fade's pair; the first fade's pair has been removed.
    EXPECT_EQ(view->subviews().size(), 3u);
    step(1.2);
    EXPECT_FALSE(view->isRunning());
    EXPECT_EQ(view->imageView()->image(), green);
}

TEST_F(TransitionImageViewTest, NilWithAnimationFadesToAnEmptyView)
{
    view->setImage(solid(Color::red()), false);
    view->setImage(nullptr, true);
    // The flag follows the requested image at once, without waiting for the fade to finish.
    EXPECT_FALSE(view->isImage());
    step(0.3);
    EXPECT_FALSE(view->imageView()->image());
    EXPECT_TRUE(colorNear(colorAt(frame(), middle), Color::white()));
}

TEST_F(TransitionImageViewTest, AShadowedImageIsDrawnAtTheFrameOriginInACanvasOfTheViewsSize)
{
    // Never added to the window: the shadow is rendered inside setImage(), so no frame is needed.
    auto small = TransitionImageView::create(Rect(20, 30, 60, 60));
    small->setImage(solid(Color::red(), Size(60, 60)), false, true);
    auto image = small->imageView()->image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), Size(60, 60));
    // The red square lands at (20, 30) of the canvas; above and left of it only its shadow falls.
    double s = image->scale();
    // Points are multiplied by the image's scale to get pixel positions. (40, 45) lies well inside
    // the square, (10, 10) is beyond the reach of a shadow that falls to the right and down, and
    // (21, 31) is one point inside the square's corner.
    EXPECT_TRUE(colorNear(image->pixel(int(40 * s), int(45 * s)), Color::red()));
    EXPECT_LT(image->pixel(int(10 * s), int(10 * s)).a, 0.05);
    EXPECT_GT(image->pixel(int(21 * s), int(31 * s)).a, 0.9);
}

TEST_F(TransitionImageViewTest, EveryViewRunsItsFadeUnderItsOwnName)
{
    auto other = TransitionImageView::create(Rect(0, 0, 10, 10));
    // The counter is shared by all views, so the difference is 1 only because no other view is
    // made between the fixture's and this one.
    EXPECT_EQ(other->instanceNumber(), view->instanceNumber() + 1);
    EXPECT_NE(other->animationName(), view->animationName());
    EXPECT_EQ(view->animationName(), "ImageViewTransitions" + std::to_string(view->instanceNumber()));
}

struct VerticallyAlignedLabelTest : ControlsScreenFixture { };

TEST_F(VerticallyAlignedLabelTest, TheTextRectFollowsTheAlignmentAndItsOffsets)
{
    VerticallyAlignedLabel label(Rect(0, 0, 200, 100));
    label.setText("Forecast");
    label.setOffsetTop(3);
    label.setOffsetBottom(-4);
    // The qualified call bypasses the aligned override and gives the plain height of the text.
    double h = label.Label::textRectForBounds(label.bounds(), 1).height();
    struct Case {
        int alignment;
        double y;
    };
    // Top adds its offset and bottom its own, while the middle ignores both; an unknown value such
    // as 5 is treated as middle. With h = 20 the y values would be 3, 40, 76 and 40, each moved
    // down by the 10 at which the bounds start.
    for (Case c : { Case { 0, 3 }, Case { 1, (100 - h) / 2 }, Case { 2, 100 - h - 4 }, Case { 5, (100 - h) / 2 } }) {
        label.setVerticalAlignment(c.alignment);
        EXPECT_DOUBLE_EQ(label.textRectForBounds(Rect(0, 10, 200, 100), 1).minY(), 10 + c.y) << c.alignment;
    }
}

TEST_F(VerticallyAlignedLabelTest, TheBackBoxShowsBehindTheTextUnlessTheTextIsOutlined)
{
    auto label = VerticallyAlignedLabel::create(Rect(20, 100, 300, 120));
    label->setText("Sunny");
    label->setTextColor(Color::white());
    label->setVerticalAlignment(VerticallyAlignedLabel::Top);
    window->addSubview(label);
    Rect text = label->textRectForBounds(label->bounds(), 1);
    // Just inside the text rectangle, at its right end where no glyph is: black at 0.4 over white.
    Point inBox(20 + text.maxX() - 2, 100 + text.midY());
    EXPECT_TRUE(colorNear(colorAt(frame(), inBox), Color::white(0.6, 1), 0.05));
    // Below the text rectangle the label is clear.
    EXPECT_TRUE(colorNear(colorAt(frame(), Point(inBox.x, 100 + text.maxY() + 10)), Color::white()));

    // An outline suppresses the box although drawing it is still switched on. Afterwards the
    // outline is taken away again, so that the switch alone has to hide the box.
    label->setOutlineSize(2);
    label->setNeedsDisplay();
    EXPECT_TRUE(colorNear(colorAt(frame(), inBox), Color::white()));
    label->setIsDrawBack(false);
    label->setOutlineSize(0);
    label->setNeedsDisplay();
    EXPECT_TRUE(colorNear(colorAt(frame(), inBox), Color::white()));
}

TEST_F(VerticallyAlignedLabelTest, BracketsAndSmallTailsBecomeAttributedText)
{
    VerticallyAlignedLabel label(Rect(0, 0, 200, 40));
    label.setFont(Font::systemFont(20));
    label.setTextHighlightBrackets(std::string("High (23) and (low)"), Color::red(), true);
    ASSERT_TRUE(label.attributedText());
    // Collects just the ranges that carry a colour or font, skipping plain stretches. It reads the
    // label anew on each call, as every setter changes the attributed text.
    auto coloured = [&label] {
        std::vector<AttributedString::Range> found;
        for (const auto& r : label.attributedText()->ranges())
            if (r.attributes.color || r.attributes.font)
                found.push_back(r);
        return found;
    };
    // The text has two bracket pairs, but only the inside of the first is highlighted, without its
    // brackets.
    ASSERT_EQ(coloured().size(), 1u);
    auto range = coloured()[0];
    EXPECT_EQ(label.text().substr(range.start, range.length), "23");
    EXPECT_EQ(range.attributes.color, Color::red());
    ASSERT_TRUE(range.attributes.font);
    EXPECT_DOUBLE_EQ(range.attributes.font->pointSize(), 20);
    EXPECT_GE(range.attributes.font->weight(), Font::Bold);

    // A closing bracket before the opening one forms no pair: the text is still attributed, but
    // nothing in it is coloured.
    label.setTextHighlightBrackets(std::string("a) b (c"), Color::red(), false);
    ASSERT_TRUE(label.attributedText());
    EXPECT_TRUE(coloured().empty());
    // Without brackets the label falls back to plain text.
    label.setTextHighlightBrackets(std::string("no brackets"), Color::red(), false);
    EXPECT_FALSE(label.attributedText());
    EXPECT_EQ(label.text(), "no brackets");
    // A missing colour empties the label, as a missing tail does for the two-font setter below.
    label.setTextHighlightBrackets(std::string("x (y)"), std::nullopt, false);
    EXPECT_EQ(label.text(), "");

    label.setTextTwoFonts(std::string("23°C"), std::string("°C"), 9);
    ASSERT_TRUE(label.attributedText());
    const auto& ranges = label.attributedText()->ranges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_DOUBLE_EQ(ranges[0].attributes.font->pointSize(), 20);
    // Ranges count bytes, as substr() does: the tail starts at 2 and is three bytes long, because
    // the degree sign takes two in UTF-8.
    EXPECT_EQ(label.text().substr(ranges[1].start, ranges[1].length), "°C");
    EXPECT_DOUBLE_EQ(ranges[1].attributes.font->pointSize(), 9);
    label.setTextTwoFonts(std::string("23°C"), std::nullopt, 9);
    EXPECT_EQ(label.text(), "");
}

}
