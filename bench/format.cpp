/*
 * Times the base layer's formatting and parsing helpers: text templates, leading numbers, dates
 * and time-zone offsets. Formatters and zones are built before the timed loop, so their set-up
 * cost stays out of the figures, and results go to DoNotOptimize so that the compiler cannot drop
 * the calls. The last two benchmarks walk the same moments through two zone implementations, so
 * their loops have to stay alike to be comparable.
 */
#include "platform/base/Format.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Numbers.h"
#include "platform/base/TimeZone.h"

#include <benchmark/benchmark.h>
#include <glib.h>

namespace {

void textAndInteger(benchmark::State& state)
{
    std::string name = "Berlin";
    for (auto _ : state)
        benchmark::DoNotOptimize(zx::format("%@ (%d)", name, 42));
}
BENCHMARK(textAndInteger);

void realsAsSettingsStoreThem(benchmark::State& state)
{
    double value = 52.520008;
    for (auto _ : state)
        benchmark::DoNotOptimize(zx::format("GEOLOC:%f;%f", value, -value));
}
BENCHMARK(realsAsSettingsStoreThem);

void translatedTemplate(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zx::formatTranslated("vor %d Minuten in %@ aktualisiert", "updated %d minutes ago in %@", 5, "Paris"));
}
BENCHMARK(translatedTemplate);

void leadingNumbers(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(zx::intValue(" -17 km"));
        benchmark::DoNotOptimize(zx::doubleValue("1013.25 hPa"));
    }
}
BENCHMARK(leadingNumbers);

void isoTimeReadAndWritten(benchmark::State& state)
{
    zx::DateFormatter iso("yyyy-MM-dd'T'HH:mm:ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    for (auto _ : state) {
        // The text must keep matching the pattern, since the parsed date is dereferenced straight
        // away.
        auto date = iso.dateFromString("2020-05-14T22:53:07");
        benchmark::DoNotOptimize(iso.stringFromDate(*date));
    }
}
BENCHMARK(isoTimeReadAndWritten);

void feedTimeInARuleZone(benchmark::State& state)
{
    // POSIX rules count offsets westward, so CET-1 is one hour ahead of GMT. The May date below
    // falls in summer time, two hours ahead: 10:53 PM there is 20:53 GMT.
    auto zone = zx::TimeZone::fromPosixRule("CET-1CEST,M3.5.0,M10.5.0/3");
    zx::DateFormatter feed("M/d/yy h:mm a", *zone, zx::Locale("en_US_POSIX"));
    for (auto _ : state)
        benchmark::DoNotOptimize(feed.dateFromString("5/14/20 10:53 PM"));
}
BENCHMARK(feedTimeInARuleZone);

// The offset of a named zone at moments an hour apart, as the clock's sectors
// and the forecast's rows ask for it: our zone against GLib's, which scans its
// transitions one by one (about twelve times slower here), the reason the
// zone files are still read by our own code.
constexpr double kHourSteps = 3600;
constexpr double kFrom = 1797460200;

void zoneOffsetFromOurZone(benchmark::State& state)
{
    auto zone = *zx::TimeZone::named("America/New_York");
    double at = kFrom;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zone.secondsFromGMT(zx::Date::fromTimeIntervalSince1970(at)));
        // Hourly steps run a little over three years (1e8 seconds) past kFrom, then start again,
        // so the walk crosses several clock changes.
        at = at > kFrom + 1e8 ? kFrom : at + kHourSteps;
    }
}
BENCHMARK(zoneOffsetFromOurZone);

void zoneOffsetFromGLib(benchmark::State& state)
{
    GTimeZone* zone = g_time_zone_new_identifier("America/New_York");
    double at = kFrom;
    for (auto _ : state) {
        // GLib needs two calls, the interval first and then its offset, so both are timed.
        int interval = g_time_zone_find_interval(zone, G_TIME_TYPE_UNIVERSAL, gint64(at));
        benchmark::DoNotOptimize(g_time_zone_get_offset(zone, interval));
        at = at > kFrom + 1e8 ? kFrom : at + kHourSteps;
    }
    g_time_zone_unref(zone);
}
BENCHMARK(zoneOffsetFromGLib);

} // namespace
