/*
 * Pins down the conventions of rectangles and affine maps with small numbers that can be checked
 * by hand: how negative sizes, null results and shared edges behave, and in which order transforms
 * act. Comparisons are exact where the arithmetic is, and allow 1e-12 where sine, cosine or an
 * inverse is involved.
 */
#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Rect.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace zx;

TEST(Rect, NegativeSizesAreStandardised)
{
    // Width -4 from x = 10 covers 6 to 10, and height -6 from y = 20 covers 14 to 20.
    Rect r(10, 20, -4, -6);
    EXPECT_DOUBLE_EQ(r.minX(), 6);
    EXPECT_DOUBLE_EQ(r.maxX(), 10);
    EXPECT_DOUBLE_EQ(r.minY(), 14);
    EXPECT_DOUBLE_EQ(r.midY(), 17);
    EXPECT_EQ(r.standardized(), Rect(6, 14, 4, 6));
    EXPECT_EQ(r, Rect(6, 14, 4, 6));
}

TEST(Rect, UnionIntersectionAndNull)
{
    Rect a(0, 0, 10, 10), b(5, 5, 10, 10), far(20, 20, 1, 1);
    EXPECT_EQ(a.intersection(b), Rect(5, 5, 5, 5));
    EXPECT_EQ(a.unionWith(b), Rect(0, 0, 15, 15));
    EXPECT_TRUE(a.intersection(far).isNull());
    EXPECT_TRUE(a.intersection(far).isEmpty());
    // Null is neutral in a union and does not pull the result towards the origin.
    EXPECT_EQ(Rect::null().unionWith(far), far);
    EXPECT_TRUE(a.intersects(b));
    EXPECT_FALSE(a.intersects(Rect(10, 0, 5, 5))) << "sharing an edge is not intersecting";
    EXPECT_TRUE(a.contains(Point(0, 0)));
    EXPECT_FALSE(a.contains(Point(10, 5))) << "the max edge is outside";
    // This rectangle ends exactly at 10, so touching the max edge is allowed here, unlike for a
    // point.
    EXPECT_TRUE(a.contains(Rect(2, 2, 8, 8)));
}

TEST(Rect, InsetOffsetIntegralDivide)
{
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(2, 3), Rect(2, 3, 6, 4));
    // Taking 6 from both sides would leave a width of -2.
    EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull()) << "over-inset collapses to null";
    // Left 2 and top 1 move the origin; the width loses 2 + 4 and the height 1 + 3.
    EXPECT_EQ(Rect(0, 0, 10, 10).inset(EdgeInsets(1, 2, 3, 4)), Rect(2, 1, 4, 6));
    EXPECT_EQ(Rect(1, 1, 2, 2).offsetBy(3, -1), Rect(4, 0, 2, 2));
    // Rounds outwards: x from 0.5 to 2.6 becomes 0 to 3, and y from 1.2 to 3.2 becomes 1 to 4.
    EXPECT_EQ(Rect(0.5, 1.2, 2.1, 2.0).integral(), Rect(0, 1, 3, 3));
    auto [slice, rest] = Rect(0, 0, 10, 4).divided(3, RectEdge::MaxX);
    EXPECT_EQ(slice, Rect(7, 0, 3, 4));
    EXPECT_EQ(rest, Rect(0, 0, 7, 4));
}

TEST(AffineTransform, ComposesInDrawingOrder)
{
    // Translate then scale as a drawing context applies them: the scale acts first on points.
    AffineTransform t = AffineTransform::identity().translated(10, 0).scaled(2, 2);
    // x is doubled to 2 and then moved to 12; the opposite order would give 22.
    Point p = t.apply(Point(1, 1));
    EXPECT_DOUBLE_EQ(p.x, 12);
    EXPECT_DOUBLE_EQ(p.y, 2);

    AffineTransform r = AffineTransform::makeRotation(std::numbers::pi / 2);
    Point q = r.apply(Point(1, 0));
    EXPECT_NEAR(q.x, 0, 1e-12);
    EXPECT_NEAR(q.y, 1, 1e-12) << "a quarter turn clockwise on screen takes +x to +y";

    // concat reads left to right: 1 * 2 + 5 = 7 and 1 * 3 + 5 = 8.
    AffineTransform both = AffineTransform::makeScale(2, 3).concat(AffineTransform::makeTranslation(5, 5));
    Point s = both.apply(Point(1, 1));
    EXPECT_DOUBLE_EQ(s.x, 7);
    EXPECT_DOUBLE_EQ(s.y, 8);

    auto inv = both.inverted();
    // Stops the test here, as the next line dereferences the optional.
    ASSERT_TRUE(inv.has_value());
    Point back = inv->apply(s);
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 1, 1e-12);
    EXPECT_FALSE(AffineTransform::makeScale(0, 1).inverted().has_value());

    // The turn sends (x, y) to (-y, x), so the 4 by 2 box spans x from -2 to 0 and y from 0 to 4.
    Rect box = r.apply(Rect(0, 0, 4, 2));
    EXPECT_NEAR(box.minX(), -2, 1e-12);
    EXPECT_NEAR(box.width(), 2, 1e-12);
    EXPECT_NEAR(box.height(), 4, 1e-12);
}
