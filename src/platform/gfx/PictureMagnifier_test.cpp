/*
 * Each case draws one scene twice, through cairo and through PictureMagnifier, and compares the
 * two surfaces pixel by pixel. A callback sets up clip and transform and then calls the painter it
 * is handed, so both runs differ in the painter alone. Two tests cover drawings the magnifier must
 * take, directly and inside a group; the last covers drawings it must refuse without touching the
 * target. The register width setting outlives a drawing, so the test that changes it puts it back.
 */
#include "platform/gfx/PictureMagnifier.h"
#include "platform/gfx/PictureTestSupport.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace zx;
using picturetest::ground;
using picturetest::largestDifference;
using picturetest::paintWithCairo;

namespace {

// A picture of soft patches and hard edges over clear ground, with ink on
// its outer edges too.
cairo_surface_t* patches(int width, int height)
{
    // True in 6 by 5 cells along diagonals, on the left column and bottom row, and at scattered
    // single pixels: (4, 5) lies in a cell with sum 1, but 20 % 17 is 3.
    return picturetest::seededPicture(width, height, 7, [height](int x, int y) {
        return ((x / 6 + y / 5) % 3 == 0) || x == 0 || y == height - 1 || (x * y) % 17 == 3;
    });
}

// The offset is applied before the scale, so x and y count in the units cr had beforehand: device
// pixels on a fresh context, two of them per unit under a base scale of 2.
struct Placement {
    double x, y, scaleX, scaleY;
};

// Sets cr up as the magnifier expects: user space on the picture's pixels,
// clipped to whole device pixels (the picture's rectangle, or given boxes).
void place(cairo_t* cr, const Placement& at, const std::vector<cairo_rectangle_t>& boxes)
{
    for (const auto& box : boxes)
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    // Clipping comes before the translate and scale, so the boxes stay in the caller's units. It
    // takes the whole current path: with no boxes, a path the caller left on cr becomes the clip.
    cairo_clip(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_scale(cr, at.scaleX, at.scaleY);
}

// The same drawing made by cairo and by the magnifier, each onto its own copy
// of the ground; `draw` sets up cr and then calls the given painter.
using Painter = std::function<void(cairo_t*)>;
// Owns both surfaces and is handed on by reference, since a copy would destroy them twice.
struct Both {
    cairo_surface_t* byCairo;
    cairo_surface_t* byMagnifier;
    bool taken { true };
    ~Both()
    {
        cairo_surface_destroy(byCairo);
        cairo_surface_destroy(byMagnifier);
    }
};

void drawBoth(
    Both& both, cairo_surface_t* picture, double alpha, const std::function<void(cairo_t*, const Painter&)>& draw)
{
    cairo_t* cr = cairo_create(both.byCairo);
    draw(cr, [&](cairo_t* c) { paintWithCairo(c, picture, alpha); });
    cairo_destroy(cr);
    cr = cairo_create(both.byMagnifier);
    draw(cr, [&](cairo_t* c) {
        // After a refusal cairo draws here too, so the surfaces would match anyway. A test has to
        // check `taken` as well as the pixels.
        both.taken = PictureMagnifier::paint(c, picture, alpha);
        if (!both.taken)
            paintWithCairo(c, picture, alpha);
    });
    cairo_destroy(cr);
}

} // namespace

TEST(PictureMagnifier, PaintsAsCairoPaintsAMagnifiedPicture)
{
    struct Row {
        const char* what;
        Placement at;
        double alpha;
        std::vector<cairo_rectangle_t> clip;
    };
    // The 1.5x row sits exactly on the least magnification, which must still be taken. In the
    // first row the picture covers 390.5 by 297 pixels, so the clip cuts it; in the third its
    // right edge, at 3.37 + 64 * 2.3 = 150.57, falls inside the clip.
    const std::vector<Row> rows = {
        { "6.1x, whole pixels", { 10, 12, 781 / 128.0, 297 / 48.0 }, 1, { { 10, 12, 300, 200 } } },
        { "6.1x, faded", { 10, 12, 781 / 128.0, 297 / 48.0 }, 0.7, { { 10, 12, 300, 200 } } },
        { "between pixels, faded a little", { 3.37, 5.81, 2.3, 3.9 }, 0.9 * 0.8, { { 0, 0, 160, 120 } } },
        { "1.5x, nearly clear", { -7.5, 2.25, 1.5, 1.5 }, 0.03, { { 0, 0, 160, 120 } } },
        { "boxes of ink", { 4.6, 1.2, 4.0, 4.0 }, 0.75,
            { { 10, 10, 40, 16 }, { 70, 10, 33, 16 }, { 10, 26, 93, 8 }, { 150, 100, 60, 90 } } },
        { "reaching past the target", { -40.25, -30.5, 5.5, 5.5 }, 1, { { -20, -10, 400, 300 } } },
        { "a wide magnification", { 0.5, 0.5, 17.0, 11.0 }, 1, { { 0, 0, 317, 211 } } },
    };
    cairo_surface_t* picture = patches(64, 48);
    for (bool wide : { true, false })
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            SCOPED_TRACE(wide ? "wide registers allowed" : "four pixels at a time");
            PictureMagnifier::allowWideRegisters(wide);
            // Fresh grounds for each row, as the painting blends into what is already there.
            Both both { ground(320, 240), ground(320, 240) };
            drawBoth(both, picture, row.alpha, [&](cairo_t* cr, const Painter& paint) {
                place(cr, row.at, row.clip);
                paint(cr);
            });
            EXPECT_TRUE(both.taken);
            int differing = 0;
            // The same pixels but for a rare rounding of a faint fade.
            EXPECT_LE(largestDifference(both.byCairo, both.byMagnifier, &differing), 1);
            // A bound of one level alone would let every pixel be off by one; this keeps such
            // pixels rare.
            EXPECT_LE(differing, 20);
        }
    // The loop ends with the wide path off, which would otherwise carry over into later tests.
    PictureMagnifier::allowWideRegisters(true);
    cairo_surface_destroy(picture);
}

