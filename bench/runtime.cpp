// The cost of reading one hook from the current context: done on every map
// frame change (the device's stamp) and by workers as they start, from several
// threads at once.
#include "platform/runtime/AppContext.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {

struct BenchHooks {
    std::string host = "service.example";
    std::function<int()> probe;
    double pause = 1.5;
};

struct ContextFixture {
    ContextFixture()
        : scope(zx::AppContext::amended<BenchHooks>([](BenchHooks& hooks) { hooks.probe = [] { return 7; }; }))
    { }
    zx::AppContext::Scope scope;
};

void contextReadHook(benchmark::State& state)
{
    static ContextFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(zx::appHook(&BenchHooks::pause));
}
BENCHMARK(contextReadHook)->ThreadRange(1, 4);

void contextReadHookFunction(benchmark::State& state)
{
    static ContextFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(zx::appHook(&BenchHooks::probe));
}
BENCHMARK(contextReadHookFunction)->ThreadRange(1, 4);

void contextReadCurrent(benchmark::State& state)
{
    static ContextFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(zx::AppContext::current()->hooks<BenchHooks>().pause);
}
BENCHMARK(contextReadCurrent)->ThreadRange(1, 4);

} // namespace
