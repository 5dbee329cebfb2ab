// What the program costs while nothing happens: the real main screen, drawn
// offscreen by the same frame clock and damage-only frames as a window,
// stands for 10 simulated seconds in each of its states. Time moves from one
// due timer to the next, as the main loop sleeps until then; each of those
// moments is a wakeup. Prints, per state, the frames drawn and wakeups a
// second and the share of the window each frame composited, beside its goal:
// with still icons (the wind clock's arrows, the pages' weather animations
// off) the days page, the radar page and a hidden window draw nothing and
// wake at most twice a second, and the clock draws only its second hand's
// tick; with animated icons the clock composites at most a quarter of the
// window a frame; the day and now widgets, standing on their panels, draw
// nothing and wake at most twice a second, and the clock widget draws only its
// second hand's tick.

#include "BenchFeed.h"
#include "app/ZephyrixClockViewController.h"
#include "clock/clockCtrl.h"
#include "forecast/forecastCtrl.h"
#include "widget/WidgetDesktopHost.h"
#include "widget/WidgetExtensionContext.h"
#include "widget/todayWidgetKinds.h"

#include "feeds/feedInfo.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/foundation/TestHome.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/FrameClock.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

using namespace zx;

namespace {

struct Standing {
    double framesPerSecond { 0 };
    double wakeupsPerSecond { 0 };
    double worstShare { 0 }; // of the window's pixels, in the costliest frame
    double meanShare { 0 };
};

// The main loop in simulated time: runs what is due, then sleeps until the
// next timer; answers what the frame clock drew meanwhile.
Standing stand(ScopedManualClock& manual, Compositor& compositor, cairo_surface_t* target, double scale, double seconds,
    const std::function<bool()>& loading, bool visible = true)
{
    int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    DeviceBox area { 0, 0, width, height };
    unsigned frames = 0;
    int64_t pixels = 0, worst = 0;
    FrameClock clock(compositor, [&] {
        auto boxes = compositor.collectDamage(scale, area);
        if (boxes.empty())
            return false;
        GraphicsContext context(target, scale);
        compositor.drawDamage(context, scale, area, boxes);
        int64_t drawn = 0;
        for (const auto& box : boxes)
            drawn += box.area();
        pixels += drawn;
        worst = std::max(worst, drawn);
        ++frames;
        return true;
    });
    clock.setVisible(visible);
    clock.start();
    // Settle first: the loads a page starts run on workers in real time and
    // report to the main loop when they begin and end (the status spinner
    // turns meanwhile): the page stands once the spinner has been still for
    // a second. What follows a change of state (the status line's flash,
    // 5.4 s) does not count either.
    using namespace std::chrono;
    auto deadline = steady_clock::now() + std::chrono::seconds(20), still = steady_clock::now();
    while (steady_clock::now() < deadline && steady_clock::now() - still < std::chrono::seconds(1)) {
        std::this_thread::sleep_for(milliseconds(10));
        RunLoop::main().runUntilIdle();
        if (loading())
            still = steady_clock::now();
    }
    if (loading())
        std::fprintf(stderr, "bench_idle: the page is still loading after 20 s\n");
    RunLoop::main().advanceAndRun(6);
    frames = 0;
    pixels = worst = 0;
    double end = Clock::timeNow() + seconds;
    int wakeups = 0;
    RunLoop::main().runUntilIdle();
    while (auto next = RunLoop::main().nextTimerDate()) {
        if (*next > end)
            break;
        manual.advance(std::max(0.0, *next - Clock::timeNow()));
        RunLoop::main().runUntilIdle();
        ++wakeups;
    }
    manual.advance(std::max(0.0, end - Clock::timeNow()));
    clock.stop();
    double window = double(width) * height;
    return { frames / seconds, wakeups / seconds, worst / window, frames ? double(pixels) / frames / window : 0 };
}

void report(benchmark::State& state, const char* what, const Standing& s, const char* goal)
{
    std::printf("%-28s frames %5.1f/s  wakeups %5.1f/s  composited per frame: mean %4.1f%%, worst %4.1f%% of the "
                "window  (goal: %s)\n",
        what, s.framesPerSecond, s.wakeupsPerSecond, s.meanShare * 100, s.worstShare * 100, goal);
    std::string key(what);
    for (auto& c : key)
        if (c == ' ')
            c = '_';
    state.counters[key + "_fps"] = s.framesPerSecond;
    state.counters[key + "_wakeups"] = s.wakeupsPerSecond;
    state.counters[key + "_share"] = s.worstShare;
}

void BM_Idle(benchmark::State& state)
{
    useProgramTestHome("zx-bench-idle");
    ScopedDeviceProfile profile(DeviceProfile(DeviceProfile::ScreenClass::Phone4_7));
    Date start = Calendar::current().date(2026, 6, 15, 13, 40, 0);
    ScopedManualClock manual(start.timeIntervalSince1970());
    Application::shared().dispatchDidBecomeActive();
    Screen::mainScreen().refresh();
    Rect bounds = Screen::mainScreen().bounds();
    // The pages load a made-up forecast of the weather of the moment.
    int weather = 11;
    auto makeFeed = [&weather] {
        auto feed = benchfeed::clockFeed(Date(Clock::timeNow()), "10001", weather, [&weather](int) { return weather; });
        benchfeed::addDays(feed->m_pCityCode(), Date(Clock::timeNow()), [&weather](int) { return weather; });
        return feed;
    };
    zx::AppContext context;
    context.hooks<clockCtrl::Hooks>().serviceFactory = [&] { return std::make_unique<benchfeed::FixedFeed>(makeFeed); };
    context.hooks<forecastCtrl::Hooks>().serviceFactory
        = [&] { return std::make_unique<benchfeed::FixedFeed>(makeFeed); };
    zx::AppContext::Scope scope(std::move(context));
    auto cfg = cfgService::sharedCfgService();
    cfg->loadPrefs();
    while (cfg->count() > 0)
        cfg->deleteLocation(0);
    cfg->addLocation(sLocation::init("10001", "10001"));
    cfg->setWidgetForLocation(0, true);
    cfg->savePrefsEx(true);
    cfg->setGUIMode(0);
    cfg->setCityPosition(0);
    int clockMode = cfg->getClockMode(), animationMode = cfg->getAnimationMode();

    double scale = 2;
    cairo_surface_t* target
        = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(bounds.width() * scale), int(bounds.height() * scale));
    for (auto _ : state) {
        // A main screen made afresh for the clock mode and animation setting,
        // its clock given a forecast of the icon.
        auto open = [&](int clockMode, int animationMode, int icon) {
            cfg->setClockMode(clockMode);
            cfg->setAnimationMode(animationMode);
            weather = icon;
            auto window = Window::create(bounds);
            auto screen = std::make_shared<ZephyrixClockViewController>(cfg);
            window->setRootViewController(screen);
            window->makeKeyAndVisible();
            screen->view();
            RunLoop::main().advanceAndRun(2);
            return std::make_pair(window, screen);
        };
        auto close = [](std::pair<std::shared_ptr<Window>, std::shared_ptr<ZephyrixClockViewController>>& shown) {
            shown.first->setRootViewController(nullptr);
            shown.second.reset();
            shown.first.reset();
            RunLoop::main().runUntilIdle();
        };
        Compositor compositor(Window::rootLayers);
        std::shared_ptr<ZephyrixClockViewController> shown;
        auto loading = [&shown] { return shown && shown->statusActivity() && shown->statusActivity()->isAnimating(); };
        // Still: the wind clock's arrows for icons, the pages' weather animations off.
        auto still = open(4, 0, 11);
        shown = still.second;
        report(state, "clock, still icons", stand(manual, compositor, target, scale, 10, loading),
            "the second hand's tick only: <= 7 frames/s");
        still.second->setWeatherMode(1);
        report(state, "days page", stand(manual, compositor, target, scale, 10, loading), "0 frames/s, <= 2 wakeups/s");
        still.second->setWeatherMode(3);
        report(
            state, "radar page", stand(manual, compositor, target, scale, 10, loading), "0 frames/s, <= 2 wakeups/s");
        still.second->setWeatherMode(0);
        // As the desktop shell does when the window is hidden or minimised.
        still.first->setHidden(true);
        Application::shared().dispatchMoveToBackground();
        report(state, "hidden window", stand(manual, compositor, target, scale, 10, loading, false),
            "0 frames/s, <= 2 wakeups/s");
        Application::shared().dispatchMoveToForeground();
        shown.reset();
        close(still);
        // Rain in every sector: 24 animated icons, 12 of them on the dial at once.
        auto rain = open(0, 1, 11);
        shown = rain.second;
        report(state, "clock, animated icons", stand(manual, compositor, target, scale, 10, loading),
            "<= 25% of the window a frame, frames only while they move");
        shown.reset();
        close(rain);
        // Each widget on its panel, expanded, as the widget programs show it,
        // with still icons.
        int widgetClockMode = cfg->getClockModeWidget();
        cfg->setClockModeWidget(4);
        cfg->setAnimationMode(0);
        cfg->savePrefsEx(true);
        // The clock widget's dial has a second hand, which ticks as the clock's does.
        const struct {
            const char* name;
            int type;
            const char* goal;
        } widgets[] = {
            { "clock widget", ewtClockWidget, "the second hand's tick only: <= 7 frames/s" },
            { "day widget", ewtDayWidget, "0 frames/s, <= 2 wakeups/s" },
            { "now widget", ewtNowWidget, "0 frames/s, <= 2 wakeups/s" },
        };
        for (const auto& kind : widgets) {
            cfgService::setWidgetType(kind.type);
            auto host = std::make_unique<WidgetDesktopHost>();
            host->start(WidgetExtensionContext::kDisplayModeExpanded);
            RunLoop::main().advanceAndRun(2);
            report(state, kind.name, stand(manual, compositor, target, scale, 10, [] { return false; }), kind.goal);
            host.reset();
            RunLoop::main().advanceAndRun(3);
        }
        cfgService::setWidgetType(0);
        cfg->setClockModeWidget(widgetClockMode);
        state.SetIterationTime(1);
    }
    cfg->setClockMode(clockMode);
    cfg->setAnimationMode(animationMode);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_Idle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
