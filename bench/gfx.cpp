// Costs of the drawing primitives a screen is made of, on a phone-sized
// surface at scale 2.
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PictureTurner.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <vector>

using namespace zx;

namespace {

// In points; every surface below is kScale times this, 750 by 1334 pixels.
constexpr Size kScreen(375, 667);
constexpr double kScale = 2;

// Owns its cairo surface and releases it at the end of the scope. The benchmarks declare it before
// their GraphicsContext, so the context is destroyed first.
struct Surface {
    cairo_surface_t* surface { cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kScreen.width* kScale), static_cast<int>(kScreen.height* kScale)) };
    ~Surface() { cairo_surface_destroy(surface); }
};

void BM_BareFill(benchmark::State& state)
{
    Surface s;
    GraphicsContext ctx(s.surface, kScale);
    for (auto _ : state) {
        ctx.fillRect(Rect(Point(), kScreen), Color::fromHex(0x2080c0));
        // Flushed inside the loop, so that drawing cairo may still hold back counts in this
        // iteration.
        cairo_surface_flush(s.surface);
    }
}
BENCHMARK(BM_BareFill);

void BM_GradientBackground(benchmark::State& state)
{
    Surface s;
    GraphicsContext ctx(s.surface, kScale);
    Gradient g({ Color::fromHex(0x103060), Color::fromHex(0x60a0e0) });
    for (auto _ : state) {
        ctx.drawLinearGradient(g, Point(0, 0), Point(0, kScreen.height), 0);
        cairo_surface_flush(s.surface);
    }
}
BENCHMARK(BM_GradientBackground);

void BM_ShadowedRoundedCard(benchmark::State& state)
{
    Surface s;
    GraphicsContext ctx(s.surface, kScale);
    ctx.setShadow(Point(0, 3), 6, Color(0, 0, 0, 0.5));
    ctx.setFillColor(Color::white());
    // The path is built once and the shadow and fill colour stay set on the context, so the loop
    // times only the fill with its shadow.
    Path card = Path::roundedRect(Rect(20, 100, 335, 120), 12);
    for (auto _ : state) {
        ctx.fillPath(card);
        cairo_surface_flush(s.surface);
    }
}
BENCHMARK(BM_ShadowedRoundedCard);

void BM_LabelLayoutAndDraw(benchmark::State& state)
{
    Surface s;
    GraphicsContext ctx(s.surface, kScale);
    Font font("HelveticaNeue-Light", 17);
    for (auto _ : state) {
        // Layout is repeated with each draw and both are timed; only the font is made beforehand.
        TextLayout::drawInRect(ctx, "Partly cloudy, 23°", Rect(20, 300, 200, 24), font, Color::white(),
            TextAlignment::Natural, LineBreakMode::TruncateTail);
        cairo_surface_flush(s.surface);
    }
}
BENCHMARK(BM_LabelLayoutAndDraw);

void BM_LightBlurEffect(benchmark::State& state)
{
    ImagePtr snapshot = Image::render(Size(300, 200), kScale, [](GraphicsContext& ctx) {
        ctx.drawLinearGradient(Gradient({ Color::red(), Color::blue() }), Point(), Point(300, 200), 0);
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(snapshot->lightEffect());
}
BENCHMARK(BM_LightBlurEffect);

// A marker drawn turned, as a clock's spinning hour marker is: a 320-pixel
// picture, a sector of a ring over clear ground, shown 2.34 times larger and
// turned a little further each frame. Argument 0: cairo's own paint, clipped
// to the picture's rectangle; 1: the turner, passing over clear blocks.
void BM_TurnedMarker(benchmark::State& state)
{
    constexpr int kSize = 320, kBlock = 8;
    cairo_surface_t* marker = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* c = cairo_create(marker);
    cairo_set_source_rgba(c, 0.9, 0.6, 0.1, 0.9);
    // The outer arc runs forward and the inner one back, so cairo joins their ends and the fill
    // covers the band between radius 95 and 150.
    cairo_arc(c, kSize / 2.0, kSize / 2.0, 150, -0.3, 0.3);
    cairo_arc_negative(c, kSize / 2.0, kSize / 2.0, 95, 0.3, -0.3);
    cairo_fill(c);
    cairo_destroy(c);
    // Cairo must finish its drawing before the pixels are read directly below.
    cairo_surface_flush(marker);
    constexpr int kColumns = kSize / kBlock;
    std::vector<uint8_t> inked(kColumns * kColumns, 0);
    const unsigned char* data = cairo_image_surface_get_data(marker);
    int stride = cairo_image_surface_get_stride(marker);
    // Each pixel that is not fully clear marks the blocks within 2 pixels of it, clamped to the
    // picture. In a row, x = 4 reaches 2 to 6 and marks block 0 only; x = 8 reaches 6 to 10 and
    // marks blocks 0 and 1.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (reinterpret_cast<const uint32_t*>(data + y * stride)[x] != 0)
                for (int by = std::max(0, y - 2) / kBlock; by <= std::min(kSize - 1, y + 2) / kBlock; ++by)
                    for (int bx = std::max(0, x - 2) / kBlock; bx <= std::min(kSize - 1, x + 2) / kBlock; ++bx)
                        inked[size_t(by * kColumns + bx)] = 1;
    // Points into inked, which must stay alive and unresized while the loop runs.
    PictureTurner::InkBlocks blocks { kBlock, kColumns, kColumns, inked.data() };
    Surface s;
    double angle = 1;
    for (auto _ : state) {
        cairo_t* cr = cairo_create(s.surface);
        // Cairo applies the last transform first: the picture's centre (160, 160) moves to the
        // origin, is scaled and turned there, then lands on the surface's centre, in pixels.
        cairo_translate(cr, 375, 667);
        cairo_rotate(cr, angle);
        cairo_scale(cr, 2.3375, 2.3375);
        cairo_translate(cr, -kSize / 2.0, -kSize / 2.0);
        if (state.range(0) == 0) {
            // The pad extend below repeats edge pixels without end, so the clip keeps the paint to
            // the picture's own square.
            cairo_rectangle(cr, 0, 0, kSize, kSize);
            cairo_clip(cr);
            cairo_set_source_surface(cr, marker, 0, 0);
            // Filter and extend belong to the source pattern, so they are set again after each new
            // source.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
        } else {
            PictureTurner::paint(cr, marker, 1, &blocks);
        }
        cairo_destroy(cr);
        cairo_surface_flush(s.surface);
        angle += 0.05;
    }
    cairo_surface_destroy(marker);
}
BENCHMARK(BM_TurnedMarker)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}
