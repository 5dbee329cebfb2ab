// Place searches of the sample location service: 1,000 prefix searches of the
// gazetteer asked over HTTP on 127.0.0.1, beside plain requests of a fixed
// answer of the same service in the same run (the cost of the exchange alone),
// and the gazetteer's own prefix search without HTTP. Each reports its mean
// time per lookup ("mean_ms").

#include "sample-service/SampleGazetteer.h"
#include "sample-service/SampleHosts.h"
#include "sample-service/SampleService.h"

#include "platform/net/HttpClient.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLookups = 1000;

zx::SampleService& service()
{
    static std::unique_ptr<zx::SampleService> running = [] {
        auto started = std::make_unique<zx::SampleService>();
        started->start();
        started->serveText("/fixed.aspx", "<ls><l N=\"Fixed\" W=\"ZZXX0001\"/></ls>");
        return started;
    }();
    return *running;
}

// 1,000 prefixes of real names: the first two to five letters of the places.
std::vector<std::string> prefixes()
{
    std::vector<std::string> out;
    auto& entries = zx::SampleGazetteer::shared().entries();
    for (std::size_t i = 0; out.size() < kLookups; ++i) {
        const std::string& name = entries[(i * 7919) % entries.size()].place.name;
        out.push_back(name.substr(0, 2 + i % 4));
    }
    return out;
}

void get(const std::string& target)
{
    zx::HttpRequest request;
    request.url = service().url(zx::SampleHosts::locationHost(zx::SampleHosts::places, 1), target);
    request.timeoutInterval = 10;
    auto result = zx::HttpClient::sendSynchronousRequest(request);
    benchmark::DoNotOptimize(result.body.size());
}

void report(benchmark::State& state, double seconds, std::size_t lookups)
{
    state.counters["mean_ms"] = lookups ? seconds * 1000.0 / static_cast<double>(lookups) : 0;
    state.counters["lookups"] = static_cast<double>(lookups);
}

void PrefixSearchOverHttp(benchmark::State& state)
{
    auto texts = prefixes();
    double seconds = 0;
    std::size_t lookups = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (auto& text : texts)
            get("/tessalylocation/getLocation.aspx?type=2&coordinates=1&filter=" + text + "&max=50&page=0&la=en");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        lookups += texts.size();
    }
    report(state, seconds, lookups);
}
BENCHMARK(PrefixSearchOverHttp)->Iterations(1)->Unit(benchmark::kMillisecond);

void FixedAnswerOverHttp(benchmark::State& state)
{
    double seconds = 0;
    std::size_t lookups = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookups; ++i)
            get("/fixed.aspx");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        lookups += kLookups;
    }
    report(state, seconds, lookups);
}
BENCHMARK(FixedAnswerOverHttp)->Iterations(1)->Unit(benchmark::kMillisecond);

void PrefixSearchInTheGazetteer(benchmark::State& state)
{
    auto texts = prefixes();
    auto& gazetteer = zx::SampleGazetteer::shared();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(gazetteer.search(texts[i++ % texts.size()], 50).size());
}
BENCHMARK(PrefixSearchInTheGazetteer);

} // namespace
