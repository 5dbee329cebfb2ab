/*
 * Checks the glyph spacing with hand-made widths, so the expected angles do not depend on a real
 * font's metrics, and then draws one letter and looks for dark pixels where it should stand on the
 * circle.
 */
#include "controls/ControlsTestSupport.h"
#include "controls/UIRadialLabel.h"

#include <numbers>
#include <string>

using namespace zx;

namespace {

struct UIRadialLabelTest : ControlsScreenFixture { };

TEST_F(UIRadialLabelTest, OneGlyphStandsAtTheStartAngle)
{
    UIRadialLabel label(Rect(0, 0, 300, 300));
    label.setStartAngle(0.7);
    auto angles = label.glyphAngles({ 6.0 });
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_DOUBLE_EQ(angles[0], 0.7);
}

TEST_F(UIRadialLabelTest, TheStepGetsItsExtraBelowRadius125)
{
    UIRadialLabel label(Rect(0, 0, 300, 300));
    // The size part of the step for the default 9 point phone font, about 0.049.
    double base = 9 * 0.12 / 22;
    struct Case {
        double radius;
        double step;
    };
    // The limit is a diameter of 250: 124.9 doubles to 249.8 and still gets the extra, while 125
    // reaches 250 and does not.
    for (Case c : { Case { 100, base + 9.0 / 200 }, Case { 124.9, base + 9.0 / 249.8 }, Case { 125, base },
             Case { -100, base + 9.0 / 200 } }) {
        label.setRadius(c.radius);
        EXPECT_DOUBLE_EQ(label.angularStep(), c.step) << c.radius;
    }
}

TEST_F(UIRadialLabelTest, EqualGlyphsGetTheWideExtraAndTheRunIsCentred)
{
    UIRadialLabel label(Rect(0, 0, 300, 300));
    label.setRadius(200);
    double k = label.angularStep();
    auto equal = label.glyphAngles({ 5, 5, 5 });
    EXPECT_DOUBLE_EQ(equal[1], -(k + 0.035));
    EXPECT_DOUBLE_EQ(equal[2], -(k + 0.035));
    // Two equal steps follow the first glyph, so half their sum is exactly one step.
    EXPECT_DOUBLE_EQ(equal[0], -std::numbers::pi + (k + 0.035));
    // A glyph more than two points narrower than the widest adds no extra after it.
    auto mixed = label.glyphAngles({ 2, 9, 5 });
    EXPECT_DOUBLE_EQ(mixed[1], -k);
    EXPECT_DOUBLE_EQ(mixed[2], -(k + 0.035));
}

TEST_F(UIRadialLabelTest, DefaultsAndTheTextIsDrawnOnTheRim)
{
    UIRadialLabel phone;
    EXPECT_EQ(phone.font().name(), "Helvetica");
    EXPECT_DOUBLE_EQ(phone.font().pointSize(), 9);
    EXPECT_DOUBLE_EQ(phone.arcSize(), 100);
    EXPECT_EQ(phone.text(), "text");

    auto label = std::make_shared<UIRadialLabel>(Rect(0, 0, 300, 300));
    label->setFont(Font("Helvetica", 30));
    label->setColor(Color::black());
    label->setText("W");
    label->setRadius(100);
    label->setStartAngle(-std::numbers::pi); // centred at the right
    window->addSubview(label);
    auto image = frame();
    // Samples a grid of 31 by 31 points around the centre, every third point, and stops at the
    // first dark one.
    auto inkNear = [&](Point centre) {
        for (int dx = -15; dx <= 15; dx += 3)
            for (int dy = -15; dy <= 15; dy += 3)
                if (colorAt(image, centre + Point(dx, dy)).r < 0.5)
                    return true;
        return false;
    };
    // 110 is slightly more than the radius because the letter stands outwards from its baseline on
    // the circle. The left and top positions must stay blank.
    EXPECT_TRUE(inkNear(Point(150 + 110, 150)));
    EXPECT_FALSE(inkNear(Point(150 - 110, 150)));
    EXPECT_FALSE(inkNear(Point(150, 150 - 110)));
}

}
