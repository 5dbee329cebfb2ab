#include "platform/layers/LayerCache.h"

#include "platform/layers/Layer.h"

#include "platform/base/Clock.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace zx;

namespace {

// Parts of 100 by 100 device pixels side by side on a target, each a filled
// square of its own colour, painted through a cache frame by frame.
struct Parts {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 100);
    std::vector<std::shared_ptr<Layer>> layers { Layer::layer(), Layer::layer(), Layer::layer(), Layer::layer() };
    LayerCache cache;
    std::vector<size_t> drawnParts; // on the last frame

    ~Parts() { cairo_surface_destroy(target); }

    // One frame under the budget showing the parts whose bits are set in
    // `shown`; answers how many were drawn rather than painted.
    // With boxes, the frame draws only those of the target (which keeps
    // the rest from the frames before).
    int frame(int64_t budget, unsigned shown = 0xf, std::optional<std::vector<LayerCache::Box>> boxes = std::nullopt)
    {
        cache.beginFrame();
        cache.setFrameTarget(target, boxes);
        cache.setMakeBudget(budget);
        cairo_t* cr = cairo_create(target);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        drawnParts.clear();
        for (size_t i = 0; i < layers.size(); ++i) {
            if (!(shown & (1u << i)))
                continue;
            auto draw = [&](cairo_t* c) {
                cairo_set_source_rgb(c, 0.2 * double(i), 0.5, 1 - 0.2 * double(i));
                cairo_rectangle(c, 100.0 * double(i), 0, 100, 100);
                cairo_fill(c);
            };
            if (!cache.paint(cr, LayerCache::Id { layers[i].get(), nullptr }, { { layers[i].get(), 1 } }, draw)) {
                draw(cr);
                drawnParts.push_back(i);
            }
        }
        cairo_destroy(cr);
        cache.endFrame();
        return int(drawnParts.size());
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

// A part changed once stays apart for kSettleFrames frames or kSettleSeconds,
// whichever pass first: at sixty frames a second the frames, on a clock that
// draws a few frames a second the seconds.
TEST(LayerCache, AChangedPartSettlesAfterItsFramesOrItsSecondsWhicheverPassFirst)
{
    struct Case {
        const char* what;
        double frameSeconds;
        size_t framesApart; // frames begun after the change before it has settled
    } cases[] = {
        { "sixty frames a second", 1.0 / 60, LayerCache::kSettleFrames },
        { "four frames a second", 0.25, size_t(LayerCache::kSettleSeconds / 0.25) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        LayerCache cache;
        auto part = Layer::layer();
        cache.beginFrame();
        cache.endFrame();
        part->setOpacity(0.5);
        uint64_t stamp = part->ownVersion();
        size_t apart = 0;
        for (;;) {
            clock.advance(c.frameSeconds);
            cache.beginFrame();
            bool settled = cache.settledBefore() >= stamp;
            cache.endFrame();
            if (settled || apart > 2 * LayerCache::kSettleFrames)
                break;
            ++apart;
        }
        EXPECT_EQ(apart, c.framesApart);
    }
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

// A part inside a part: while the outer picture is made, the inner one is
// made as a picture of its own only when the cache makes inner parts; off, it
// is drawn into the outer picture and made when it is painted on its own.
TEST(LayerCache, InnerPartsAreMadeWithTheOuterPictureOnlyWhenAsked)
{
    for (bool makesInner : { true, false }) {
        auto outer = Layer::layer(), inner = Layer::layer();
        LayerCache cache;
        cache.setMakesInnerParts(makesInner);
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
        auto drawInner = [](cairo_t* c) {
            cairo_set_source_rgb(c, 0.1, 0.8, 0.3);
            cairo_rectangle(c, 120, 20, 60, 60);
            cairo_fill(c);
        };
        auto drawOuter = [&](cairo_t* c) {
            cairo_set_source_rgb(c, 0.7, 0.2, 0.4);
            cairo_rectangle(c, 10, 10, 80, 80);
            cairo_fill(c);
            if (!cache.paint(c, LayerCache::Id { inner.get(), nullptr }, { { inner.get(), 1 } }, drawInner))
                drawInner(c);
        };
        auto frame = [&] {
            cache.beginFrame();
            cairo_t* cr = cairo_create(target);
            if (!cache.paint(cr, LayerCache::Id { outer.get(), nullptr }, { { outer.get(), 1 } }, drawOuter))
                drawOuter(cr);
            cairo_destroy(cr);
            cache.endFrame();
            return cache.stats().madeParts;
        };
        frame();
        EXPECT_EQ(frame(), makesInner ? 2 : 1) << makesInner;
        EXPECT_EQ(frame(), 0) << makesInner;
        cairo_surface_destroy(target);
    }
}

// A picture whose every pixel is opaque is painted as an opaque one (copied
// instead of blended); one pixel that lets the ground through keeps it
// blended. Either way each frame shows what drawing the part does, over a
// ground the part must cover or let through.
TEST(LayerCache, OpaqueAndNearlyOpaquePicturesPaintAsDrawn)
{
    for (bool leak : { false, true }) {
        auto part = Layer::layer();
        auto draw = [&](cairo_t* c) {
            cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, 120, 80);
            cairo_pattern_add_color_stop_rgb(ramp, 0, 0.9, 0.8, 0.1);
            cairo_pattern_add_color_stop_rgb(ramp, 1, 0.1, 0.3, 0.9);
            cairo_set_source(c, ramp);
            cairo_rectangle(c, 20, 10, 120, 80);
            // A pinhole the ground shows through.
            if (leak) {
                cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_rectangle(c, 60, 40, 1, 1);
            }
            cairo_fill(c);
            cairo_pattern_destroy(ramp);
        };
        auto frame = [&](cairo_surface_t* target, LayerCache* cache, double x) {
            cairo_t* cr = cairo_create(target);
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_paint(cr);
            cairo_translate(cr, x, 0);
            if (!cache || !cache->paint(cr, LayerCache::Id { part.get(), nullptr }, { { part.get(), 1 } }, draw))
                draw(cr);
            cairo_destroy(cr);
            cairo_surface_flush(target);
        };
        cairo_surface_t* kept = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
        cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
        LayerCache cache;
        int painted = 0;
        // Whole pixels, then moving between them (painted filtered, its edges
        // blended with the ground as a drawn edge between pixels is).
        for (double x : { 0.0, 0.0, 0.0, 7.0, 30.0, 30.5, 31.25 }) {
            cache.beginFrame();
            frame(kept, &cache, x);
            cache.endFrame();
            painted += cache.stats().paintedParts;
            frame(drawn, nullptr, x);
            const unsigned char* a = cairo_image_surface_get_data(kept);
            const unsigned char* b = cairo_image_surface_get_data(drawn);
            size_t bytes = size_t(cairo_image_surface_get_stride(kept)) * 100;
            int worst = 0;
            for (size_t i = 0; i < bytes; ++i)
                worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
            EXPECT_LE(worst, x == std::floor(x) ? 0 : 12) << "leak " << leak << " at " << x;
        }
        EXPECT_EQ(painted, 6) << leak;
        cairo_surface_destroy(kept);
        cairo_surface_destroy(drawn);
    }
}

TEST(LayerCache, PastThePictureBudgetThePicturesPaintedLeastRecentlyGoFirst)
{
    ScopedManualClock clock;
    Parts parts;
    parts.frame(INT64_MAX);
    parts.frame(INT64_MAX);
    EXPECT_EQ(parts.cache.keptPixels(), 4 * 100 * 100);
    // Painted last: part 2, then 0, then 3; part 1 on the frame over the
    // budget of two parts, which keeps it and the one painted just before.
    for (unsigned part : { 2, 0, 3 })
        parts.frame(INT64_MAX, 1u << part);
    parts.cache.setPictureBudget(2 * 100 * 100);
    parts.frame(INT64_MAX, 1u << 1);
    EXPECT_EQ(parts.cache.stats().releasedBytes, size_t(2 * 100 * 100 * 4));
    EXPECT_EQ(parts.cache.keptPixels(), 2 * 100 * 100);
    // Parts 2 and 0 are drawn again, 1 and 3 painted from their pictures.
    parts.frame(INT64_MAX);
    EXPECT_EQ(parts.drawnParts, (std::vector<size_t> { 0, 2 }));
    EXPECT_EQ(parts.cache.stats().paintedParts, 2);
}

// Pictures painted a moment ago (a menu closed and opened again) may take
// the allowance past the budget; once they have not been painted for a few
// seconds, they are held to the budget again, least recent first, and never
// more than the allowance past it.
TEST(LayerCache, PicturesPaintedLatelyMayGoPastTheBudgetByTheAllowance)
{
    ScopedManualClock clock;
    Parts parts;
    parts.frame(INT64_MAX);
    parts.frame(INT64_MAX);
    parts.cache.setPictureBudget(2 * 100 * 100);
    parts.cache.setRecentAllowance(1 * 100 * 100);
    // Parts 2 and 3 left out in turn: past the budget, the allowance keeps
    // one of them, the one painted later.
    parts.frame(INT64_MAX, 0b1011);
    parts.frame(INT64_MAX, 0b0011);
    EXPECT_EQ(parts.cache.keptPixels(), 4 * 100 * 100 - 100 * 100);
    clock.advance(LayerCache::kRecentSeconds / 2);
    parts.frame(INT64_MAX, 0b0011);
    EXPECT_EQ(parts.cache.keptPixels(), 3 * 100 * 100);
    // Shown again, part 3 is painted from its picture.
    parts.frame(INT64_MAX, 0b1000);
    EXPECT_TRUE(parts.drawnParts.empty());
    EXPECT_EQ(parts.cache.stats().paintedParts, 1);
    // Not painted for a while, the pictures past the budget go.
    clock.advance(LayerCache::kRecentSeconds + 0.5);
    parts.frame(INT64_MAX, 0b0001);
    EXPECT_EQ(parts.cache.keptPixels(), 2 * 100 * 100);
}

// A frame that draws only a box of a kept target (a picture that came in)
// paints none of the parts around it; they still show, and their pictures
// stay past the budget and the idle release until a frame draws over them,
// or the next frame that draws everything would make them all anew.
TEST(LayerCache, PicturesStillShownOutsideTheFramesBoxesAreKept)
{
    ScopedManualClock clock;
    Parts parts;
    parts.frame(INT64_MAX);
    parts.frame(INT64_MAX);
    parts.cache.setPictureBudget(100 * 100);
    using Box = LayerCache::Box;
    const Box first { 0, 0, 100, 100 }, third { 200, 0, 300, 100 }, nearThird { 250, 50, 260, 60 };
    struct Step {
        double wait; // seconds since the frame before
        std::optional<std::vector<Box>> boxes; // none: the frame draws all
        int64_t keptParts; // after the frame and an idle release
    } steps[] = {
        // Part 0 alone is drawn: the other three still show.
        { 0, std::vector<Box> { first }, 4 },
        { LayerCache::kKeepSeconds + 1, std::vector<Box> { first }, 4 },
        // A box over part 2 that does not paint it: it shows no more.
        { 1, std::vector<Box> { first, nearThird }, 3 },
        { 0, std::vector<Box> { third }, 3 },
        // A frame drawing everything and painting part 0 alone.
        { 0, std::nullopt, 1 },
    };
    for (const auto& step : steps) {
        clock.advance(step.wait);
        parts.frame(INT64_MAX, 0b0001, step.boxes);
        parts.cache.releaseIdle();
        EXPECT_EQ(parts.cache.keptPixels(), step.keptParts * 100 * 100) << step.wait;
    }
}

TEST(LayerCache, PicturesNotPaintedForAFewSecondsAreReleasedThoseOfTheLastFrameApart)
{
    ScopedManualClock clock;
    Parts parts;
    parts.frame(INT64_MAX);
    parts.frame(INT64_MAX);
    parts.frame(INT64_MAX, 0b0011);
    clock.advance(LayerCache::kKeepSeconds - 1);
    EXPECT_EQ(parts.cache.releaseIdle(), 0u);
    // Idle past the age, no frame drawn: parts 2 and 3 go, the last frame's stay.
    clock.advance(2);
    EXPECT_EQ(parts.cache.releaseIdle(), size_t(2 * 100 * 100 * 4));
    EXPECT_EQ(parts.cache.keptPixels(), 2 * 100 * 100);
    // The next frame, which shows part 0 alone, lets part 1 go.
    parts.frame(INT64_MAX, 0b0001);
    EXPECT_EQ(parts.cache.stats().paintedParts, 1);
    EXPECT_EQ(parts.cache.keptPixels(), 100 * 100);
    // What the system runs short of memory for: all but the last frame's.
    parts.frame(INT64_MAX, 0b0100);
    parts.frame(INT64_MAX, 0b0100);
    EXPECT_EQ(parts.cache.keptPixels(), 2 * 100 * 100);
    EXPECT_EQ(parts.cache.releaseAllButLastFrame(), size_t(100 * 100 * 4));
    EXPECT_EQ(parts.cache.keptPixels(), 100 * 100);
}
