// The cost of one frame of the forecast clock at phone size and scale 2: face,
// twelve shown sectors with icons and values, hands and the precipitation
// ring. The same run times a bare cairo fill of the same surface, so the
// frame's cost reads as a multiple of the cheapest possible frame.
//
// A second benchmark renders a clock whose twelve shown sectors run animated
// icons (sun and moon frames, drifting clouds, rain, snow and lightning) for
// 60 frames, and in the same run a clock whose sectors all show the static
// icon and a bare fill, and prints the frame times (the drawing thread's
// processor time) as multiples of the fill.
//
// Both also draw the frames with a compositor that keeps no pictures between
// frames, and print that beside: what a frame costs when every layer is
// drawn anew.

#include "BenchFrame.h"
#include "clock/clockCtrl.h"

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "settings/cfgService.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Format.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/layers/Compositor.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstdio>
#include <vector>

using namespace zx;

namespace {

std::unique_ptr<feedInfo> benchFeed(Date first, const std::vector<int>& icons = { 11, 30, 30 })
{
    auto forecast = std::make_shared<cityCode>(cityCode::Units {});
    forecast->setM_sLocCode(std::string("2643743"));
    for (int i = 0; i < 24; ++i) {
        auto item = std::make_shared<cityDay>(forecast);
        item->setType(cityCode::kHour);
        item->setM_dt(first.addingTimeInterval(i * 3600.0));
        item->setM_hi(12 + i % 7);
        item->setM_iPpcp((i * 13) % 100);
        item->setM_icon(icons[size_t(i) % icons.size()]);
        forecast->addDay(item);
    }
    auto info = std::make_unique<feedInfo>();
    info->setM_pCityCode(forecast);
    PlistDict index;
    index["time"] = PlistValue(format("%f", first.timeIntervalSince1970()));
    info->setM_info(index);
    return info;
}

void BM_ClockFrame(benchmark::State& state)
{
    ScopedDeviceProfile profile(DeviceProfile(DeviceProfile::ScreenClass::Phone4_7));
    Date start = Calendar::current().date(2026, 6, 15, 13, 40, 0);
    ScopedManualClock clock(start.timeIntervalSince1970());
    Application::shared().dispatchDidBecomeActive();
    Screen::mainScreen().refresh();
    cfgService::sharedCfgService()->setClockMode(2);
    Rect bounds = Screen::mainScreen().bounds();
    auto window = Window::create(bounds);
    auto view = clockCtrl::create(bounds, std::string("2643743"), std::string("bench"));
    window->addSubview(view);
    window->makeKeyAndVisible();
    auto feed = benchFeed(Calendar::current().date(2026, 6, 15, 13, 0, 0));
    view->Load(feed.get());

    double scale = 2;
    int width = int(bounds.width() * scale), height = int(bounds.height() * scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    Compositor compositor(Window::rootLayers);
    for (int i = 0; i < 60; ++i) {
        RunLoop::main().advanceAndRun(1.0 / 30);
        compositor.prepareFrame();
        GraphicsContext context(surface, scale);
        compositor.drawWindows(context, scale);
    }

    Compositor fullRedraw(Window::rootLayers);
    fullRedraw.setKeepsPictures(false);
    fullRedraw.setTracksDamage(false);
    benchframe::timeFramesAgainstFill(
        state, compositor, surface, scale, [] { RunLoop::main().advanceAndRun(1.0 / 60); }, &fullRedraw,
        "clock frame at scale 2", 15);
    cairo_surface_destroy(surface);
    window->setHidden(true);
}
BENCHMARK(BM_ClockFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// One clock in a window of its own, loaded with hourly icons of the given codes.
struct BenchClock {
    std::shared_ptr<Window> window;
    std::shared_ptr<clockCtrl> view;

    BenchClock(const Rect& bounds, const std::vector<int>& icons)
    {
        window = Window::create(bounds);
        view = clockCtrl::create(bounds, std::string("2643743"), std::string("bench"));
        window->addSubview(view);
        auto feed = benchFeed(Calendar::current().date(2026, 6, 15, 13, 0, 0), icons);
        view->Load(feed.get());
        window->setHidden(true);
    }
};

// Frame times (processor time) of the one visible clock, time passing at
// 30 frames a second so that every animation moves.
std::vector<double> frameTimes(Compositor& compositor, cairo_surface_t* surface, double scale, int frames)
{
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        RunLoop::main().advanceAndRun(1.0 / 30);
        double begin = benchframe::threadSeconds();
        benchframe::drawFrame(compositor, surface, scale);
        times.push_back(benchframe::threadSeconds() - begin);
    }
    return times;
}

double mean(const std::vector<double>& values)
{
    double total = 0;
    for (double v : values)
        total += v;
    return values.empty() ? 0 : total / double(values.size());
}

void BM_ClockAnimatedIcons(benchmark::State& state)
{
    ScopedDeviceProfile profile(DeviceProfile(DeviceProfile::ScreenClass::Phone4_7));
    Date start = Calendar::current().date(2026, 6, 15, 13, 40, 0);
    ScopedManualClock clock(start.timeIntervalSince1970());
    Application::shared().dispatchDidBecomeActive();
    Screen::mainScreen().refresh();
    cfgService::sharedCfgService()->setClockMode(0);
    Rect bounds = Screen::mainScreen().bounds();
    // Sun with clouds, rain, storm, snow, moon, clouds, slight rain and sleet;
    // fog, haze, smoke and wind have no animation (the static icon).
    BenchClock animatedClock(bounds, { 30, 11, 4, 16, 31, 26, 39, 5, 33, 29, 45, 47 });
    BenchClock stillClock(bounds, { 20, 21, 22, 23 });

    double scale = 2;
    int width = int(bounds.width() * scale), height = int(bounds.height() * scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    Compositor compositor(Window::rootLayers);
    Compositor fullRedraw(Window::rootLayers);
    fullRedraw.setKeepsPictures(false);
    fullRedraw.setTracksDamage(false);
    auto show = [&](BenchClock& shown, BenchClock& hidden) {
        hidden.window->setHidden(true);
        shown.window->makeKeyAndVisible();
        // Lets the sectors fade in before timing.
        frameTimes(compositor, surface, scale, 30);
    };
    std::vector<double> animated, still, animatedFull, fills;
    for (auto _ : state) {
        show(animatedClock, stillClock);
        auto times = frameTimes(compositor, surface, scale, 60);
        animated.insert(animated.end(), times.begin(), times.end());
        times = frameTimes(fullRedraw, surface, scale, 20);
        animatedFull.insert(animatedFull.end(), times.begin(), times.end());
        show(stillClock, animatedClock);
        times = frameTimes(compositor, surface, scale, 60);
        still.insert(still.end(), times.begin(), times.end());
        for (int i = 0; i < 60; ++i) {
            double begin = benchframe::threadSeconds();
            benchframe::fillSurface(surface);
            fills.push_back(benchframe::threadSeconds() - begin);
        }
        state.SetIterationTime(mean(times));
    }
    cairo_surface_destroy(surface);
    double fillMin = benchframe::smallest(fills), fillMedian = benchframe::median(fills);
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["animated_icons_frame_ms"] = mean(animated) * 1000;
    state.counters["static_icons_frame_ms"] = mean(still) * 1000;
    state.counters["animated_to_static"] = ratio(mean(animated), mean(still));
    state.counters["animated_to_fill"] = ratio(benchframe::median(animated), fillMedian);
    state.counters["animated_to_fill_min"] = ratio(benchframe::smallest(animated), fillMin);
    state.counters["static_to_fill"] = ratio(benchframe::median(still), fillMedian);
    state.counters["animated_full_to_fill"] = ratio(benchframe::median(animatedFull), fillMedian);
    std::printf("12 animated icons: frame %.3f ms median (min %.3f), bare fill %.3f ms (min %.3f): %.1fx the fill "
                "(min over min %.1fx), every layer drawn anew %.1fx; goal <= 40x\n",
        benchframe::median(animated) * 1000, benchframe::smallest(animated) * 1000, fillMedian * 1000, fillMin * 1000,
        ratio(benchframe::median(animated), fillMedian), ratio(benchframe::smallest(animated), fillMin),
        ratio(benchframe::median(animatedFull), fillMedian));
    std::printf("static icons (mode 0): frame %.3f ms median: %.1fx the fill (min over min %.1fx)\n",
        benchframe::median(still) * 1000, ratio(benchframe::median(still), fillMedian),
        ratio(benchframe::smallest(still), fillMin));
    animatedClock.window->setHidden(true);
    stillClock.window->setHidden(true);
}
BENCHMARK(BM_ClockAnimatedIcons)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}
