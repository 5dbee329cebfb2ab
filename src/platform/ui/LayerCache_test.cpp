#include "platform/ui/LayerCache.h"

#include "platform/ui/Layer.h"

#include <cairo.h>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace zx;

namespace {

// Parts of 100 by 100 device pixels side by side on a target, each a filled
// square of its own colour, painted through a cache frame by frame.
struct Parts {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 100);
    std::vector<std::shared_ptr<Layer>> layers { Layer::layer(), Layer::layer(), Layer::layer(), Layer::layer() };
    LayerCache cache;

    ~Parts() { cairo_surface_destroy(target); }

    // One frame under the budget; answers how many parts were drawn rather than painted.
    int frame(int64_t budget)
    {
        cache.beginFrame();
        cache.setMakeBudget(budget);
        cairo_t* cr = cairo_create(target);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        int drawn = 0;
        for (size_t i = 0; i < layers.size(); ++i) {
            auto draw = [&](cairo_t* c) {
                cairo_set_source_rgb(c, 0.2 * double(i), 0.5, 1 - 0.2 * double(i));
                cairo_rectangle(c, 100.0 * double(i), 0, 100, 100);
                cairo_fill(c);
            };
            if (!cache.paint(cr, LayerCache::Id { layers[i].get(), nullptr }, { { layers[i].get(), 1 } }, draw)) {
                draw(cr);
                ++drawn;
            }
        }
        cairo_destroy(cr);
        cache.endFrame();
        return drawn;
    }

    uint32_t pixel(int x, int y)
    {
        cairo_surface_flush(target);
        auto* row = cairo_image_surface_get_data(target) + y * cairo_image_surface_get_stride(target);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
};

}

TEST(LayerCache, PartsPastTheMakeBudgetAreDrawnAndMadeOnLaterFrames)
{
    Parts parts;
    // The first frame keeps nothing: parts are kept once seen unchanged.
    EXPECT_EQ(parts.frame(25000), 4);
    std::vector<uint32_t> drawnPixels;
    for (int i = 0; i < 4; ++i)
        drawnPixels.push_back(parts.pixel(100 * i + 50, 50));
    // A budget of two and a half parts: three are made (the last one begun
    // within it), the fourth is drawn as it is.
    EXPECT_EQ(parts.frame(25000), 1);
    EXPECT_EQ(parts.cache.stats().madeParts, 3);
    // The next frame makes the rest; then every part is painted.
    EXPECT_EQ(parts.frame(25000), 0);
    EXPECT_EQ(parts.cache.stats().madeParts, 1);
    EXPECT_EQ(parts.frame(0), 0);
    EXPECT_EQ(parts.cache.stats().madeParts, 0);
    EXPECT_EQ(parts.cache.stats().paintedParts, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(parts.pixel(100 * i + 50, 50), drawnPixels[i]) << i;
}

// A page pushed in from the right edge of a 400 by 400 target, shown through
// the strip that has slid in so far: kept once, it is painted from its one
// picture as the strip widens, and each frame shows what drawing it would.
TEST(LayerCache, APagePushedInThroughAWideningStripIsMadeOnce)
{
    const int side = 400;
    auto page = Layer::layer();
    auto draw = [&](cairo_t* c) {
        cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, side, side);
        cairo_pattern_add_color_stop_rgb(ramp, 0, 0.9, 0.2, 0.1);
        cairo_pattern_add_color_stop_rgb(ramp, 1, 0.1, 0.3, 0.9);
        cairo_set_source(c, ramp);
        cairo_rectangle(c, 0, 0, side, side);
        cairo_fill(c);
        cairo_pattern_destroy(ramp);
        cairo_set_source_rgb(c, 1, 1, 1);
        cairo_rectangle(c, 30, 50, 7, side - 100);
        cairo_fill(c);
    };
    // Draws the frame with the strip `shown` pixels wide; `cache` null draws it directly.
    auto frame = [&](cairo_surface_t* target, LayerCache* cache, int shown) {
        cairo_t* cr = cairo_create(target);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_rectangle(cr, side - shown, 0, shown, side);
        cairo_clip(cr);
        cairo_translate(cr, side - shown, 0);
        if (!cache || !cache->paint(cr, LayerCache::Id { page.get(), nullptr }, { { page.get(), 1 } }, draw))
            draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
    };
    cairo_surface_t* kept = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    LayerCache cache;
    int made = 0;
    for (int shown : { 12, 30, 70, 150, 260, 360, 400 }) {
        cache.beginFrame();
        frame(kept, &cache, shown);
        cache.endFrame();
        made += cache.stats().madeParts;
        frame(drawn, nullptr, shown);
        EXPECT_EQ(0,
            std::memcmp(cairo_image_surface_get_data(kept), cairo_image_surface_get_data(drawn),
                size_t(cairo_image_surface_get_stride(kept)) * side))
            << "strip " << shown;
    }
    EXPECT_EQ(made, 1);
    cairo_surface_destroy(kept);
    cairo_surface_destroy(drawn);
}
