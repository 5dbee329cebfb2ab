// Reading forecast feeds: the event-driven parser over a generated ten-day
// feed with hourly values (what every reload parses), and the dictionary
// reader over a place-search reply.

#include "platform/xml/XmlDictionaryReader.h"
#include "platform/xml/XmlParser.h"
#include "sample-service/SampleAnswers.h"
#include "sample-service/SampleForecastFeed.h"
#include "sample-service/SamplePlaces.h"

#include <benchmark/benchmark.h>

namespace {

// Measures XML reading as throughput over text built before the timed loops, so generating it is
// not counted. The feed benchmark drives the parser with a delegate that only counts what it is
// handed, which keeps the handler's share of the time small. The place-search benchmark has no
// delegate and times the building of the whole dictionary result.
class Counter final : public zx::XmlParserDelegate {
public:
    std::size_t elements = 0;
    std::size_t characters = 0;
    void parser(zx::XmlParser&, std::string_view, std::string_view, std::string_view, const zx::XmlAttributes&) override
    {
        ++elements;
    }
    // Adds bytes, not letters: a two-byte UTF-8 character counts as 2.
    void parser(zx::XmlParser&, std::string_view text) override { characters += text.size(); }
};

std::string forecastFeed(int hours)
{
    zx::SampleFeedParts parts;
    parts.hours = hours;
    return zx::SampleForecastFeed::generate(zx::SamplePlaces::forCode("SZXX0033"), 1'800'000'000.0, parts);
}

void ParseForecastFeed(benchmark::State& state)
{
    std::string feed = forecastFeed(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Declared before the parser, so the delegate outlives the parser that points to it.
        Counter counter;
        zx::XmlParser parser(feed);
        parser.setDelegate(&counter);
        benchmark::DoNotOptimize(parser.parse());
        benchmark::DoNotOptimize(counter.elements);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(feed.size()));
}
// The arguments are hours of forecast: 72 is three days, 240 is ten.
BENCHMARK(ParseForecastFeed)->Arg(72)->Arg(240);

void ReadPlaceSearchIntoDictionaries(benchmark::State& state)
{
    zx::SampleQuery query { "/tessalylocation/getLocation.aspx", { { "filter", "" }, { "max", "1000" } } };
    std::string reply = zx::SampleAnswers::placeSearch(query).body;
    for (auto _ : state)
        benchmark::DoNotOptimize(zx::XmlDictionaryReader::dictionaryForXMLString(reply));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(ReadPlaceSearchIntoDictionaries);

} // namespace
