/*
 * Checks the stepper through its public methods and through touches, time and drawn frames
 * supplied by the test host. The fixture puts one stepper in a window and counts its value-changed
 * events, so a test can compare both the value and the number of reports. Time moves only when a
 * test advances it, which lets the repeat interval be checked just before and just after it runs
 * out. The colour tests read pixels from a rendered frame, and the last test checks the darkening
 * function by itself.
 */
#include "controls/ControlsTestSupport.h"
#include "controls/FXStepper.h"
#include "controls/FXStepperAdditions.h"

#include <cmath>

using namespace zx;

namespace {

struct FXStepperTest : ControlsScreenFixture {
    std::shared_ptr<FXStepper> stepper = FXStepper::create(Rect(50, 200, 150, 40));
    int changes { 0 };

    FXStepperTest()
    {
        // Added after creation, so the count starts at 0 whatever creation itself did to the
        // value.
        stepper->addAction([this](Control&, ControlEvents) { ++changes; }, ControlEventValueChanged);
        window->addSubview(stepper);
        frame();
    }
    // In window coordinates: the stepper spans x 50 to 200 and y 200 to 240, with a button 40 wide
    // at each end, so the centres lie 20 in from the sides.
    Point plusCenter() const { return Point(50 + 150 - 20, 220); }
    Point minusCenter() const { return Point(50 + 20, 220); }
};

TEST_F(FXStepperTest, CreationLaysOutButtonsAroundTheBorderedField)
{
    EXPECT_EQ(stepper->decreaseStepperButton()->frame(), Rect(0, 0, 40, 40));
    EXPECT_EQ(stepper->valueTextField()->frame(), Rect(40, 0, 70, 40));
    EXPECT_EQ(stepper->increaseStepperButton()->frame(), Rect(110, 0, 40, 40));
    // The field's initialiser is 0, so the 1 expected here has to come from the creation steps.
    EXPECT_DOUBLE_EQ(stepper->value(), 1);
    EXPECT_EQ(stepper->valueTextField()->text(), "1");
    EXPECT_DOUBLE_EQ(stepper->valueTextField()->layer().borderWidth(), 0.5);
    EXPECT_FLOAT_EQ(stepper->decreaseStepperButton()->cornerRadius(), 8);
    EXPECT_TRUE(std::isnan(stepper->valueDuringAction()));
    // The found font is the largest whose text is lower than the field.
    double size = stepper->textFont().pointSize();
    // Together the two checks pin the size down: this one fits below 40, and one point more no
    // longer does.
    EXPECT_LT(TextLayout::measure("1", stepper->textFont()).height, 40);
    EXPECT_GE(TextLayout::measure("1", stepper->textFont().withSize(size + 1)).height, 40);

    // A stepper made without a size lays out as 79 x 27.
    FXStepper plain;
    EXPECT_EQ(plain.increaseStepperButton()->frame(), Rect(52, 0, 27, 27));
}

TEST_F(FXStepperTest, SettingAValueClampsItDisablesButtonsAtTheLimitsAndAlwaysReports)
{
    struct Case {
        double set;
        double stored;
        bool minusEnabled;
        bool plusEnabled;
    };
    // The cases cover below, on and between the limits 0 and 100, and above them. Only the button
    // that would lead past the reached limit is disabled.
    for (Case c : { Case { -5, 0, false, true }, Case { 0, 0, false, true }, Case { 50, 50, true, true },
             Case { 100, 100, true, false }, Case { 250, 100, true, false } }) {
        int before = changes;
        stepper->setValue(c.set);
        EXPECT_DOUBLE_EQ(stepper->value(), c.stored) << c.set;
        EXPECT_EQ(stepper->decreaseStepperButton()->isEnabled(), c.minusEnabled) << c.set;
        EXPECT_EQ(stepper->increaseStepperButton()->isEnabled(), c.plusEnabled) << c.set;
        EXPECT_EQ(changes, before + 1) << c.set;
    }
    // The last case already left 100. Setting it again still reports, which makes five reports
    // from the loop and one here.
    stepper->setValue(100);
    EXPECT_EQ(changes, 6);

    // A new maximum below the value leaves the value alone until the next set.
    stepper->setValue(80);
    stepper->setMaximumValue(10);
    EXPECT_DOUBLE_EQ(stepper->value(), 80);
    // Setting the value to itself is enough to apply the new limit: 80 comes back as 10.
    stepper->setValue(stepper->value());
    EXPECT_DOUBLE_EQ(stepper->value(), 10);

    stepper->setTextFormatString("%@x");
    stepper->setMaximumValue(10);
    // A whole number is shown without a decimal part, while 2.5 keeps its own.
    stepper->setValue(2.0);
    EXPECT_EQ(stepper->valueTextField()->text(), "2x");
    stepper->setValue(2.5);
    EXPECT_EQ(stepper->valueTextField()->text(), "2.5x");
}

TEST_F(FXStepperTest, WrappingJumpsToTheOtherLimitExactlyAndDisablesNothing)
{
    stepper->setMinimumValue(1);
    stepper->setMaximumValue(10);
    stepper->setStepValue(4);
    stepper->setWraps(true);
    stepper->setValue(9);
    // 9 + 4 = 13 passes the maximum of 10, and the value lands on the minimum, 1; the excess of 3
    // is not carried over.
    stepper->incrementValue(4);
    EXPECT_DOUBLE_EQ(stepper->value(), 1);
    EXPECT_TRUE(stepper->decreaseStepperButton()->isEnabled());
    // 1 - 4 = -3 lies below the minimum, so the value lands on 10.
    stepper->incrementValue(-4);
    EXPECT_DOUBLE_EQ(stepper->value(), 10);
    EXPECT_TRUE(stepper->increaseStepperButton()->isEnabled());

    // Without wrapping a step past a limit changes nothing and reports nothing.
    stepper->setWraps(false);
    int before = changes;
    stepper->incrementValue(4);
    EXPECT_DOUBLE_EQ(stepper->value(), 10);
    EXPECT_EQ(changes, before);
    // Odd steps are taken as they are.
    stepper->setStepValue(-3);
    EXPECT_DOUBLE_EQ(stepper->stepValue(), -3);
}

TEST_F(FXStepperTest, HoldingAButtonStepsAtOnceThenEveryIntervalUntilTheFingerLeaves)
{
    stepper->setMaximumValue(10);
    // The press steps from 1 to 2 at once, and valueDuringAction keeps the 1 from before the
    // press.
    host.touchDown(0, plusCenter());
    EXPECT_DOUBLE_EQ(stepper->value(), 2);
    EXPECT_DOUBLE_EQ(stepper->valueDuringAction(), 1);
    EXPECT_TRUE(stepper->increaseStepperButton()->isHighlighted());
    // Just short of the default interval of 0.35, so no repeat yet. The next advance brings the
    // total to 0.36 and the first repeat; the one after it reaches 0.71, past the second at 0.70.
    host.advance(0.34);
    EXPECT_DOUBLE_EQ(stepper->value(), 2);
    host.advance(0.02);
    EXPECT_DOUBLE_EQ(stepper->value(), 3);
    host.advance(0.35);
    EXPECT_DOUBLE_EQ(stepper->value(), 4);

    // Dragging far off the button ends the repetition; dragging back steps and starts it again.
    host.touchMove(0, Point(plusCenter().x, plusCenter().y + 200));
    // A full second would hold two more repeats if the timer were still running.
    host.advance(1.0);
    EXPECT_DOUBLE_EQ(stepper->value(), 4);
    EXPECT_TRUE(std::isnan(stepper->valueDuringAction()));
    host.touchMove(0, plusCenter());
    EXPECT_DOUBLE_EQ(stepper->value(), 5);
    host.advance(0.36);
    EXPECT_DOUBLE_EQ(stepper->value(), 6);
    // The press has already stepped, so in continuous mode the release adds nothing.
    host.touchUp(0, plusCenter());
    host.advance(1.0);
    EXPECT_DOUBLE_EQ(stepper->value(), 6);
    EXPECT_FALSE(stepper->increaseStepperButton()->isHighlighted());

    // Held at the limit it keeps repeating without a change or a report.
    stepper->setValue(9);
    int before = changes;
    host.touchDown(0, plusCenter());
    EXPECT_DOUBLE_EQ(stepper->value(), 10);
    EXPECT_FALSE(stepper->increaseStepperButton()->isEnabled());
    // Three intervals fit into 1.1 seconds. The step from 9 to 10 stays the only report, though
    // its button became disabled under the finger.
    host.advance(1.1);
    host.touchUp(0, plusCenter());
    EXPECT_DOUBLE_EQ(stepper->value(), 10);
    EXPECT_EQ(changes, before + 1);
}

TEST_F(FXStepperTest, WithoutContinuousTheValueMovesOnlyByRepeatsAndAtRelease)
{
    stepper->setContinuous(false);
    stepper->setValue(5);
    // The press alone leaves 5, the repeat at 0.35 makes it 4 and the release makes it 3.
    host.touchDown(0, minusCenter());
    EXPECT_DOUBLE_EQ(stepper->value(), 5);
    host.advance(0.36);
    EXPECT_DOUBLE_EQ(stepper->value(), 4);
    host.touchUp(0, minusCenter());
    EXPECT_DOUBLE_EQ(stepper->value(), 3);

    // Autorepeat off: one step at release only.
    stepper->setAutorepeatInterval(0);
    EXPECT_FALSE(stepper->autorepeat());
    host.touchDown(0, minusCenter());
    host.advance(1.0);
    host.touchUp(0, minusCenter());
    EXPECT_DOUBLE_EQ(stepper->value(), 2);
    // NaN is stored as 0, and the positive interval after it switches autorepeat on again.
    stepper->setAutorepeatInterval(std::nan(""));
    EXPECT_DOUBLE_EQ(stepper->autorepeatInterval(), 0);
    stepper->setAutorepeatInterval(0.2);
    EXPECT_TRUE(stepper->autorepeat());
}

TEST_F(FXStepperTest, ButtonsShowTheirColourDarkenWhilePressedAndFadeWhenDisabled)
{
    const Color tint = Color::fromHex(0x2080c0);
    stepper->setTintColor(tint);
    stepper->setValue(0); // the minus button is disabled at the minimum
    auto image = frame();
    // Near the outer edge of each button, away from the symbol.
    Point plusEdge(50 + 150 - 4, 220);
    // At mid-height the rounded corners do not reach this point, and the symbol starts 10 in from
    // the edge, so the pixel shows the plain fill.
    Point minusEdge(50 + 4, 220);
    EXPECT_TRUE(colorNear(colorAt(image, plusEdge), tint, 0.05));
    Color faded = tint.withAlpha(0.7);
    // A fill of alpha 0.7 over white gives 0.7 * c + 0.3: the tint's red, 0x20 or about 0.125,
    // shows as about 0.39.
    Color overWhite(faded.r * 0.7 + 0.3, faded.g * 0.7 + 0.3, faded.b * 0.7 + 0.3);
    EXPECT_TRUE(colorNear(colorAt(image, minusEdge), overWhite, 0.05));
    // The symbols are white.
    EXPECT_TRUE(colorNear(colorAt(image, Point(50 + 150 - 20, 220)), Color::white(), 0.05));

    host.touchDown(0, plusCenter());
    image = frame();
    EXPECT_TRUE(colorNear(colorAt(image, plusEdge), colorDarkenedByFactor(tint, 0.3f), 0.05));
    host.touchUp(0, plusCenter());
    // The press took the value from 0 to 1, far below the maximum, so the button is still enabled
    // and shows the full tint again.
    EXPECT_TRUE(colorNear(colorAt(frame(), plusEdge), tint, 0.05));
}

TEST(FXStepperAdditionsTest, DarkeningScalesTheColourChannelsAndKeepsAlpha)
{
    // The factor is a float, so 1 - 0.3f is not exactly 0.7 and the channels need a tolerance;
    // alpha is passed through and compares exactly.
    Color c = colorDarkenedByFactor(Color(0.5, 1.0, 0.2, 0.6), 0.3f);
    EXPECT_NEAR(c.r, 0.35, 1e-6);
    EXPECT_NEAR(c.g, 0.7, 1e-6);
    EXPECT_NEAR(c.b, 0.14, 1e-6);
    EXPECT_DOUBLE_EQ(c.a, 0.6);
    Color grey = colorDarkenedByFactor(Color::white(0.8, 1), 0.5f);
    EXPECT_NEAR(grey.r, 0.4, 1e-6);
    EXPECT_NEAR(grey.b, 0.4, 1e-6);
}

}
