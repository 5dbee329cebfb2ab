#include "platform/gfx/PictureTestSupport.h"
#include "platform/gfx/PictureTurner.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace zx;
using picturetest::ground;
using picturetest::largestDifference;
using picturetest::paintWithCairo;

namespace {

// A ring of soft and hard-edged patches over clear ground, clear along the
// picture's edges.
cairo_surface_t* ring(int size)
{
    double centre = size / 2.0;
    return picturetest::seededPicture(
        size, size, 11,
        [=](int x, int y) {
            double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre) / centre;
            return (r > 0.55 && r < 0.9 && ((x / 5 + y / 4) % 3 != 0)) || (r < 0.2 && (x * y) % 7 == 2);
        },
        [](int x, int y) { return (x + y) % 4 == 0; });
}

// The ink blocks of a picture, as a layer renderer keeps them: each block
// marked when a pixel within two pixels of it is not clear.
struct Blocks {
    std::vector<uint8_t> inked;
    PictureTurner::InkBlocks view;
};

Blocks blocksOf(cairo_surface_t* picture, int block)
{
    int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    Blocks blocks;
    int columns = (width + block - 1) / block, rows = (height + block - 1) / block;
    blocks.inked.assign(size_t(columns * rows), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (reinterpret_cast<const uint32_t*>(data + y * stride)[x] == 0)
                continue;
            for (int by = std::max(0, y - 2) / block; by <= std::min(height - 1, y + 2) / block; ++by)
                for (int bx = std::max(0, x - 2) / block; bx <= std::min(width - 1, x + 2) / block; ++bx)
                    blocks.inked[size_t(by * columns + bx)] = 1;
        }
    blocks.view = { block, columns, rows, blocks.inked.data() };
    return blocks;
}

struct TurnPlacement {
    double x, y, angle, scaleX, scaleY;
};

// User space on the picture's pixels, turned about its centre and placed.
void place(cairo_t* cr, const TurnPlacement& at, int size)
{
    cairo_translate(cr, at.x, at.y);
    cairo_rotate(cr, at.angle);
    cairo_scale(cr, at.scaleX, at.scaleY);
    cairo_translate(cr, -size / 2.0, -size / 2.0);
}

enum class Into { Target, Recording, ClipBetweenPixels };

// The drawing made by cairo and by the turner, each onto its own copy of the
// ground; answers whether the turner took it.
bool drawBoth(cairo_surface_t* byCairo, cairo_surface_t* byTurner, cairo_surface_t* picture, const TurnPlacement& at,
    double alpha, Into into, const PictureTurner::InkBlocks* ink)
{
    int size = cairo_image_surface_get_width(picture);
    bool taken = false;
    auto draw = [&](cairo_surface_t* target, bool turner) {
        cairo_t* cr = cairo_create(target);
        cairo_rectangle(cr, into == Into::ClipBetweenPixels ? 4.5 : 4, 6, 190, 170);
        cairo_rectangle(cr, 30, 176, 60, 30);
        cairo_clip(cr);
        cairo_surface_t* recording = nullptr;
        cairo_t* c = cr;
        if (into == Into::Recording) {
            recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
            c = cairo_create(recording);
            cairo_rectangle(c, into == Into::ClipBetweenPixels ? 4.5 : 4, 6, 190, 170);
            cairo_rectangle(c, 30, 176, 60, 30);
            cairo_clip(c);
        }
        place(c, at, size);
        if (turner)
            taken = PictureTurner::paint(c, picture, alpha, ink);
        if (!turner || !taken)
            paintWithCairo(c, picture, alpha, true);
        if (recording) {
            cairo_destroy(c);
            cairo_set_source_surface(cr, recording, 0, 0);
            cairo_paint(cr);
            cairo_surface_destroy(recording);
        }
        cairo_destroy(cr);
    };
    draw(byCairo, false);
    draw(byTurner, true);
    return taken;
}

} // namespace

TEST(PictureTurner, PaintsAsCairoPaintsATurnedPicture)
{
    struct Row {
        const char* what;
        TurnPlacement at;
        double alpha;
    };
    const std::vector<Row> rows = {
        { "a sixth of a turn, 2.3x", { 100.25, 95.5, M_PI / 3, 2.3375, 2.3375 }, 1 },
        { "a quarter turn, whole pixels", { 100, 100, M_PI / 2, 2, 2 }, 1 },
        { "turned and faded", { 97.6, 103.1, 1.23, 1.7, 2.1 }, 0.6 },
        { "as large as its pixels, nearly clear", { 99, 101, -0.4, 1, 1 }, 0.03 },
        { "mirrored", { 101, 99, 0, -2, 2 }, 0.9 },
        { "upside down and past the target", { 40.5, 30.5, M_PI, 3, 3 }, 1 },
    };
    cairo_surface_t* picture = ring(64);
    Blocks blocks = blocksOf(picture, 8);
    for (Into into : { Into::Target, Into::Recording, Into::ClipBetweenPixels })
        for (bool withInk : { false, true })
            for (const Row& row : rows) {
                SCOPED_TRACE(row.what);
                SCOPED_TRACE(int(into));
                SCOPED_TRACE(withInk ? "passing over clear blocks" : "every pixel sampled");
                cairo_surface_t* byCairo = ground(220, 220);
                cairo_surface_t* byTurner = ground(220, 220);
                EXPECT_TRUE(
                    drawBoth(byCairo, byTurner, picture, row.at, row.alpha, into, withInk ? &blocks.view : nullptr));
                int differing = 0;
                // The same pixels but where a position rounds the other way:
                // cairo holds its positions exact at the centre of each of the
                // pieces it cuts the drawing into, this at the centre of the
                // whole, so that the last of 16 fixed-point bits differs.
                EXPECT_LE(largestDifference(byCairo, byTurner, &differing), 2);
                EXPECT_LE(differing, 220 * 220 * 4 / 50);
                cairo_surface_destroy(byCairo);
                cairo_surface_destroy(byTurner);
            }
    cairo_surface_destroy(picture);
}

