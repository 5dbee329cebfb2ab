// Paging the main screen: a phone-sized main screen with three saved
// locations, each a loaded forecast clock, pages round them while every frame
// of each 0.25 s page animation is drawn; in the same run, frames of one still
// forecast clock. Prints the mean and worst of the frames drawn while a page
// animation runs (the frames after it apart) beside the still clock frame (the
// drawing thread's processor time); the goal is a worst paging frame of at
// most twice the still clock frame. The scenario runs three times, and each
// frame counts with the median of its three times.

#include "BenchFeed.h"
#include "BenchFrame.h"
#include "app/ClockModePage.h"
#include "app/ZephyrixClockViewController.h"
#include "clock/clockCtrl.h"
#include "screen-parts/clockFeedService.h"

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Format.h"
#include "platform/foundation/TestHome.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/MediaTiming.h"
#include "platform/runtime/AppContext.h"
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

// What one round of the paging scenario measured.
struct PagingRound {
    double stillClock { 0 }; // mean still clock frame
    std::vector<double> paging; // each frame drawn while a page animation ran, in order
    double afterWorst { 0 }; // the worst frame after a page animation, before the next move
};

// One round: a main screen made afresh with its three clocks loaded; the
// still clock's frames; then the main screen standing two seconds and paged
// round the three locations twice; drawn by a compositor of its own.
PagingRound pagingRound(const std::shared_ptr<cfgService>& cfg, Window& clockWindow, const Rect& bounds, Date start,
    cairo_surface_t* surface, double scale)
{
    PagingRound round;
    Compositor compositor(Window::rootLayers);
    cfg->setCityPosition(0);
    auto screenWindow = Window::create(bounds);
    auto screen = std::make_shared<ZephyrixClockViewController>(cfg);
    screenWindow->setRootViewController(screen);
    screen->view();
    // Make every location's clock and give it a forecast before timing.
    std::vector<std::unique_ptr<feedInfo>> feeds;
    for (int i = 0; i < 3; ++i) {
        RunLoop::main().advanceAndRun(1);
        auto location = cfg->getLocation(screen->m_iCurrentCtrl());
        auto page = std::dynamic_pointer_cast<ClockModePage>(screen->getCtrlForCurrentLocation());
        feeds.push_back(benchfeed::clockFeed(start, *location->m_pCode(), 30, [](int i) { return i % 4 ? 11 : 30; }));
        if (page)
            page->clock()->Load(feeds.back().get());
        screen->showNextView(1);
        RunLoop::main().advanceAndRun(1);
    }

    // The still clock stands on screen (the screen's window is hidden until
    // shown below) as the timed frames below do: time runs 1/60 s a frame,
    // and it has run two seconds first, so its hands turn and its icons'
    // rain falls as steadily as on the clocks paged to.
    clockWindow.setHidden(false);
    round.stillClock = benchframe::meanRunningFrame(compositor, surface, scale, 120, 120);
    clockWindow.setHidden(true);

    // The main screen stands two seconds before its first move, as the
    // still clock did before its frames were timed and as a screen stands
    // before a user pages it: the pages are laid out and drawn on these
    // frames for the first time (the set-up above drew none).
    screenWindow->setHidden(false);
    for (int i = 0; i < 120; ++i) {
        RunLoop::main().advanceAndRun(1.0 / 60);
        benchframe::drawFrame(compositor, surface, scale);
    }
    // Round the three locations twice: six page moves, each drawn at 60
    // frames a second. The frames while the page animation runs are the
    // paging frames; the few after it, until the next move, are reported apart.
    for (int move = 0; move < 6; ++move) {
        screen->showNextView(1);
        for (int i = 0; i < 18; ++i) {
            RunLoop::main().advanceAndRun(1.0 / 60);
            bool animating = screenWindow->layer().activeTransition(currentMediaTime()).has_value();
            double frame = benchframe::timedFrame(compositor, surface, scale);
            benchframe::traceFrame(animating ? "paging" : "after", move * 18 + i, frame, compositor);
            if (animating)
                round.paging.push_back(frame);
            else
                round.afterWorst = std::max(round.afterWorst, frame);
        }
    }
    screenWindow->setRootViewController(nullptr);
    screen.reset();
    screenWindow.reset();
    RunLoop::main().runUntilIdle();
    return round;
}

