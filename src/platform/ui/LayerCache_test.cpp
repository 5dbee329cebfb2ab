#include "platform/ui/LayerCache.h"

#include "platform/ui/Layer.h"

#include <cairo.h>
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