// Passing over the blocks without ink leaves out only pixels it would have
// left as they were: at every turn, magnified or not, a needle (a thin
// picture, like a clock's hand), a ring and a comb come out the same, pixel
// for pixel, as when every pixel within reach is sampled.
TEST(PictureTurner, PassingOverClearBlocksDrawsTheSamePixels)
{
    cairo_surface_t* needle = picturetest::seededPicture(
        12, 64, 5, [](int x, int y) { return x >= 3 && x < 9 && y >= 3 && y < 61 && (y > 40 || x >= 4); },
        [](int x, int y) { return (x + y) % 3 == 0; });
    cairo_surface_t* disc = ring(64);
    // Teeth standing apart, more of them across a row than runs are kept.
    cairo_surface_t* comb = picturetest::seededPicture(
        260, 40, 7, [](int x, int y) { return x % 32 >= 12 && x % 32 < 20 && y >= 4 && y < 36; });
    for (cairo_surface_t* picture : { needle, disc, comb }) {
        Blocks blocks = blocksOf(picture, 8);
        for (double magnified : { 1.0, 2.6875 })
            for (int step = 0; step < 24; ++step) {
                SCOPED_TRACE(step);
                SCOPED_TRACE(magnified);
                TurnPlacement at { 150.3 + step % 3, 96.7, step * M_PI / 12 + 0.05, magnified, magnified };
                cairo_surface_t* sampled = ground(320, 220);
                cairo_surface_t* passed = ground(320, 220);
                for (auto [target, ink] : { std::pair { sampled, (const PictureTurner::InkBlocks*)nullptr },
                         std::pair { passed, (const PictureTurner::InkBlocks*)&blocks.view } }) {
                    cairo_t* cr = cairo_create(target);
                    cairo_rectangle(cr, 4, 6, 310, 120);
                    cairo_rectangle(cr, 30, 126, 150, 80);
                    cairo_clip(cr);
                    cairo_translate(cr, at.x, at.y);
                    cairo_rotate(cr, at.angle);
                    cairo_scale(cr, at.scaleX, at.scaleY);
                    cairo_translate(cr, -cairo_image_surface_get_width(picture) / 2.0,
                        -cairo_image_surface_get_height(picture) / 2.0);
                    EXPECT_TRUE(PictureTurner::paint(cr, picture, 0.9, ink));
                    cairo_destroy(cr);
                }
                EXPECT_EQ(largestDifference(sampled, passed), 0);
                cairo_surface_destroy(sampled);
                cairo_surface_destroy(passed);
            }
    }
    cairo_surface_destroy(needle);
    cairo_surface_destroy(disc);
    cairo_surface_destroy(comb);
}

// What it does not take it leaves alone, so cairo draws it as before.
TEST(PictureTurner, LeavesOtherDrawingsToCairo)
{
    struct Row {
        const char* what;
        TurnPlacement at;
        cairo_format_t format;
        bool inkOnEdge;
        cairo_operator_t op;
    };
    const std::vector<Row> rows = {
        { "not turned", { 50, 50, 0, 2, 2 }, CAIRO_FORMAT_ARGB32, false, CAIRO_OPERATOR_OVER },
        { "shown smaller than its pixels", { 50, 50, 0.5, 0.8, 2 }, CAIRO_FORMAT_ARGB32, false, CAIRO_OPERATOR_OVER },
        { "ink on its edge", { 50, 50, 0.5, 2, 2 }, CAIRO_FORMAT_ARGB32, true, CAIRO_OPERATOR_OVER },
        { "a picture without alpha", { 50, 50, 0.5, 2, 2 }, CAIRO_FORMAT_RGB24, false, CAIRO_OPERATOR_OVER },
        { "another operator", { 50, 50, 0.5, 2, 2 }, CAIRO_FORMAT_ARGB32, false, CAIRO_OPERATOR_SOURCE },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cairo_surface_t* target = ground(120, 120);
        cairo_surface_t* before = ground(120, 120);
        cairo_surface_t* picture = cairo_image_surface_create(row.format, 20, 20);
        cairo_t* p = cairo_create(picture);
        cairo_set_source_rgba(p, 0.5, 0.2, 0.1, 0.8);
        cairo_rectangle(p, row.inkOnEdge ? 0 : 5, 5, 10, 10);
        cairo_fill(p);
        cairo_destroy(p);
        cairo_t* cr = cairo_create(target);
        cairo_set_operator(cr, row.op);
        place(cr, row.at, 20);
        EXPECT_FALSE(PictureTurner::paint(cr, picture, 1));
        cairo_destroy(cr);
        EXPECT_EQ(largestDifference(target, before), 0);
        cairo_surface_destroy(picture);
        cairo_surface_destroy(before);
        cairo_surface_destroy(target);
    }
}
