// Parses a large forecast feed (10 days, 240 hours, alerts, earthquakes, the
// 365-day archive, tide and air quality) and, in the same run, passes over the
// same bytes with raw expat (handlers that do nothing) and with the platform
// parser and a delegate that does nothing. The full parse should stay within
// 1.7 times raw expat ("ratio"), and so at every feed size from 1 to 64 times
// the large feed: the parse is linear in the feed ("per_kB_vs_1x" stays near 1).
#include "feeds/cityCodeParser.h"

#include "platform/xml/XmlParser.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

namespace {

std::string format(const char* pattern, auto... args)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

std::string series(const char* name, int count, int base, int spread)
{
    std::string text = format("<%s from=\"2024-01-01\" count=\"%d\">", name, count);
    for (int d = 0; d < count; ++d)
        text += std::to_string(base + (d * 7) % spread) + (d % 20 == 19 ? "\n" : " ");
    return text + "</" + name + ">\n";
}

// 1440 ten-minute points: one absolute value, then small rises and falls.
std::string tideSeries(int* bits)
{
    std::string bytes;
    int count = 0;
    auto put = [&](unsigned value, int n) {
        for (int i = n - 1; i >= 0; --i, ++count) {
            if (count % 8 == 0)
                bytes.push_back(0);
            if ((value >> i) & 1)
                bytes.back() = static_cast<char>(bytes.back() | (0x80 >> (count % 8)));
        }
    };
    put(0b110000001100100, 15);
    for (int i = 1; i < 1440; ++i)
        put((i / 37) % 2 ? 0b011011 : 0b001011, 6);
    *bits = count;
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        n |= i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0;
        n |= i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

// The large feed with every repeated part `scale` times over: the days, the
// hours, the alerts, the earthquakes, the archive series, the tide events and
// the air quality values.
std::string largeFeed(int scale)
{
    std::string feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weather ver=\"2.0\">\n<loc "
                       "id=\"USNY0996\">\n"
                       "<LN>New York</LN>\n<LN_w>New "
                       "York</LN_w>\n<LN_sw>NY</LN_sw>\n<LOC>USNY0996</LOC>\n"
                       "<geo lat=\"40.7143\" "
                       "lon=\"-74.006\"/>\n<GMT>-5</GMT>\n<GMTMin>-300</GMTMin>\n</loc>\n"
                       "<lsup>12/30/2025 10:15 PM Local Time</lsup>\n<cc>\n<lsup>12/31/2025 "
                       "3:10:00 AM GMT</lsup>\n"
                       "<t>Partly "
                       "Cloudy</t>\n<icon>30</icon>\n<tmp>3.5</tmp>\n<tmpF>38.3</"
                       "tmpF>\n<hmid>71</hmid>\n"
                       "<r>1008</r>\n<rs>1016</rs>\n<wind><s>14</s><d>250</d><t>WSW</t></wind>\n"
                       "<IsDay>night</IsDay>\n<SST tempC=\"9\" tempF=\"48\"/>\n</cc>\n<dayf>\n";
    for (int d = 0; d < 10 * scale; ++d) {
        feed += format("<day d=\"%d\">\n<hi>%d</hi><low>%d</low><hiF>%d</hiF><lowF>%d</lowF>\n"
                       "<sunr>07:18 AM</sunr><suns>04:35 PM</suns><moonr>05:01 "
                       "PM</moonr><moons>08:40 AM</moons>\n"
                       "<moonp>4</moonp><moond>15</moond><moonpt>Full "
                       "Moon</moonpt><sunLen>33420</sunLen>\n"
                       "<part p=\"d\"><icon>28</icon><t>Mostly "
                       "Cloudy</t><ppcp>20</ppcp><h>60</h><pr>0.4</pr>"
                       "<wind><s>18</s><d>270</d><t>WSW</t></wind></part>\n"
                       "<part p=\"n\"><icon>29</icon><t>Partly "
                       "Cloudy</t><ppcp>10</ppcp></part>\n</day>\n",
            d, 5 + d, -2 + d, 41 + d, 28 + d);
    }
    feed += "</dayf>\n<hbhf>\n";
    for (int h = 0; h < 240 * scale; ++h) {
        int hour = h % 24;
        feed += format("<hday dt=\"%d/%d/25 %d:00 "
                       "%s\"><tmp>%.1f</tmp><tmpF>%.1f</tmpF><icon>33</icon><t>Fair</t>"
                       "<ws>9</ws><wd>NW</wd><dp>-3.4</dp><h>68</h><ppcp>5</"
                       "ppcp><pr>0.0</pr><prS>0.0</prS>"
                       "<wch>-0.5</wch><wchF>31.1</wchF><hti>2.1</hti><htiF>35.8</"
                       "htiF><r>1009</r><rs>1017</rs>"
                       "<clc>20</clc><ui>0</ui></hday>\n",
            1 + (h / 24 / 28) % 12, 1 + h / 24 % 28, hour % 12 == 0 ? 12 : hour % 12, hour < 12 ? "AM" : "PM", h * 0.1,
            32 + h * 0.18);
    }
    feed += "</hbhf>\n";
    for (int a = 0; a < 4 * scale; ++a) {
        feed += "<WatchesWarnings StartTime=\"25:12:30:22:00:00\" "
                "EndTime=\"25:12:31:10:00:00\" Type=\"WS.W\" "
                "IDAlarmH=\"17\" Bulletin=\"WINTER STORM WARNING ISSUED 2025, "
                "NWS&#10;NEW YORK&#10;Heavy snow.\"/>\n";
    }
    feed += "<AlertDay StartTime=\"25:12:31:00:00:00\" "
            "EndTime=\"25:12:31:23:00:00\" Type=\"HT.Y\" BulletinEx=\"x\"/>\n";
    feed += "<pa>";
    for (int p = 0; p < 24; ++p)
        feed += format("<p%d v=\"%d\"/>", p, 1010 + p % 5);
    feed += "</pa>\n<ta>";
    for (int t = 0; t < 24; ++t)
        feed += format("<t%d v=\"%d\"/>", t, t % 7);
    feed += "</ta>\n<EQ>\n";
    for (int q = 0; q < 30 * scale; ++q) {
        feed += format("<q dst=\"%d.5\" lat=\"40.1\" lon=\"-73.5\" m=\"3.%d\" "
                       "d=\"10.0\" r=\"Off the coast\" "
                       "dt=\"2025-12-%02dT%02d:%02d:00\"/>\n",
            100 + q * 20, q % 10, 30 - q / 1440 % 28, 23 - q / 60 % 24, q % 60);
    }
    feed += "</EQ>\n<Archives>\n" + series("hiArchive", 800 * scale, 30, 60) + series("lowArchive", 800 * scale, 10, 40)
        + series("precipPArchive", 800 * scale, 0, 100) + series("iconArchive", 800 * scale, 100, 300)
        + series("seaArchive", 800 * scale, 40, 30) + "</Archives>\n";
    int bits = 0;
    std::string packed = tideSeries(&bits);
    feed += format("<tide basestart=\"2025-01-01T00:00:00\" "
                   "baseend=\"2026-12-31T00:00:00\">\n<tdg tdtzoff=\"-18000\">\n"
                   "<tdd tdbeg=\"2025-12-30T05:00:00\" tdsz=\"%d\" tdst=\"10\">",
                bits)
        + packed + "</tdd>\n</tdg>\n<tdm tdtzoff=\"-18000\">\n";
    for (int e = 0; e < 40 * scale; ++e)
        feed += format("<%s dt=\"2025-12-%02dT%02d:12:00\" l=\"%d\"/>\n", e % 2 ? "tdl" : "tdh", 1 + e / 8 % 28, e % 24,
            e % 2 ? -12 : 152);
    feed += "</tdm>\n<tdastro tdtzoff=\"-18000\">\n";
    for (int e = 0; e < 40 * scale; ++e)
        feed += format("<%s dt=\"2025-12-%02dT%02d:18:00\"/>\n",
            (e % 4 == 0)       ? "tsr"
                : (e % 4 == 1) ? "tss"
                : (e % 4 == 2) ? "tmr"
                               : "tms",
            1 + e / 8 % 28, e % 24);
    feed += "</tdastro>\n</tide>\n<AQIs>\n";
    for (int v = 0; v < 12 * scale; ++v)
        feed += format("<AirQuality type=\"%d\" category=\"%d\" AQI=\"%d\" "
                       "allDay=\"%d\" date=\"2025-12-%02d\" "
                       "name=\"Overall\" time=\"2025-12-30T10:00:00\"/>\n",
            v % 3 ? 7 : 999, v % 6, 20 + v * 10, v % 2, 28 + v % 4);
    return feed + "</AQIs>\n</weather>\n";
}

const std::string& feed(int scale = 1)
{
    static std::map<int, std::string> feeds;
    auto& bytes = feeds[scale];
    if (bytes.empty())
        bytes = largeFeed(scale);
    return bytes;
}

class NothingDelegate final : public zx::XmlParserDelegate { };

// Processor time of this thread, so that other work on a busy machine does not enter the ratio.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The least any reader of the events pays: expat with element and text
// handlers that do nothing, over the whole document at once.
double rawExpatPass(int scale = 1)
{
    const std::string& bytes = feed(scale);
    double start = threadSeconds();
    XML_Parser expat = XML_ParserCreate("UTF-8");
    XML_SetElementHandler(
        expat, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(expat, [](void*, const XML_Char*, int) {});
    if (XML_Parse(expat, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) != XML_STATUS_OK)
        std::abort();
    XML_ParserFree(expat);
    return threadSeconds() - start;
}

double barePass(int scale = 1)
{
    double start = threadSeconds();
    NothingDelegate nothing;
    zx::XmlParser parser(feed(scale));
    parser.setDelegate(&nothing);
    benchmark::DoNotOptimize(parser.parse());
    return threadSeconds() - start;
}

double fullParse(int scale = 1)
{
    double start = threadSeconds();
    auto forecast = cityCodeParser::parseFeed(feed(scale), 0, nullptr, cityCode::Units {});
    benchmark::DoNotOptimize(forecast);
    if (!forecast)
        std::abort();
    return threadSeconds() - start;
}

void rawExpat(benchmark::State& state)
{
    for (auto _ : state)
        rawExpatPass();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * feed().size()));
}
BENCHMARK(rawExpat)->Unit(benchmark::kMillisecond);

void bareExpatPass(benchmark::State& state)
{
    for (auto _ : state)
        barePass();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * feed().size()));
}
BENCHMARK(bareExpatPass)->Unit(benchmark::kMillisecond);

