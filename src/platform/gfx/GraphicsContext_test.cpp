/*
 * Draws small pictures through Image::render and compares single pixels of the result with colours
 * worked out by hand. Each test draws in the callback given to render, which has finished by the
 * time the picture is returned, and then reads it with Image::pixel. That method divides the alpha
 * out again, so half-transparent black reads as black with alpha 0.5, not as grey. Coordinates in
 * the callback are points and coordinates given to pixel are device pixels, so the two differ by
 * the scale passed to render.
 */
#include "platform/gfx/ColorTestSupport.h"
#include "platform/gfx/GraphicsContext.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <numbers>

using namespace zx;

namespace {

using colortest::near;

std::string describe(const Color& c)
{
    return c.toHexString();
}

}

TEST(GraphicsContext, RoundedRectWithBorderAndShadow)
{
    // A 60x40 card at (20,20) with corner radius 12, a 2 pt blue border and a shadow cast 6 pt down and right.
    ImagePtr image = Image::render(Size(100, 90), 2, [](GraphicsContext& ctx) {
        Path card = Path::roundedRect(Rect(20, 20, 60, 40), 12);
        ctx.save();
        // The shadow is set inside save and restore, so only the filled card casts one and the
        // border stroked afterwards does not.
        ctx.setShadow(Point(6, 6), 4, Color(0, 0, 0, 0.8));
        ctx.setFillColor(Color::white());
        ctx.fillPath(card);
        ctx.restore();
        ctx.setStrokeColor(Color::blue());
        ctx.setLineWidth(2);
        // The stroke is centred on its path: a 2 pt line on a rectangle starting at 21 covers 20
        // to 22, so the border lies wholly inside the card. The radius shrinks by the same 1 pt,
        // from 12 to 11, which keeps both curves concentric.
        ctx.strokePath(Path::roundedRect(Rect(21, 21, 58, 38), 11));
    });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 200);
    // Pixels are at scale 2: point (x, y) is pixel (2x, 2y).
    Color corner = image->pixel(2 * 20 + 1, 2 * 20 + 1);
    // The centre of this pixel is at point (20.75, 20.75), about 15.9 pt from the corner arc's
    // centre at (32, 32) and so outside the 12 pt radius.
    EXPECT_LT(corner.a, 0.05) << "outside the rounded corner stays clear: " << describe(corner);
    EXPECT_TRUE(near(image->pixel(2 * 50, 2 * 21), Color::blue(), 0.1)) << describe(image->pixel(100, 42));
    EXPECT_TRUE(near(image->pixel(2 * 50, 2 * 40), Color::white())) << "inside is the fill";
    // Below and right of the card the shadow darkens; above and left nothing was cast.
    Color below = image->pixel(2 * 50, 2 * 63);
    Color right = image->pixel(2 * 83, 2 * 40);
    // The card ends at y 60 and x 80, its shadow at 66 and 86. The samples at 63 and 83 lie
    // halfway across that 6 pt strip, where the blur may already thin the shadow, hence a bound
    // well under its 0.8 alpha.
    EXPECT_GT(below.a, 0.3) << describe(below);
    EXPECT_LT(below.r, 0.1);
    EXPECT_GT(right.a, 0.3) << describe(right);
    EXPECT_LT(image->pixel(2 * 50, 2 * 17).a, 0.02) << "no shadow on the far side";
    EXPECT_LT(image->pixel(2 * 17, 2 * 40).a, 0.02);
}

TEST(GraphicsContext, GradientEndsHaveStopColours)
{
    Gradient g({ Color::red(), Color::blue() });
    ImagePtr image = Image::render(
        Size(100, 20), 1, [&](GraphicsContext& ctx) { ctx.drawLinearGradient(g, Point(10, 0), Point(90, 0), 0); });
    // Pixel 11 has its centre at 11.5, which is 1.5 / 80 or about 0.02 along the gradient, so it
    // is not quite pure red and needs the tolerance. Pixel 50 sits at 40.5 / 80, just past the
    // middle.
    EXPECT_TRUE(near(image->pixel(11, 10), Color::red(), 0.05)) << describe(image->pixel(11, 10));
    EXPECT_TRUE(near(image->pixel(88, 10), Color::blue(), 0.05)) << describe(image->pixel(88, 10));
    Color mid = image->pixel(50, 10);
    EXPECT_NEAR(mid.r, 0.5, 0.05);
    EXPECT_NEAR(mid.b, 0.5, 0.05);
    EXPECT_LT(image->pixel(5, 10).a, 0.01) << "without extension nothing is drawn before the start";

    ImagePtr padded = Image::render(Size(100, 20), 1,
        [&](GraphicsContext& ctx) { ctx.drawLinearGradient(g, Point(10, 0), Point(90, 0), GradientDrawsAfterEnd); });
    EXPECT_TRUE(near(padded->pixel(97, 10), Color::blue()));
    // Only the after-end option was passed, so the side before the start must stay clear.
    EXPECT_LT(padded->pixel(5, 10).a, 0.01);

    ImagePtr radial = Image::render(Size(40, 40), 1,
        [&](GraphicsContext& ctx) { ctx.drawRadialGradient(g, Point(20, 20), 0, Point(20, 20), 20, 0); });
    // The pixel's centre is about 0.71 from the gradient's centre, 0.035 of the radius, which the
    // 0.06 tolerance covers.
    EXPECT_TRUE(near(radial->pixel(20, 20), Color::red(), 0.06));
    EXPECT_LT(radial->pixel(0, 0).a, 0.01) << "beyond the end circle";
}

