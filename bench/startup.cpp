// Start-up: from process start to the first frame on the screen, for the
// application answering from its feed cache and, side by side, for a bare
// SDL+cairo program that opens a window of the same size and fills it. Both
// run in a private Xvfb display; the application's feed cache is filled by
// one untimed run first. Goal: the application within 3x the bare program.
// Each widget program is timed the same way from its own cache (goal: within
// 1.5x the application), and its resident memory is read after 1 and after
// 10 refreshes (goal: within 10 %).

#include "window-harness/WindowHarness.h"

#include "platform/base/DeviceProfile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>

namespace {

double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

zx::WindowHarness& harness()
{
    static zx::WindowHarness shared;
    return shared;
}

// Seconds from the start of the program to its first frame, or a negative
// value when it failed.
double timeToFirstFrame(const zx::LaunchOptions& options)
{
    double started = monotonicSeconds();
    auto app = harness().launch(options);
    if (app->waitForExit(60) != 0)
        return -1;
    std::string output = app->output();
    auto at = output.find("first-frame ");
    if (at == std::string::npos)
        return -1;
    return std::stod(output.substr(at + 12)) - started;
}

zx::LaunchOptions application()
{
    return { .environment = { { "ZX_EXIT_AFTER_FIRST_FRAME", "1" } } };
}

zx::LaunchOptions bareProgram()
{
    auto size = zx::DeviceProfile::current().bounds();
    return { .program = zx::WindowHarness::builtProgram("zx-bare-window"),
        .arguments = { std::to_string(int(size.width)), std::to_string(int(size.height)) } };
}

void measure(benchmark::State& state, const zx::LaunchOptions& options)
{
    if (!harness().ready()) {
        state.SkipWithError(harness().error().c_str());
        return;
    }
    for (auto _ : state) {
        double seconds = timeToFirstFrame(options);
        if (seconds < 0) {
            state.SkipWithError("the program did not draw its first frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_ApplicationFirstFrameFromCache(benchmark::State& state)
{
    static bool warmed = false;
    if (!warmed) {
        // Fills the feed cache in the harness's home.
        timeToFirstFrame(application());
        warmed = true;
    }
    measure(state, application());
}

void BM_BareWindowFirstFrame(benchmark::State& state)
{
    measure(state, bareProgram());
}

const char* const kWidgetPrograms[] = { "zephyrixwidget", "zephyrixfcwidget", "zephyrixnowwidget" };

zx::LaunchOptions widget(int index, std::vector<std::string> arguments = {})
{
    return { .program = zx::WindowHarness::builtProgram(kWidgetPrograms[index]),
        .arguments = std::move(arguments),
        .environment = { { "ZX_EXIT_AFTER_FIRST_FRAME", "1" } } };
}

void BM_WidgetFirstFrameFromCache(benchmark::State& state)
{
    static bool warmed[3] = {};
    int index = int(state.range(0));
    state.SetLabel(kWidgetPrograms[index]);
    if (!warmed[index]) {
        // The application's settings first, then the widget's own feed cache.
        timeToFirstFrame(application());
        timeToFirstFrame(widget(index));
        warmed[index] = true;
    }
    measure(state, widget(index));
}

// The widget's resident memory (kB) as it printed it at each refresh.
std::map<int, double> residentByRefresh(const std::string& output)
{
    static const std::regex line("refresh ([0-9]+): units [0-9]+: rss ([0-9]+) kB");
    std::map<int, double> found;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        found[std::stoi((*it)[1].str())] = std::stod((*it)[2].str());
    return found;
}

void BM_WidgetMemoryOverRefreshes(benchmark::State& state)
{
    int index = int(state.range(0));
    state.SetLabel(kWidgetPrograms[index]);
    if (!harness().ready()) {
        state.SkipWithError(harness().error().c_str());
        return;
    }
    for (auto _ : state) {
        auto options = widget(index, { "--refresh", "0.5" });
        options.environment.clear();
        auto program = harness().launch(options);
        std::map<int, double> resident;
        for (int i = 0; i < 300 && !resident.count(10); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            resident = residentByRefresh(program->output());
        }
        program->kill();
        if (!resident.count(1) || !resident.count(10)) {
            state.SkipWithError("the widget did not refresh ten times");
            return;
        }
        state.counters["rss_after_1_kB"] = resident[1];
        state.counters["rss_after_10_kB"] = resident[10];
        state.counters["growth_percent"] = 100.0 * (resident[10] - resident[1]) / resident[1];
    }
}

}

BENCHMARK(BM_ApplicationFirstFrameFromCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WidgetFirstFrameFromCache)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_WidgetMemoryOverRefreshes)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
