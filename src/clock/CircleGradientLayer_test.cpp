/*
 * Checks the ring's colours, lengths and split handling on the list that strokes() returns,
 * without drawing. With 20 strokes to a position, stroke 20 * n carries position n's own value and
 * colour, which is why most indices are multiples of 20. The tests call setCurrentHour() after
 * setValues(), since setValues() unsets the split.
 */
#include "clock/CircleGradientLayer.h"
#include "clock/ClockTestSupport.h"

namespace {

class RingTest : public ClockTest {
protected:
    // Rounding back to 0..255 lets blended colours be compared as whole numbers.
    static std::array<int, 3> rgb(const zx::Color& c)
    {
        return { static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255)) };
    }
};

TEST_F(RingTest, PrecipitationColoursAndLengths)
{
    CircleGradientLayer ring;
    ring.setup();
    EXPECT_FLOAT_EQ(ring.circleWidth(), 12);
    EXPECT_FLOAT_EQ(ring.circleRadius(), 90);
    // Positions 7 to 11 are left out and count as 0.
    ring.setValues(2, { { 0, 10 }, { 1, 30 }, { 2, 50 }, { 3, 70 }, { 4, 80 }, { 5, 19 }, { 6, 90 } });
    ring.setCurrentHour(11, false);
    auto strokes = ring.strokes();
    ASSERT_EQ(strokes.size(), 240u);
    using RGB = std::array<int, 3>;
    EXPECT_EQ(rgb(strokes[0].color), (RGB { 255, 255, 255 }));
    EXPECT_EQ(rgb(strokes[20].color), (RGB { 0, 246, 255 }));
    EXPECT_EQ(rgb(strokes[40].color), (RGB { 0, 174, 255 }));
    EXPECT_EQ(rgb(strokes[60].color), (RGB { 0, 96, 255 }));
    EXPECT_EQ(rgb(strokes[120].color), (RGB { 0, 0, 255 }));
    EXPECT_EQ(rgb(strokes[100].color), (RGB { 255, 255, 255 })); // 19.9 truncates below 20
    // The largest value is 90, so 80 draws 80/90 of the full length; stroke 0 stands 15° before 12 o'clock.
    EXPECT_NEAR(strokes[80].fraction, 80.0 / 90, 1e-9);
    EXPECT_DOUBLE_EQ(strokes[0].angleDegrees, -105);
    // A lone 80 equals the smallest top of the chance scale, so it has full length.
    ring.setValues(2, { { 0, 80 } });
    ring.setCurrentHour(5, false);
    EXPECT_DOUBLE_EQ(ring.strokes()[0].fraction, 1.0);
}

// No setup() is needed here, as colours and fractions do not depend on the ring's size.
TEST_F(RingTest, UvPaletteAndOverlongStrokes)
{
    CircleGradientLayer ring;
    ring.setValues(3, { { 0, 12 }, { 1, 16 } });
    ring.setCurrentHour(5, false);
    auto strokes = ring.strokes();
    using RGB = std::array<int, 3>;
    EXPECT_EQ(rgb(strokes[0].color), (RGB { 142, 151, 255 }));
    EXPECT_DOUBLE_EQ(strokes[0].fraction, 1.2);
    EXPECT_EQ(rgb(strokes[20].color), (RGB { 0, 0, 0 })); // outside 0..15
    EXPECT_EQ(rgb(ring.getColorForLevel(5, 0)), (RGB { 249, 90, 0 }));
    // Mode -1 charts nothing, even with a value present.
    ring.setValues(-1, { { 0, 3 } });
    EXPECT_TRUE(ring.strokes().empty());
}

// The values rise by 5 per position, so position n holds 5n and a stroke's expected value is easy
// to work out.
TEST_F(RingTest, SplitIndexMakesTheSegmentBeforeItFlat)
{
    CircleGradientLayer ring;
    std::map<int, int> values;
    for (int i = 0; i < 12; ++i)
        values[i] = i * 5;
    ring.setValues(2, values);
    ring.setCurrentHour(5, false);
    auto strokes = ring.strokes();
    // Segment 4 is flat in length and colour; segment 5 starts at its own value.
    EXPECT_DOUBLE_EQ(strokes[80].value, 20);
    EXPECT_DOUBLE_EQ(strokes[99].value, 20);
    EXPECT_DOUBLE_EQ(strokes[100].value, 25);
    // Halfway through segment 5, between 25 and 30.
    EXPECT_DOUBLE_EQ(strokes[110].value, 27.5);
    // Split index -1: the first segment settles it to 11, so segment 10 is flat
    // and segment 11 blends on towards position 0.
    ring.setValues(2, values);
    EXPECT_EQ(ring.m_iSplitIndex(), -1);
    strokes = ring.strokes();
    EXPECT_DOUBLE_EQ(strokes[200].value, 50);
    EXPECT_DOUBLE_EQ(strokes[219].value, 50);
    // The last stroke is 19/20 of the way from 55 to 0, at 2.75.
    EXPECT_LT(strokes[239].value, 55);
    EXPECT_EQ(ring.m_iSplitIndex(), 11);
    // Only some positions present: the others count as 0.
    ring.setValues(2, { { 3, 50 } });
    ring.setCurrentHour(7, false);
    EXPECT_FLOAT_EQ(ring.getIndexValue(4), 0);
    // Stroke 50 is halfway through segment 2, from the absent 0 to 50; split 7 flattens segment 6
    // and leaves this one alone.
    EXPECT_DOUBLE_EQ(ring.strokes()[50].value, 25);
}

} // namespace