void BM_MainScreenPaging(benchmark::State& state)
{
    useProgramTestHome("zx-bench-mainscreen");
    ScopedDeviceProfile profile(DeviceProfile(DeviceProfile::ScreenClass::Phone4_7));
    Date start = Calendar::current().date(2026, 6, 15, 13, 40, 0);
    ScopedManualClock clock(start.timeIntervalSince1970());
    Application::shared().dispatchDidBecomeActive();
    Screen::mainScreen().refresh();
    Rect bounds = Screen::mainScreen().bounds();
    zx::AppContext context;
    context.hooks<clockCtrl::Hooks>().serviceFactory = [] { return std::make_unique<benchfeed::NoFeed>(); };
    zx::AppContext::Scope scope(std::move(context));

    auto cfg = cfgService::sharedCfgService();
    cfg->loadPrefs();
    while (cfg->count() > 0)
        cfg->deleteLocation(0);
    const char* codes[] = { "10001", "02108", "60601" };
    for (const char* code : codes)
        cfg->addLocation(sLocation::init(code, code));
    cfg->setGUIMode(0);

    auto clockWindow = Window::create(bounds);
    auto stillClock = clockCtrl::create(bounds, std::string("10001"), std::string("bench-clock"));
    clockWindow->addSubview(stillClock);
    auto feed = benchfeed::clockFeed(start, "10001", 30, [](int i) { return i % 4 ? 11 : 30; });
    stillClock->Load(feed.get());
    clockWindow->setHidden(true);

    double scale = 2;
    cairo_surface_t* surface
        = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(bounds.width() * scale), int(bounds.height() * scale));
    // The scenario runs three times, each from a screen made afresh, and each
    // frame counts with the median of its three times (the still clock with
    // the median of its three means): the same frame drawing the same things,
    // so a frame slowed once by the machine (another program, the kernel)
    // does not count as the program's. The single slowest frame is printed too.
    constexpr int kRounds = 3;
    double clockMedian = 0, pagingMean = 0, pagingWorst = 0, singleWorst = 0, afterWorst = 0;
    size_t pagingFrames = 0;
    for (auto _ : state) {
        std::vector<PagingRound> rounds;
        for (int r = 0; r < kRounds; ++r)
            rounds.push_back(pagingRound(cfg, *clockWindow, bounds, start, surface, scale));
        std::vector<double> stills;
        pagingFrames = rounds.front().paging.size();
        for (const auto& round : rounds) {
            stills.push_back(round.stillClock);
            pagingFrames = std::min(pagingFrames, round.paging.size());
            afterWorst = std::max(afterWorst, round.afterWorst);
            for (double frame : round.paging)
                singleWorst = std::max(singleWorst, frame);
        }
        clockMedian = benchframe::median(stills);
        double total = 0;
        pagingWorst = 0;
        for (size_t i = 0; i < pagingFrames; ++i) {
            std::vector<double> times;
            for (const auto& round : rounds)
                times.push_back(round.paging[i]);
            double frame = benchframe::median(times);
            total += frame;
            pagingWorst = std::max(pagingWorst, frame);
        }
        pagingMean = pagingFrames > 0 ? total / double(pagingFrames) : 0;
        state.SetIterationTime(pagingMean);
    }
    double ratio = clockMedian > 0 ? pagingWorst / clockMedian : 0;
    state.counters["paging_mean_ms"] = pagingMean * 1000;
    state.counters["paging_worst_ms"] = pagingWorst * 1000;
    state.counters["paging_single_worst_ms"] = singleWorst * 1000;
    state.counters["clock_still_ms"] = clockMedian * 1000;
    state.counters["worst_to_clock"] = ratio;
    state.counters["paging_frames"] = double(pagingFrames);
    state.counters["after_paging_worst_ms"] = afterWorst * 1000;
    std::printf("paging (%zu frames, each the median of %d rounds): mean %.2f ms, worst %.2f ms; still clock frame "
                "%.2f ms; worst/clock %.2f (goal <= 2); slowest single frame %.2f ms (%.2fx); worst frame after a "
                "page animation %.2f ms\n",
        pagingFrames, kRounds, pagingMean * 1000, pagingWorst * 1000, clockMedian * 1000, ratio, singleWorst * 1000,
        clockMedian > 0 ? singleWorst / clockMedian : 0, afterWorst * 1000);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_MainScreenPaging)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