TEST(GraphicsContext, AlphaBlendAndTransparencyLayer)
{
    ImagePtr image = Image::render(Size(30, 10), 1, [](GraphicsContext& ctx) {
        ctx.fillRect(Rect(0, 0, 30, 10), Color::white());
        ctx.setAlpha(0.5);
        ctx.fillRect(Rect(0, 0, 10, 10), Color::black());
        // Two overlapping squares in one layer: the overlap is not darker than the rest.
        ctx.beginTransparencyLayer();
        ctx.fillRect(Rect(10, 0, 8, 10), Color::black());
        ctx.fillRect(Rect(14, 0, 8, 10), Color::black());
        ctx.endTransparencyLayer();
        ctx.setAlpha(1);
        ctx.setBlendMode(BlendMode::Multiply);
        ctx.fillRect(Rect(24, 0, 6, 10), Color(1, 0, 0, 1));
    });
    EXPECT_NEAR(image->pixel(5, 5).r, 0.5, 0.02);
    // If the context alpha were applied to the square and again to the layer, this would read
    // 0.75.
    EXPECT_NEAR(image->pixel(12, 5).r, 0.5, 0.02);
    // x 15 lies in the overlap from 14 to 18. Two separate half-transparent fills would leave 0.25
    // here.
    EXPECT_NEAR(image->pixel(15, 5).r, 0.5, 0.02) << "the layer composites once";
    EXPECT_TRUE(near(image->pixel(27, 5), Color::red())) << "multiply of red over white";
}

TEST(GraphicsContext, StrokesDashesAndHairlines)
{
    ImagePtr image = Image::render(Size(40, 20), 2, [](GraphicsContext& ctx) {
        ctx.setStrokeColor(Color::black());
        ctx.setLineWidth(2);
        ctx.setLineDash(0, { 4, 4 });
        ctx.strokeLine(Point(0, 5), Point(40, 5));
        ctx.setLineDash(0, {});
        ctx.setLineWidth(0);
        // At scale 2, y 15.25 is device position 30.5, the middle of row 30. On a row boundary the
        // line would be split by antialiasing over two rows and neither might pass the 0.5 test
        // below.
        ctx.strokeLine(Point(0, 15.25), Point(40, 15.25));
    });
    // Dashes cover 0 to 4 and 8 to 12, with the gap from 4 to 8 between them, so x 2 and 10 are
    // inked and x 6 is not.
    EXPECT_GT(image->pixel(2 * 2, 2 * 5).a, 0.9) << "in the first dash";
    EXPECT_LT(image->pixel(2 * 6, 2 * 5).a, 0.1) << "in the first gap";
    EXPECT_GT(image->pixel(2 * 10, 2 * 5).a, 0.9);
    // A hairline covers one device pixel row, whatever the scale.
    int inked = 0;
    // Rows 26 to 35 are points 13 to 18, clear of the dashed line, which covers y 4 to 6.
    for (int y = 26; y < 36; ++y)
        inked += image->pixel(20, y).a > 0.5;
    EXPECT_EQ(inked, 1);
}

