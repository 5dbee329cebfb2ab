#pragma once

// Frame timing shared by the drawing benchmarks: a frame of every visible
// window, and beside it a bare cairo fill of the same surface, so a frame's
// cost reads as a multiple of the cheapest possible frame.

#include "platform/gfx/GraphicsContext.h"
#include "platform/layers/Compositor.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace benchframe {

// The drawing thread's processor time: the machine may be shared, and a
// frame is drawn on this thread alone.
inline double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Page faults taken by this thread so far: a fresh page costs a fault, and
// on a virtual machine a large page can cost milliseconds.
inline long threadFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The page faults the last drawFrame took (counted while frames are traced).
inline long& lastFrameFaults()
{
    static long faults = 0;
    return faults;
}

inline bool tracingFrames()
{
    static const bool on = std::getenv("ZX_BENCH_FRAMES") != nullptr;
    return on;
}

// Draws every visible window into the surface over a black ground.
inline void drawFrame(zx::Compositor& compositor, cairo_surface_t* surface, double scale)
{
    long faults = tracingFrames() ? threadFaults() : 0;
    compositor.prepareFrame();
    {
        zx::GraphicsContext context(surface, scale);
        cairo_set_source_rgb(context.cairo(), 0, 0, 0);
        cairo_paint(context.cairo());
        compositor.drawWindows(context, scale);
    }
    cairo_surface_flush(surface);
    if (tracingFrames())
        lastFrameFaults() = threadFaults() - faults;
}

// One frame drawn and timed on the drawing thread.
inline double timedFrame(zx::Compositor& compositor, cairo_surface_t* surface, double scale)
{
    double begin = threadSeconds();
    drawFrame(compositor, surface, scale);
    return threadSeconds() - begin;
}

// With ZX_BENCH_FRAMES set, one line per timed frame: its time and what the
// compositor drew, made and painted, to find which frames cost most and why.
inline void traceFrame(const char* what, int index, double seconds, const zx::Compositor& compositor)
{
    if (!tracingFrames())
        return;
    const auto& stats = compositor.lastFrameStats();
    std::printf("  %s %3d: %7.2f ms, %3zu layers drawn, %3d parts made, %3d painted, faults %ld\n", what, index,
        seconds * 1000, stats.drawnLayers.size(), stats.madeParts, stats.paintedParts, lastFrameFaults());
}

// The mean frame of what the visible windows show while time runs at 60
// frames a second, as it does on screen: `settle` frames drawn first so that
// running animations (a clock's hands, its icons' rain and snow) are in their
// steady state, then `count` frames timed.
inline double meanRunningFrame(
    zx::Compositor& compositor, cairo_surface_t* surface, double scale, int settle, int count)
{
    for (int i = 0; i < settle; ++i) {
        zx::RunLoop::main().advanceAndRun(1.0 / 60);
        drawFrame(compositor, surface, scale);
    }
    double total = 0;
    for (int i = 0; i < count; ++i) {
        zx::RunLoop::main().advanceAndRun(1.0 / 60);
        double frame = timedFrame(compositor, surface, scale);
        traceFrame("still", i, frame, compositor);
        total += frame;
    }
    return count > 0 ? total / count : 0;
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

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double smallest(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// Each iteration lets `advance` move time on, then times one frame (the
// iteration's manual time), one bare fill and, when given, the same frame
// drawn by a compositor that keeps no pictures between frames (every layer
// drawn anew), all in processor time. Reports the frames' and the fill's
// smallest and median times and their ratios: frame_to_fill (median),
// frame_to_fill_min (smallest frame over smallest fill) and the same for the
// full redraw, and prints them on one line with the goal.
template<class Advance>
void timeFramesAgainstFill(benchmark::State& state, zx::Compositor& compositor, cairo_surface_t* surface, double scale,
    Advance advance, zx::Compositor* fullRedraw = nullptr, const char* name = "frame", double goal = 0)
{
    std::vector<double> frames, fills, fulls;
    for (auto _ : state) {
        advance();
        double begin = threadSeconds();
        drawFrame(compositor, surface, scale);
        double drawn = threadSeconds();
        fillSurface(surface);
        double filled = threadSeconds();
        frames.push_back(drawn - begin);
        fills.push_back(filled - drawn);
        if (fullRedraw) {
            double start = threadSeconds();
            drawFrame(*fullRedraw, surface, scale);
            fulls.push_back(threadSeconds() - start);
        }
        state.SetIterationTime(drawn - begin);
    }
    double fillMin = smallest(fills), fillMedian = median(fills);
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["frame_ms"] = median(frames) * 1000;
    state.counters["frame_min_ms"] = smallest(frames) * 1000;
    state.counters["cairo_fill_ms"] = fillMedian * 1000;
    state.counters["frame_to_fill"] = ratio(median(frames), fillMedian);
    state.counters["frame_to_fill_min"] = ratio(smallest(frames), fillMin);
    if (fullRedraw) {
        state.counters["full_redraw_ms"] = median(fulls) * 1000;
        state.counters["full_to_fill"] = ratio(median(fulls), fillMedian);
        state.counters["full_to_fill_min"] = ratio(smallest(fulls), fillMin);
    }
    std::printf("%s: %.3f ms (min %.3f), bare fill %.3f ms (min %.3f): %.1fx the fill (min over min %.1fx)", name,
        median(frames) * 1000, smallest(frames) * 1000, fillMedian * 1000, fillMin * 1000,
        ratio(median(frames), fillMedian), ratio(smallest(frames), fillMin));
    if (fullRedraw)
        std::printf("; every layer drawn anew %.1fx (min %.1fx)", ratio(median(fulls), fillMedian),
            ratio(smallest(fulls), fillMin));
    if (goal > 0)
        std::printf("; goal <= %gx", goal);
    std::printf("\n");
}

} // namespace benchframe
