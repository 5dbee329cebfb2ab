#pragma once

// Frame timing shared by the drawing benchmarks: a frame of every visible
// window, and beside it a bare cairo fill of the same surface, so a frame's
// cost reads as a multiple of the cheapest possible frame.

#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Compositor.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <chrono>

namespace benchframe {

// Draws every visible window into the surface over a black ground.
inline void drawFrame(zx::Compositor& compositor, cairo_surface_t* surface, double scale)
{
    compositor.prepareFrame();
    {
        zx::GraphicsContext context(surface, scale);
        cairo_set_source_rgb(context.cairo(), 0, 0, 0);
        cairo_paint(context.cairo());
        compositor.drawWindows(context, scale);
    }
    cairo_surface_flush(surface);
}

// The cheapest frame: one flat fill of the surface.
inline void fillSurface(cairo_surface_t* surface)
{
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

// Each iteration lets `advance` move time on, then times one frame (the
// iteration's manual time) and one bare fill; reports both means and their
// ratio as the counters frame_ms, cairo_fill_ms and frame_to_fill.
template<class Advance>
void timeFramesAgainstFill(
    benchmark::State& state, zx::Compositor& compositor, cairo_surface_t* surface, double scale, Advance advance)
{
    using Seconds = std::chrono::duration<double>;
    double frameTotal = 0, fillTotal = 0;
    for (auto _ : state) {
        advance();
        auto begin = std::chrono::steady_clock::now();
        drawFrame(compositor, surface, scale);
        auto drawn = std::chrono::steady_clock::now();
        fillSurface(surface);
        auto filled = std::chrono::steady_clock::now();
        double frame = Seconds(drawn - begin).count();
        frameTotal += frame;
        fillTotal += Seconds(filled - drawn).count();
        state.SetIterationTime(frame);
    }
    double n = double(state.iterations());
    state.counters["frame_ms"] = frameTotal / n * 1000;
    state.counters["cairo_fill_ms"] = fillTotal / n * 1000;
    state.counters["frame_to_fill"] = fillTotal > 0 ? frameTotal / fillTotal : 0;
}

} // namespace benchframe
