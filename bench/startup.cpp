// Start-up: from process start to the first frame on the screen, for the
// application answering from its feed cache and, side by side, for a bare
// SDL+cairo program that opens a window of the same size and fills it. Both
// run in a private Xvfb display; the application's feed cache is filled by
// one untimed run first. Goal: the application within 3x the bare program.

#include "window-harness/WindowHarness.h"

#include "platform/base/DeviceProfile.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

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

}

BENCHMARK(BM_ApplicationFirstFrameFromCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
