// The cost of scrolling the tide chart: a 9-day chart at phone size and
// scale 2 scrolled by 22 points a frame for 120 frames, each frame timed on
// the drawing thread's processor time, beside frames of the same chart
// standing still in the same run. Prints the worst scrolling frame, the mean
// still frame and their ratio (the goal is at most 2).

#include "BenchFrame.h"
#include "tide/TideChartFixtureSource.h"

#include "settings/cfgService.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/TimeZone.h"
#include "platform/layers/Compositor.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <ctime>

using namespace zx;

namespace {

// Measures drawing cost by reading the calling thread's processor clock before and after each
// drawn frame, so time spent waiting or used by other threads is left out. The benchmark pins the
// device profile, time zone and clock, builds the chart in a window, then draws through one
// lambda. Each pass takes its still frames at offset zero before it scrolls, and totals kept
// across the passes become the averages reported at the end.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void BM_TideChartScroll(benchmark::State& state)
{
    ScopedDeviceProfile profile(DeviceProfile(DeviceProfile::ScreenClass::Phone4_7));
    ScopedTimeZone zone(TimeZone::gmt());
    double day = Calendar::gmt().date(2026, 6, 15).timeIntervalSince1970();
    ScopedManualClock clock(day + 15 * 3600);
    Application::shared().dispatchDidBecomeActive();
    // The refresh comes after the profile is set, and the window, chart and surface all take their
    // size from the bounds read next.
    Screen::mainScreen().refresh();
    Rect bounds = Screen::mainScreen().bounds();
    auto window = Window::create(bounds);
    window->setBackgroundColor(Color::fromRGB8(14, 20, 28));
    auto host = std::make_shared<TideChartFixtureSource>(Rect(0, 20, bounds.width(), bounds.height() / 2));
    if (!host->load(std::string(ZX_TESTDATA_DIR) + "/tide/station-9days.xml", day)) {
        state.SkipWithError("the tide fixture did not load");
        return;
    }
    host->nowDate = Date::now().timeIntervalSince1970();
    window->addSubview(host);
    host->buildChart();
    window->makeKeyAndVisible();
    auto* scroll = host->lineChart()->linesScrollView();

    double scale = 2;
    int width = int(bounds.width() * scale), height = int(bounds.height() * scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    Compositor compositor(Window::rootLayers);
    auto frame = [&] {
        // The run loop advances before the clock is read, so the work it does stays out of the
        // frame's time.
        RunLoop::main().advanceAndRun(1.0 / 60);
        double begin = threadSeconds();
        benchframe::drawFrame(compositor, surface, scale);
        return threadSeconds() - begin;
    };
    // Everything drawn once before timing.
    for (int i = 0; i < 10; ++i)
        frame();

    double worstTotal = 0, meanTotal = 0, stillTotal = 0;
    for (auto _ : state) {
        scroll->setContentOffset(Point(0, 0));
        // This frame's time is dropped: from the second pass on, the offset has just jumped back
        // from 2640 points (120 * 22), which is no still frame.
        frame();
        double still = 0;
        for (int i = 0; i < 30; ++i)
            still += frame();
        still /= 30;
        double worst = 0, sum = 0;
        for (int i = 1; i <= 120; ++i) {
            scroll->setContentOffset(Point(i * 22.0, 0));
            double t = frame();
            worst = std::max(worst, t);
            sum += t;
        }
        worstTotal += worst;
        meanTotal += sum / 120;
        stillTotal += still;
        state.SetIterationTime(worst);
    }
    cairo_surface_destroy(surface);
    double n = double(state.iterations());
    state.counters["scroll_worst_frame_ms"] = worstTotal / n * 1000;
    state.counters["scroll_mean_frame_ms"] = meanTotal / n * 1000;
    state.counters["still_frame_ms"] = stillTotal / n * 1000;
    // The pass count cancels out, so the totals are divided directly: worst frames of 4, 5 and 6
    // ms beside still means of 3 ms give 15 / 9, about 1.67.
    state.counters["worst_to_still"] = stillTotal > 0 ? worstTotal / stillTotal : 0;
    window->setHidden(true);
}
// Manual timing takes the worst frame as a pass's duration, though each pass draws 151 frames (1 +
// 30 + 120).
BENCHMARK(BM_TideChartScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}