void fullFeedParse(benchmark::State& state)
{
    for (auto _ : state)
        fullParse();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * feed().size()));
}
BENCHMARK(fullFeedParse)->Unit(benchmark::kMillisecond);

// Milliseconds per kB of the full parse of the 1x feed, measured in the
// 1x run, so that the larger sizes can be compared with it.
double& fullMsPerKBAtOneX()
{
    static double value = 0;
    return value;
}

// The three passes in turn, so that the ratios compare them under the same
// load, at a feed `scale` times the large one. The best of the rounds counts:
// on a shared machine the least time is the one least disturbed.
void fullParseAgainstRawExpat(benchmark::State& state)
{
    int scale = static_cast<int>(state.range(0));
    double raw = 1e9, bare = 1e9, full = 1e9;
    for (auto _ : state) {
        raw = std::min(raw, rawExpatPass(scale));
        bare = std::min(bare, barePass(scale));
        full = std::min(full, fullParse(scale));
    }
    double kB = static_cast<double>(feed(scale).size()) / 1024;
    double fullPerKB = full * 1000 / kB;
    if (scale == 1)
        fullMsPerKBAtOneX() = fullPerKB;
    state.counters["raw_expat_ms"] = raw * 1000;
    state.counters["bare_parser_ms"] = bare * 1000;
    state.counters["full_ms"] = full * 1000;
    state.counters["ratio"] = full / raw;
    state.counters["bare_vs_raw"] = bare / raw;
    state.counters["feed_kB"] = kB;
    if (fullMsPerKBAtOneX() > 0)
        state.counters["per_kB_vs_1x"] = fullPerKB / fullMsPerKBAtOneX();
}
BENCHMARK(fullParseAgainstRawExpat)->RangeMultiplier(4)->Range(1, 64)->Unit(benchmark::kMillisecond);

} // namespace
