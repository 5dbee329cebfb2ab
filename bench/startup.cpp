// Start-up: from process start to the first frame on the screen, for the
// application answering from its feed cache and, side by side, for a bare
// SDL+cairo program that opens a window of the same size and fills it. Both
// run in a private Xvfb display; the application's feed cache is filled by
// one untimed run first. Goal: the application within 3x the bare program.
// Without a display (--png) the application's first frame from its feed cache
// is compared with a bare program that writes a cairo PNG of the same pixel
// size, both timed in the same run ("ratio"). Goal: within 4x.
// Each widget program is timed the same way from its own cache (goal: within
// 1.5x the application), and its resident memory is read after 1 and after
// 10 refreshes (goal: within 10 %).

#include "window-harness/WindowHarness.h"

#include "platform/base/DeviceProfile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The application without a display, drawing its first frame into a PNG.
zx::LaunchOptions applicationPNG()
{
    return { .arguments = { "--png", harness().folder() + "/startup.png" },
        .environment = { { "ZX_EXIT_AFTER_FIRST_FRAME", "1" } } };
}

zx::LaunchOptions barePNG()
{
    auto device = zx::DeviceProfile::current();
    auto size = device.bounds();
    return { .program = zx::WindowHarness::builtProgram("zx-bare-png"),
        .arguments = { std::to_string(int(size.width * device.scale())),
            std::to_string(int(size.height * device.scale())), harness().folder() + "/bare.png" } };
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

// The application's PNG mode and the bare PNG program in turn, so that the
// ratio compares them under the same load; the best of the rounds counts.
void BM_ApplicationPNGFromCacheAgainstBarePNG(benchmark::State& state)
{
    if (!harness().ready()) {
        state.SkipWithError(harness().error().c_str());
        return;
    }
    static bool warmed = false;
    if (!warmed) {
        timeToFirstFrame(applicationPNG());
        warmed = true;
    }
    double application = 1e9, bare = 1e9;
    for (auto _ : state) {
        double a = timeToFirstFrame(applicationPNG());
        double b = timeToFirstFrame(barePNG());
        if (a < 0 || b < 0) {
            state.SkipWithError("a program did not write its PNG");
            return;
        }
        application = std::min(application, a);
        bare = std::min(bare, b);
        state.SetIterationTime(a);
    }
    state.counters["application_ms"] = application * 1000;
    state.counters["bare_png_ms"] = bare * 1000;
    state.counters["ratio"] = application / bare;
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
BENCHMARK(BM_ApplicationPNGFromCacheAgainstBarePNG)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WidgetFirstFrameFromCache)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_WidgetMemoryOverRefreshes)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
