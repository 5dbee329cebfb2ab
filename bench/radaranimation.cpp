// The radar loop of the map page played from the disk cache: 60 frame steps
// (each moves every radar picture to its next frame, waits for the pictures
// to come from the cache and draws the screen), timed beside a still frame of
// the same page in the same run (one before each step), in processor time of
// the main thread. Goal: the worst step costs at most twice the still frame
// (counter worst_to_still).

#include "BenchFrame.h"

#include "map/eqRadarCtrl.h"
#include "map/eqRadarFrame.h"
#include "map/layers/cRidge.h"

#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/DeviceProfile.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TestHome.h"
#include "platform/layers/Compositor.h"
#include "platform/map/MapView.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sample-service/SampleService.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

using namespace zx;

namespace {

constexpr int kSteps = 60;

// Pages this thread faulted in so far: fresh memory costs a fault a page.
long threadFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void markAll(View& view)
{
    view.setNeedsDisplay();
    for (const auto& child : view.subviews())
        markAll(*child);
}

void BM_RadarLoopFromCache(benchmark::State& state)
{
    useProgramTestHome("zx-bench-radaranimation");
    ScopedDeviceProfile profile(DeviceProfile(DeviceProfile::ScreenClass::Phone4_7));
    Screen::mainScreen().refresh();
    Application::shared().dispatchDidBecomeActive();
    SampleService service;
    if (!service.start()) {
        state.SkipWithError("no sample service");
        return;
    }
    ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(service.port()).c_str(), 1);
    auto cfg = cfgService::sharedCfgService();
    while (cfg->count() > 0)
        cfg->deleteLocation(0);
    auto location = sLocation::init(std::string("10001"), std::string("New York"));
    cfg->addLocation(location);
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar));
    cfg->savePrefs();

    Rect bounds = Screen::mainScreen().bounds();
    auto window = Window::create(bounds);
    window->makeKeyAndVisible();
    auto page = eqRadarCtrl::create(bounds, location->m_pGUID(), std::string("Map"), cfg);
    window->addSubview(page);
    page->setFirstStartZoom(false);
    page->m_mapView()->setRegion({ { 39, -90 }, { 9, 9 } });
    page->setM_regionRequest(page->m_mapView()->region());
    page->setM_zoomLevelRequest(page->Mapzoomlevel());
    page->reloadDataBack();
    auto settled = [&] {
        RunLoop::main().runUntil([&] { return !page->isReloading() && page->filesToLoad() <= 0; }, 60);
        RunLoop::main().runUntilIdle();
    };
    settled();
    int frames = page->m_pFrame() ? page->m_pFrame()->m_iTotalSteps() : 0;
    if (frames < 2) {
        state.SkipWithError("the radar brought no frames");
        return;
    }
    // One pass over every frame fills the cache.
    for (int frame = 0; frame < frames; ++frame) {
        page->goToFrame(frame, true);
        settled();
    }

    double scale = 2;
    int width = int(bounds.width() * scale), height = int(bounds.height() * scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    Compositor compositor(Window::rootLayers);
    // Processor time of this (the main) thread, which moves the frames,
    // takes the pictures from the cache and draws: the machine may be shared.
    // Wall time beside it, for the record.
    struct Timing {
        double cpu { 0 };
        double wall { 0 };
    };
    auto timed = [](const auto& work) {
        auto begin = std::chrono::steady_clock::now();
        double cpu = benchframe::threadSeconds();
        work();
        return Timing { benchframe::threadSeconds() - cpu,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() };
    };
    std::vector<double> stills, stillsWall, steps, stepsWall, moves, draws, gos, waits;
    // Each step's frame change (from frame i - 1 to i) beside its timings, so
    // that a step slow every time it is played shows apart from a moment the
    // shared machine took the processor.
    std::vector<std::vector<double>> stepsTo(static_cast<size_t>(frames));
    // A few untimed frames first: the first frames drawn size the heap.
    for (int i = 0; i < 5; ++i) {
        markAll(*window);
        benchframe::drawFrame(compositor, surface, scale);
    }
    long faultsBefore = threadFaults();
    int frame = 0;
    for (auto _ : state) {
        double round = 0;
        for (int i = 0; i < kSteps; ++i) {
            // A still frame before each step, so that both see the same
            // moments of a shared machine.
            auto still = timed([&] {
                markAll(*window);
                benchframe::drawFrame(compositor, surface, scale);
            });
            stills.push_back(still.cpu);
            stillsWall.push_back(still.wall);
            frame = (frame + 1) % frames;
            Timing move, draw;
            auto step = timed([&] {
                move = timed([&] {
                    // The frame change in its two parts: the move itself and
                    // the run loop's turns until the pictures are there.
                    auto go = timed([&] { page->goToFrame(frame, false); });
                    auto wait = timed([&] { RunLoop::main().runUntil([&] { return page->filesToLoad() <= 0; }, 10); });
                    gos.push_back(go.cpu);
                    waits.push_back(wait.cpu);
                });
                draw = timed([&] {
                    markAll(*window);
                    benchframe::drawFrame(compositor, surface, scale);
                });
            });
            steps.push_back(step.cpu);
            stepsTo[static_cast<size_t>(frame)].push_back(step.cpu);
            stepsWall.push_back(step.wall);
            moves.push_back(move.cpu);
            draws.push_back(draw.cpu);
            round += step.cpu;
        }
        state.SetIterationTime(round);
    }
    long faults = threadFaults() - faultsBefore;
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return v.empty() ? 0 : sum / double(v.size());
    };
    auto largest = [](const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    double still = benchframe::median(stills), stillWall = benchframe::median(stillsWall);
    double worst = largest(steps), worstWall = largest(stepsWall);
    // The 95th percentile of the steps, and the worst still frame: on a
    // shared machine a single step may be slowed by others, and the still
    // frames show how much.
    auto percentile95 = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * 95 / 100)];
    };
    double p95 = percentile95(steps), worstStill = largest(stills);
    size_t worstAt = std::max_element(steps.begin(), steps.end()) - steps.begin();
    state.counters["still_frame_ms"] = still * 1000;
    state.counters["step_mean_ms"] = mean(steps) * 1000;
    state.counters["step_worst_ms"] = worst * 1000;
    state.counters["mean_to_still"] = ratio(mean(steps), still);
    state.counters["worst_to_still"] = ratio(worst, still);
    state.counters["worst_to_still_wall"] = ratio(worstWall, stillWall);
    state.counters["p95_to_still"] = ratio(p95, still);
    state.counters["worst_still_ms"] = worstStill * 1000;
    state.counters["frames"] = frames;
    // The worst frame change, each taken at its best of the rounds.
    double worstChange = 0;
    int worstChangeTo = 0;
    size_t fewestPlays = steps.size();
    for (int to = 0; to < frames; ++to) {
        const auto& plays = stepsTo[static_cast<size_t>(to)];
        fewestPlays = std::min(fewestPlays, plays.size());
        double best = benchframe::smallest(plays);
        if (best > worstChange) {
            worstChange = best;
            worstChangeTo = to;
        }
    }
    state.counters["worst_change_best_ms"] = worstChange * 1000;
    state.counters["worst_change_best_to_still"] = ratio(worstChange, still);
    state.counters["page_faults"] = double(faults);
    int slowStills = 0, slowSteps = 0;
    for (double t : stills)
        slowStills += t > 3 * still;
    for (double t : steps)
        slowSteps += t > 3 * still;
    // How often a frame of either kind took more than three still frames:
    // as often among the still frames as among the steps points at the
    // machine rather than at the animation.
    state.counters["stills_over_3x"] = slowStills;
    state.counters["steps_over_3x"] = slowSteps;
    std::printf(
        "still frame %.1f ms (wall %.1f, worst %.1f); %zu steps: mean %.1f ms (frame change %.1f, drawing "
        "%.1f), 95th percentile %.1f, worst %.1f ms (frame change %.1f, drawing %.1f; wall %.1f): worst %.2fx "
        "the still frame (wall %.2fx), 95th percentile %.2fx, mean %.2fx; over 3x the still frame: %d steps, %d "
        "still frames; goal worst <= 2x\n"
        "the slowest frame change at its best of %zu or more plays: %.1f ms (to frame %d), %.2fx the still frame; page "
        "faults in the timed frames: %ld\n",
        still * 1000, stillWall * 1000, worstStill * 1000, steps.size(), mean(steps) * 1000, mean(moves) * 1000,
        mean(draws) * 1000, p95 * 1000, worst * 1000, moves[worstAt] * 1000, draws[worstAt] * 1000, worstWall * 1000,
        ratio(worst, still), ratio(worstWall, stillWall), ratio(p95, still), ratio(mean(steps), still), slowSteps,
        slowStills, fewestPlays, worstChange * 1000, worstChangeTo, ratio(worstChange, still), faults);
    std::printf("frame change parts: goToFrame mean %.2f ms (median %.2f, worst %.2f), run loop until the pictures "
                "are there mean %.2f ms (median %.2f, worst %.2f)\n",
        mean(gos) * 1000, benchframe::median(gos) * 1000, largest(gos) * 1000, mean(waits) * 1000,
        benchframe::median(waits) * 1000, largest(waits) * 1000);

    cairo_surface_destroy(surface);
    page->stop();
    page->removeFromSuperview();
    window->setHidden(true);
    cRidge::cancelDownloadsExceptZoom(-1);
    RunLoop::main().runUntilIdle();
    cRidge::createAnnotations(nullptr, nullptr);
    service.stop();
    ::unsetenv("ZEPHYRIX_SERVICE_PORT");
}

} // namespace

BENCHMARK(BM_RadarLoopFromCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
