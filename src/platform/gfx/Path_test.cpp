/*
 * Checks path geometry against shapes whose boxes, lengths and inside points can be worked out by
 * hand. Each test builds its paths afresh and queries them through the public methods. Tolerances
 * leave room for curves being approximated and flattened.
 */
#include "platform/gfx/Path.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace zx;

TEST(Path, BoundsAndContainment)
{
    Path circle = Path::ellipseIn(Rect(0, 0, 20, 20));
    Rect b = circle.bounds();
    EXPECT_NEAR(b.minX(), 0, 0.01);
    EXPECT_NEAR(b.maxY(), 20, 0.01);
    EXPECT_TRUE(circle.contains(Point(10, 10)));
    EXPECT_FALSE(circle.contains(Point(1, 1))) << "the square's corner is outside the circle";

    Path ring;
    ring.addEllipse(Rect(0, 0, 20, 20));
    // Both ellipses run the same way, so the centre has winding number 2: inside by the non-zero
    // rule, outside by even-odd.
    ring.addEllipse(Rect(5, 5, 10, 10));
    EXPECT_TRUE(ring.contains(Point(10, 10), FillRule::NonZero));
    EXPECT_FALSE(ring.contains(Point(10, 10), FillRule::EvenOdd));
}

TEST(Path, RoundedRectCornersAreCutPerCorner)
{
    // The initialiser follows the field order, so 10 is the top-left radius.
    Path p = Path::roundedRect(Rect(0, 0, 40, 40), CornerRadii { 10, 0, 0, 0 });
    EXPECT_FALSE(p.contains(Point(0.5, 0.5))) << "rounded top-left";
    EXPECT_TRUE(p.contains(Point(39.5, 0.5))) << "square top-right";
    EXPECT_TRUE(p.contains(Point(39.5, 39.5)));
    // Radii larger than the rectangle allows are limited to half its short side.
    Path pill = Path::roundedRect(Rect(0, 0, 40, 10), 50);
    EXPECT_NEAR(pill.bounds().height(), 10, 0.01);
    EXPECT_TRUE(pill.contains(Point(20, 5)));
}

TEST(Path, ArcsFollowScreenDirectionAndLength)
{
    constexpr double pi = std::numbers::pi;
    // Clockwise from 0 to pi/2 passes through the lower right quadrant (y down).
    Path cw = Path::arc(Point(0, 0), 10, 0, pi / 2, true);
    EXPECT_NEAR(cw.bounds().minY(), 0, 0.01);
    EXPECT_NEAR(cw.length(), 10 * pi / 2, 0.05);
    Path ccw = Path::arc(Point(0, 0), 10, 0, pi / 2, false);
    // Anticlockwise takes the remaining three quarters of the circle, about 47.12 long.
    EXPECT_NEAR(ccw.length(), 10 * 3 * pi / 2, 0.1);
    EXPECT_NEAR(ccw.bounds().minY(), -10, 0.01);

    // arcTo rounds the corner of an L without overshooting either leg.
    Path corner;
    corner.moveTo(Point(0, 0));
    corner.arcTo(Point(10, 0), Point(10, 10), 5);
    // The arc ends at its tangent point on the second leg, one radius below the corner, not at
    // (10,10).
    EXPECT_NEAR(corner.currentPoint().x, 10, 1e-9);
    EXPECT_NEAR(corner.currentPoint().y, 5, 1e-9);
    EXPECT_LE(corner.bounds().maxX(), 10 + 1e-6);

    Path moved = Path::rect(Rect(0, 0, 2, 2)).transformed(AffineTransform::makeTranslation(5, 6));
    EXPECT_EQ(moved.bounds(), Rect(5, 6, 2, 2));
}
