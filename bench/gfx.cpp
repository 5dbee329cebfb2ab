// Costs of the drawing primitives a screen is made of, on a phone-sized
// surface at scale 2.
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

using namespace zx;

namespace {

constexpr Size kScreen(375, 667);
constexpr double kScale = 2;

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

}