TEST(GraphicsContext, ClipsToPathMaskAndStrokedOutline)
{
    ImagePtr mask
        = Image::render(Size(10, 10), 1, [](GraphicsContext& ctx) { ctx.fillRect(Rect(0, 0, 5, 10), Color::black()); });
    ImagePtr image = Image::render(Size(60, 20), 1, [&](GraphicsContext& ctx) {
        ctx.save();
        // The 10 pt mask is stretched to 20 pt, so its opaque half reaches x 10 instead of 5.
        ctx.clipToMask(Rect(0, 0, 20, 20), *mask);
        ctx.fillRect(Rect(0, 0, 20, 20), Color::red());
        ctx.restore();

        ctx.save();
        ctx.setLineWidth(4);
        // A 4 pt stroke on the edge at x 25 covers 23 to 27, and the one at 35 covers 33 to 37.
        // That leaves x 30 in the hole.
        ctx.clipToStrokedPath(Path::rect(Rect(25, 5, 10, 10)));
        ctx.fillRect(Rect(20, 0, 40, 20), Color::green());
        ctx.restore();

        ctx.save();
        ctx.clip(Path::ellipseIn(Rect(40, 0, 20, 20)));
        ctx.fillRect(Rect(40, 0, 20, 20), Color::blue());
        ctx.restore();
    });
    EXPECT_GT(image->pixel(5, 10).a, 0.9) << "the mask's opaque half lets paint through";
    EXPECT_LT(image->pixel(15, 10).a, 0.1) << "its clear half does not";
    EXPECT_GT(image->pixel(25, 10).g, 0.9) << "on the outline";
    EXPECT_LT(image->pixel(30, 10).a, 0.1) << "inside the outline";
    EXPECT_LT(image->pixel(41, 1).a, 0.1) << "out of the ellipse";
    EXPECT_GT(image->pixel(50, 10).b, 0.9);
}

TEST(GraphicsContext, PatternsAndTiles)
{
    auto checker = std::make_shared<Pattern>(
        Size(4, 4), 1, [](GraphicsContext& ctx) { ctx.fillRect(Rect(0, 0, 2, 2), Color::black()); });
    ImagePtr image = Image::render(Size(16, 16), 1, [&](GraphicsContext& ctx) {
        ctx.setFillPattern(checker);
        ctx.fillRect(Rect(0, 0, 16, 16));
    });
    // The 4 pt cell repeats from the origin: 9 and 13 are 1 modulo 4 and fall in the black 2 pt
    // square, while 11 is 3 modulo 4 and falls in the clear part.
    EXPECT_GT(image->pixel(9, 9).a, 0.9);
    EXPECT_LT(image->pixel(11, 11).a, 0.1);
    EXPECT_GT(image->pixel(13, 1).a, 0.9);
}

TEST(GraphicsContext, ShadowsFollowImagesAndLayersButNotTheTransform)
{
    ImagePtr square = Image::filled(Size(10, 10), 1, Color::red());
    // The context is turned a half turn: a shadow offset is still downwards on the page.
    ImagePtr image = Image::render(Size(80, 40), 1, [&](GraphicsContext& ctx) {
        ctx.setShadow(Point(0, 8), 0, Color::black());
        ctx.save();
        ctx.translate(20, 20);
        ctx.rotate(std::numbers::pi);
        ctx.drawImage(*square, Rect(-5, -5, 10, 10));
        ctx.restore();
        ctx.beginTransparencyLayer();
        ctx.fillRect(Rect(50, 10, 10, 10), Color::blue());
        ctx.endTransparencyLayer();
    });
    EXPECT_TRUE(near(image->pixel(20, 20), Color::red()));
    // The image covers y 15 to 25 and its shadow 23 to 33, so 27 shows shadow alone. An offset
    // turned with the context would put it at 7 to 17, which the check at y 12 would catch.
    EXPECT_TRUE(near(image->pixel(20, 27), Color::black())) << "image shadow below: " << describe(image->pixel(20, 27));
    EXPECT_LT(image->pixel(20, 12).a, 0.05) << "nothing above";
    EXPECT_TRUE(near(image->pixel(55, 15), Color::blue()));
    EXPECT_TRUE(near(image->pixel(55, 25), Color::black())) << "the layer casts one shadow";
}

TEST(GraphicsContext, ShadowFadesWithTheContextAlphaOnce)
{
    ImagePtr square = Image::filled(Size(10, 10), 1, Color::red());
    ImagePtr image = Image::render(Size(60, 30), 1, [&](GraphicsContext& ctx) {
        ctx.setAlpha(0.5);
        ctx.setShadow(Point(0, 12), 0, Color::black());
        ctx.fillRect(Rect(5, 2, 10, 10), Color::blue());
        ctx.drawImage(*square, Rect(30, 2, 10, 10));
    });
    EXPECT_NEAR(image->pixel(10, 7).a, 0.5, 0.02);
    // The shadow covers y 14 to 24, apart from the square that ends at 12. Applying the alpha to
    // both the shape and its shadow would give 0.25 here.
    EXPECT_NEAR(image->pixel(10, 19).a, 0.5, 0.02) << "shape shadow";
    EXPECT_NEAR(image->pixel(35, 7).a, 0.5, 0.02);
    EXPECT_NEAR(image->pixel(35, 19).a, 0.5, 0.02) << "image shadow";
}
