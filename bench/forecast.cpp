// Scrolling the forecast page's day strip: 120 frames of a phone-sized page
// whose strip moves a few points every frame (the tiles, their curve pieces
// and the marker are drawn anew), and in the same run frames of a still
// forecast clock. Prints the strip's mean and worst frame beside the clock's
// mean frame (the drawing thread's processor time); the goal is a worst strip
// frame of at most twice the still clock frame.

#include "BenchFeed.h"
#include "BenchFrame.h"
#include "clock/clockCtrl.h"
#include "forecast/ctrlDays.h"
#include "forecast/forecastCtrl.h"

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "settings/cfgService.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Format.h"
#include "platform/layers/Compositor.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstdio>
#include <ctime>

using namespace zx;

namespace {

std::unique_ptr<feedInfo> benchFeed(Date now)
{
    auto forecast = std::make_shared<cityCode>(cityCode::Units {});
    forecast->setM_sLocCode(std::string("10001"));
    auto current = std::make_shared<cityDay>(forecast);
    current->setType(cityCode::kCurrent);
    current->setM_dt(now);
    current->setM_hi(18);
    current->setM_icon(30);
    forecast->addDay(current);
    benchfeed::addDays(forecast, now, [](int i) { return i % 3 ? 26 : 32; });
    benchfeed::addHours(forecast, now, [](int) { return 11; });
    return benchfeed::feedOf(forecast, now);
}

void BM_ForecastStripScroll(benchmark::State& state)
{
    ScopedDeviceProfile profile(DeviceProfile(DeviceProfile::ScreenClass::Phone4_7));
    Date start = Calendar::current().date(2026, 6, 15, 13, 40, 0);
    ScopedManualClock clock(start.timeIntervalSince1970());
    Application::shared().dispatchDidBecomeActive();
    Screen::mainScreen().refresh();
    Rect bounds = Screen::mainScreen().bounds();
    auto feed = benchFeed(start);

    auto clockWindow = Window::create(bounds);
    auto clockView = clockCtrl::create(bounds, std::string("10001"), std::string("bench-clock"));
    clockWindow->addSubview(clockView);
    clockView->Load(feed.get());
    clockWindow->setHidden(true);

    auto pageWindow = Window::create(bounds);
    auto page = forecastCtrl::create(
        bounds, 0, std::string("10001"), std::string("bench-page"), cfgService::sharedCfgService(), std::nullopt, 0);
    pageWindow->addSubview(page);
    page->Load(feed.get());
    pageWindow->setHidden(true);

    double scale = 2;
    cairo_surface_t* surface
        = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(bounds.width() * scale), int(bounds.height() * scale));
    Compositor compositor(Window::rootLayers);
    auto* scroll = page->m_pDaysCtrl()->scrollCtrl()->scrollView();
    double range = std::max(0.0, scroll->contentSize().width - scroll->bounds().size.width);

    double clockMean = 0, stripMean = 0, stripWorst = 0;
    for (auto _ : state) {
        // The still clock stands on screen as the timed frames below do: time
        // runs 1/60 s a frame, and it has run two seconds first, so its hands
        // turn and its icons' rain falls steadily, as on a clock left on screen.
        clockWindow->setHidden(false);
        clockMean = benchframe::meanRunningFrame(compositor, surface, scale, 120, 120);
        clockWindow->setHidden(true);

        // The page settles on screen as the clock did before its frames were timed.
        pageWindow->setHidden(false);
        for (int i = 0; i < 10; ++i)
            benchframe::drawFrame(compositor, surface, scale);
        double total = 0;
        stripWorst = 0;
        for (int i = 0; i < 120; ++i) {
            // There and back again, a few points a frame.
            double phase = (i % 60) / 59.0;
            double x = range * (i < 60 ? phase : 1 - phase);
            scroll->setContentOffset({ x, 0 });
            RunLoop::main().advanceAndRun(1.0 / 60);
            double frame = benchframe::timedFrame(compositor, surface, scale);
            benchframe::traceFrame("strip", i, frame, compositor);
            total += frame;
            stripWorst = std::max(stripWorst, frame);
        }
        stripMean = total / 120;
        pageWindow->setHidden(true);
        state.SetIterationTime(stripMean);
    }
    state.counters["strip_mean_ms"] = stripMean * 1000;
    state.counters["strip_worst_ms"] = stripWorst * 1000;
    state.counters["clock_still_ms"] = clockMean * 1000;
    state.counters["worst_to_clock"] = clockMean > 0 ? stripWorst / clockMean : 0;
    std::printf("strip scroll: mean %.2f ms, worst %.2f ms; still clock frame %.2f ms; worst/clock %.2f (goal <= 2)\n",
        stripMean * 1000, stripWorst * 1000, clockMean * 1000, clockMean > 0 ? stripWorst / clockMean : 0);
    page->m_pDaysCtrl()->stopTimer();
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_ForecastStripScroll)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