// Drawn into a group placed off the target's origin (as a faded layer is),
// and through a base scale, the pixels still land where cairo puts them.
TEST(PictureMagnifier, FindsItsPixelsInsideGroupsAndScaledContexts)
{
    cairo_surface_t* picture = patches(40, 30);
    Both both { ground(300, 200), ground(300, 200) };
    bool groupSeen = false;
    drawBoth(both, picture, 0.8, [&](cairo_t* cr, const Painter& paint) {
        cairo_scale(cr, 2, 2);
        // Under the scale of 2 this box starts at device pixel (41, 20) and is 200 by 160, so it
        // lies on whole pixels despite the 20.5.
        cairo_rectangle(cr, 20.5, 10, 100, 80);
        cairo_clip(cr);
        cairo_push_group(cr);
        // Without a separate group surface the test would pass without trying an offset target.
        groupSeen = cairo_get_group_target(cr) != cairo_get_target(cr);
        cairo_save(cr);
        // Together with the base scale the picture is magnified 5 times and starts at (42.5, 21.5)
        // on the device.
        place(cr, { 21.25, 10.75, 2.5, 2.5 }, { { 20.5, 10, 100, 80 } });
        paint(cr);
        cairo_restore(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.9);
    });
    EXPECT_TRUE(groupSeen);
    EXPECT_TRUE(both.taken);
    EXPECT_LE(largestDifference(both.byCairo, both.byMagnifier), 1);
    cairo_surface_destroy(picture);
}

// What it does not take it leaves alone, so cairo draws it as before.
TEST(PictureMagnifier, LeavesOtherDrawingsToCairo)
{
    struct Row {
        const char* what;
        std::function<void(cairo_t*)> setUp;
        cairo_format_t format;
    };
    // Each row breaks a single condition and keeps the others, so a refusal can be put down to
    // that one.
    const std::vector<Row> rows = {
        { "shown smaller than 1.5x",
            [](cairo_t* cr) {
                // Only the x axis falls short; 3 along y must not make up for it.
                place(cr, { 0, 0, 1.4, 3 }, { { 0, 0, 100, 100 } });
            },
            CAIRO_FORMAT_ARGB32 },
        { "turned",
            [](cairo_t* cr) {
                place(cr, { 50, 0, 3, 3 }, { { 0, 0, 100, 100 } });
                cairo_rotate(cr, 0.3);
            },
            CAIRO_FORMAT_ARGB32 },
        { "mirrored",
            [](cairo_t* cr) {
                place(cr, { 100, 0, -3, 3 }, { { 0, 0, 100, 100 } });
            },
            CAIRO_FORMAT_ARGB32 },
        { "clipped between pixels",
            [](cairo_t* cr) {
                place(cr, { 0, 0, 3, 3 }, { { 0.5, 0, 100, 100 } });
            },
            CAIRO_FORMAT_ARGB32 },
        { "clipped to a curve",
            [](cairo_t* cr) {
                cairo_arc(cr, 50, 50, 40, 0, 6.283);
                // No boxes are given, so the arc is the path that gets clipped to.
                place(cr, { 0, 0, 3, 3 }, {});
            },
            CAIRO_FORMAT_ARGB32 },
        { "another operator",
            [](cairo_t* cr) {
                place(cr, { 0, 0, 3, 3 }, { { 0, 0, 100, 100 } });
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            },
            CAIRO_FORMAT_ARGB32 },
        { "a picture without alpha",
            [](cairo_t* cr) {
                place(cr, { 0, 0, 3, 3 }, { { 0, 0, 100, 100 } });
            },
            CAIRO_FORMAT_RGB24 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cairo_surface_t* target = ground(120, 120);
        cairo_surface_t* before = ground(120, 120);
        cairo_surface_t* picture = cairo_image_surface_create(row.format, 20, 20);
        cairo_t* cr = cairo_create(target);
        row.setUp(cr);
        // Called directly, not through drawBoth, whose fallback would paint on the target.
        EXPECT_FALSE(PictureMagnifier::paint(cr, picture, 1));
        cairo_destroy(cr);
        // No tolerance here: a refusal must leave every pixel as it was.
        EXPECT_EQ(largestDifference(target, before), 0);
        cairo_surface_destroy(picture);
        cairo_surface_destroy(before);
        cairo_surface_destroy(target);
    }
}
