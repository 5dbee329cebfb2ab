/*
 * Builds XML fragments for one place out of arithmetic on the time, hashes of the place code, the
 * weather model and the air quality map's index. The functions keep no state between calls, so
 * they can be called in any order. Times are passed as UTC seconds and become calendar text only
 * when written; a place's gmtMinutes is used where a local day matters. For tides, tideDocument
 * checks the request and calls tide, which samples tideHeight on a fixed grid, has packSeries turn
 * the samples into bits and base64, and then searches the same samples for high and low water.
 */
#include "sample-service/SampleFeedSections.h"

#include "sample-service/SampleAirQualityMap.h"
#include "sample-service/SampleText.h"
#include "sample-service/SampleWeatherModel.h"
#include "sample-service/SampleXml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace zx {

namespace {

    constexpr double kHour = 3600;
    constexpr double kDay = 86400;
    // In seconds this is 44712, the usual time of about twelve and a half hours from one high
    // water to the next.
    constexpr double kTidePeriod = 12.42 * kHour;
    constexpr int kTideStepMinutes = 10;

    using sampletext::format;

    std::tm civil(double seconds)
    {
        // Rounding down, not toward zero, keeps a fractional time before 1970 in the second it
        // belongs to.
        auto t = static_cast<time_t>(std::floor(seconds));
        std::tm tm {};
        gmtime_r(&t, &tm);
        return tm;
    }

    std::string isoText(double seconds)
    {
        std::tm c = civil(seconds);
        return format(
            "%04d-%02d-%02dT%02d:%02d:%02d", c.tm_year + 1900, c.tm_mon + 1, c.tm_mday, c.tm_hour, c.tm_min, c.tm_sec);
    }

    std::string dayText(double seconds)
    {
        std::tm c = civil(seconds);
        return format("%04d-%02d-%02d", c.tm_year + 1900, c.tm_mon + 1, c.tm_mday);
    }

    // Reads the text as UTC. Three fields are enough: a bare date leaves the zeroed clock fields
    // alone and means midnight. Anything shorter gives 0, which tideDocument relies on to reject
    // bad input.
    double parseIso(const std::string& text)
    {
        std::tm c {};
        if (std::sscanf(
                text.c_str(), "%d-%d-%dT%d:%d:%d", &c.tm_year, &c.tm_mon, &c.tm_mday, &c.tm_hour, &c.tm_min, &c.tm_sec)
            < 3)
            return 0;
        c.tm_year -= 1900;
        c.tm_mon -= 1;
        return static_cast<double>(timegm(&c));
    }

    // Appends bits with the highest bit first. A zero byte is added whenever the bit count reaches
    // a multiple of 8, so the unused tail of the last byte stays zero and bits() is needed to know
    // where the data ends. For example, put(5, 3) on an empty writer gives the byte 0xA0. A count
    // of 0 writes nothing.
    class BitWriter {
    public:
        void put(unsigned value, int count)
        {
            for (int i = count - 1; i >= 0; --i) {
                if (m_bits % 8 == 0)
                    m_bytes.push_back(0);
                if ((value >> i) & 1)
                    m_bytes.back() = static_cast<char>(m_bytes.back() | (0x80 >> (m_bits % 8)));
                ++m_bits;
            }
        }
        int bits() const { return m_bits; }
        const std::string& bytes() const { return m_bytes; }

    private:
        std::string m_bytes;
        int m_bits { 0 };
    };

    // Number of bits up to the highest set one: 0 gives 0, 5 gives 3 and 127 gives 7.
    int bitsFor(unsigned value)
    {
        int bits = 0;
        while (value) {
            ++bits;
            value >>= 1;
        }
        return bits;
    }

    std::string base64(const std::string& bytes)
    {
        static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (std::size_t i = 0; i < bytes.size(); i += 3) {
            // The unsigned casts matter: a negative char would otherwise spread its sign over the
            // upper bits of n. A last group of one byte ends in two '=' signs, and one of two
            // bytes ends in one.
            unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
            if (i + 1 < bytes.size())
                n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
            if (i + 2 < bytes.size())
                n |= static_cast<unsigned char>(bytes[i + 2]);
            out += alphabet[(n >> 18) & 63];
            out += alphabet[(n >> 12) & 63];
            out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
            out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
        }
        return out;
    }

    // Mid-latitude coasts have a tide; the range follows the place so that stations differ.
    double tideRange(const SamplePlace& place)
    {
        // In centimetres, at most 179. tideHeight uses it as the swing to either side of the mean,
        // so high and low water lie about twice this far apart.
        return 60 + SamplePlaces::hash(place.code + "/tide") % 120;
    }

    // Shifts the curve by a fraction of one period, in thousandths, so that places do not all have
    // high water at the same moment.
    double tidePhase(const SamplePlace& place)
    {
        return (SamplePlaces::hash(place.code + "/tide-phase") % 1000) / 1000.0 * kTidePeriod;
    }

} // namespace

std::string SampleFeedSections::alerts(const SamplePlace& place, double utcNow)
{
    auto day = static_cast<long>(utcNow / kDay);
    // The day number is part of the hashed text, so the outcome holds for a whole UTC day and may
    // change at midnight UTC.
    if (SamplePlaces::hash(place.code + "/alert/" + std::to_string(day)) % 3 == 2)
        return "";
    std::tm now = civil(utcNow);
    // The warning is in force at the time of asking: at 14:35 it runs from 12:00 until 06:00 the
    // next day. The alert day below covers the next UTC day, from 00:00 to 23:59.
    double start = std::floor(utcNow / kHour) * kHour - 2 * kHour;
    double end = start + 18 * kHour;
    auto alertTime = [](double seconds) {
        std::tm c = civil(seconds);
        return format("%02d:%02d:%02d:%02d:%02d:00", c.tm_year % 100, c.tm_mon + 1, c.tm_mday, c.tm_hour, c.tm_min);
    };
    std::string bulletin = format("WIND ADVISORY ISSUED %d, NWS&#10;%s&#10;Gusts up to 80 km/h are expected.",
        now.tm_year + 1900, xmlEscaped(place.name).c_str());
    return "<WatchesWarnings StartTime=\"" + alertTime(start) + "\" EndTime=\"" + alertTime(end)
        + "\" Type=\"WI.Y\" IDAlarmH=\"12\" Bulletin=\"" + bulletin + "\"/>\n<AlertDay StartTime=\""
        + alertTime(std::floor(utcNow / kDay) * kDay + kDay) + "\" EndTime=\""
        + alertTime(std::floor(utcNow / kDay) * kDay + 2 * kDay - 60)
        + "\" Type=\"HT.Y\" IDAlarmH=\"4\" BulletinEx=\"Heat advisory for " + xmlEscaped(place.name) + "\"/>\n";
}

std::string SampleFeedSections::archive365(const SamplePlace& place, double utcNow)
{
    std::tm now = civil(utcNow);
    std::tm first {};
    first.tm_year = now.tm_year - 2;
    first.tm_mday = 1;
    double from = static_cast<double>(timegm(&first));
    double yesterday = std::floor(utcNow / kDay) * kDay - kDay;
    // Both ends count, hence the 1. On 10 January 2024 the series runs from 1 January 2022 to 9
    // January 2024, which is 739 values.
    int count = static_cast<int>((yesterday - from) / kDay) + 1;
    SampleWeatherModel model(place);
    std::string high, low, precipitation, icons, sea;
    for (int d = 0; d < count; ++d) {
        // Local noon as a UTC time: with gmtMinutes at 120 it is 10:00 UTC. The samples below are
        // then taken at 15:00 and 03:00 local time.
        double noon = from + d * kDay + 12 * kHour - place.gmtMinutes * 60.0;
        SampleWeather day = model.at(noon + 3 * kHour), night = model.at(noon - 9 * kHour);
        const char* separator = d % 20 == 19 ? "\n" : " ";
        high += std::to_string(std::lround(fahrenheit(day.temperatureC))) + separator;
        // Taking the smaller sample and 2 degrees Celsius off it keeps the low under the high even
        // when the night is the warmer of the two.
        low += std::to_string(std::lround(fahrenheit(std::min(day.temperatureC, night.temperatureC) - 2))) + separator;
        precipitation += std::to_string(day.precipitationChance) + separator;
        // Precipitation is tested first, so a wet day gets 300 however cloudy it is.
        icons += std::to_string(day.precipitationMm > 0 ? 300 : day.cloudCover > 60 ? 400 : 100) + separator;
        // A yearly wave between 0 and 16 degrees Celsius, lowest in late January and highest in
        // late July.
        sea += std::to_string(std::lround(fahrenheit(8 + 8 * std::sin((d % 365) / 365.0 * 2 * M_PI - 2)))) + separator;
    }
    auto series = [&](const char* name, const std::string& values) {
        return format("<%s from=\"%s\" to=\"%s\" count=\"%d\">", name, dayText(from).c_str(),
                   dayText(yesterday).c_str(), count)
            + values + "</" + name + ">\n";
    };
    return "<Archives>\n" + series("hiArchive", high) + series("lowArchive", low)
        + series("precipPArchive", precipitation) + series("iconArchive", icons) + series("seaArchive", sea)
        + "</Archives>\n";
}

std::string SampleFeedSections::airQuality(const SamplePlace& place, double utcNow)
{
    // The map's stations tell the same index for the same place and hour.
    auto index = [&](double when) { return SampleAirQualityMap::index(place, when); };
    auto category = [](int aqi) { return SampleAirQualityMap::category(aqi); };
    double hour = std::floor(utcNow / kHour) * kHour;
    int now = index(hour);
    std::string out = "<AQIs>\n";
    out += format("<AirQuality type=\"999\" category=\"%d\" AQI=\"%d\" allDay=\"0\" name=\"Overall\" "
                  "stationName=\"%s%%20Centre\" time=\"%s\" to=\"%s\" "
                  "desc=\"The%%20index%%20of%%20the%%20pollutant%%20that%%20is%%20worst%%20this%%20hour.\"/>\n",
        category(now), now, percentEscaped(place.name).c_str(), isoText(hour).c_str(), isoText(hour + kHour).c_str());
    // The pollutants, each a share of the overall index (which is the largest of them).
    struct Pollutant {
        int type;
        const char* name;
        int percent;
        double valuePerIndex;
        const char* unit;
        const char* description;
    };
    // The descriptions are already percent-encoded and reach format() as arguments, so their
    // percent signs stay single, unlike those written inside a format string.
    static const Pollutant pollutants[] = {
        { 7, "Ozone", 75, 2.0, "µg/m³", "Ozone%20near%20the%20ground%20can%20irritate%20the%20airways." },
        { 9, "PM2.5", 100, 0.3, "µg/m³", "Fine%20particles%20reach%20deep%20into%20the%20lungs." },
        { 10, "PM10", 60, 0.9, "µg/m³", "" },
        { 5, "NO2", 40, 1.1, "ppb", "Nitrogen%20dioxide%20comes%20mostly%20from%20traffic." },
        { 3, "CO", 15, 0.05, "ppm", "" },
    };
    for (const Pollutant& p : pollutants) {
        // Integer division drops the fraction, and the value is worked out from the reduced index.
        // With an overall index of 57, ozone gets 42 and a value of 84.0.
        int aqi = now * p.percent / 100;
        std::string desc = *p.description ? format(" desc=\"%s\"", p.description) : std::string();
        out += format("<AirQuality type=\"%d\" category=\"%d\" AQI=\"%d\" allDay=\"0\" name=\"%s\" value=\"%.1f\" "
                      "unit=\"%s\" time=\"%s\"%s/>\n",
            p.type, category(aqi), aqi, p.name, aqi * p.valuePerIndex, p.unit, isoText(hour).c_str(), desc.c_str());
    }
    double today = std::floor(utcNow / kDay) * kDay;
    for (int d = 0; d < 3; ++d) {
        // Each day is represented by its index at 14:00 UTC, so today's figure does not move as
        // the hours pass.
        int aqi = index(today + d * kDay + 14 * kHour);
        out += format(
            "<AirQuality type=\"999\" category=\"%d\" AQI=\"%d\" allDay=\"1\" date=\"%s\" name=\"Overall\"/>\n",
            category(aqi), aqi, dayText(today + d * kDay).c_str());
    }
    return out + "</AQIs>\n";
}

// Swings around 150 cm and can fall below zero where the range is over 150. The second wave has
// twice the period, so it lifts one high water and lowers the next, by about 18 cm between them at
// a range of 100.
int SampleFeedSections::tideHeight(const SamplePlace& place, double utcSeconds)
{
    double t = utcSeconds + tidePhase(place);
    double range = tideRange(place);
    return static_cast<int>(std::lround(
        150 + range * std::sin(2 * M_PI * t / kTidePeriod) + range / 8 * std::sin(2 * M_PI * t / (kTidePeriod * 2))));
}

// Writes one variable-length code per height, its first two bits telling the kind. An empty list
// gives empty text and 0 bits, and bitCount may be null.
std::string SampleFeedSections::packSeries(const std::vector<int>& heights, int* bitCount)
{
    BitWriter writer;
    int previous = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        int step = heights[i] - previous;
        unsigned magnitude = static_cast<unsigned>(std::abs(step));
        // Kinds 0 and 1 are small steps up and down, with the bit length in two bits. A step of +3
        // becomes 00 10 11, and an unchanged height takes just four zero bits.
        if (i > 0 && magnitude <= 7) {
            int length = bitsFor(magnitude);
            writer.put(step < 0 ? 1 : 0, 2);
            writer.put(static_cast<unsigned>(length), 2);
            writer.put(magnitude, length);
        } else if (i > 0 && magnitude <= 127) {
            // Kind 2 has its own sign bit and three bits of length, enough for the 7 bits of 127.
            // A step of -20 becomes 10 1 101 10100.
            int length = bitsFor(magnitude);
            writer.put(2, 2);
            writer.put(step < 0 ? 1 : 0, 1);
            writer.put(static_cast<unsigned>(length), 3);
            writer.put(magnitude, length);
        } else {
            // Kind 3 holds the height itself, needed for the first value, which has no
            // predecessor, and for jumps over 127. Its size has 12 bits, hence the cap at 4095.
            writer.put(3, 2);
            writer.put(heights[i] < 0 ? 1 : 0, 1);
            writer.put(std::min(4095u, static_cast<unsigned>(std::abs(heights[i]))), 12);
        }
        previous = heights[i];
    }
    if (bitCount)
        *bitCount = writer.bits();
    return base64(writer.bytes());
}

std::string SampleFeedSections::tide(const SamplePlace& place, double utcStart, double utcEnd)
{
    const double step = kTideStepMinutes * 60.0;
    // Samples sit on whole multiples of ten minutes, not on the window's start, so overlapping
    // windows share the same moments and heights. A start at 12:03 gives 12:10 first.
    double first = std::ceil(utcStart / step) * step;
    std::vector<int> heights;
    for (double t = first; t <= utcEnd; t += step)
        heights.push_back(tideHeight(place, t));
    int bits = 0;
    std::string packed = packSeries(heights, &bits);
    int offset = place.gmtMinutes * 60;
    std::string out = format("<tide basestart=\"%s\" baseend=\"%s\">\n", isoText(utcStart - 365 * kDay).c_str(),
        isoText(utcEnd + 365 * kDay).c_str());
    // The packed series is longer than format()'s buffer.
    out += format("<tdg tdtzoff=\"%d\">\n<tdd tdbeg=\"%s\" tdsz=\"%d\" tdst=\"%d\">", offset, isoText(first).c_str(),
               bits, kTideStepMinutes)
        + packed + "</tdd>\n</tdg>\n";
    out += format("<tdm tdtzoff=\"%d\">\n", offset);
    // The first and last samples lack a neighbour and are not tested. Writing i + 1 on the left
    // avoids the unsigned wrap of size() - 1 on an empty list.
    for (std::size_t i = 1; i + 1 < heights.size(); ++i) {
        // Strict before and loose after, so a crest rounded to two equal samples is still found:
        // 150, 151, 151, 150 reports the first 151 and not the second.
        bool high = heights[i] > heights[i - 1] && heights[i] >= heights[i + 1];
        bool low = heights[i] < heights[i - 1] && heights[i] <= heights[i + 1];
        if (high || low)
            out += format(
                "<%s dt=\"%s\" l=\"%d\"/>\n", high ? "tdh" : "tdl", isoText(first + i * step).c_str(), heights[i]);
    }
    out += format("</tdm>\n<tdastro tdtzoff=\"%d\">\n", offset);
    SampleWeatherModel model(place);
    // Counts local days, starting with the one the window opens in. With an offset of 7200, a
    // start at 23:00 UTC already belongs to the next local day, whose midnight is 22:00 UTC.
    for (double day = std::floor((utcStart + offset) / kDay); day * kDay - offset <= utcEnd; day += 1) {
        SampleSunMoon sun = model.sunMoon(static_cast<long>(day));
        double midnight = day * kDay - offset;
        // The forecast gives the same events rounded to the minute; the tide
        // list tells that minute too, or the two pages would differ by one.
        auto minute = [&](double hours) { return isoText(midnight + std::round(hours * 60) * 60); };
        out += format("<tsr dt=\"%s\"/>\n<tss dt=\"%s\"/>\n<tmr dt=\"%s\"/>\n<tms dt=\"%s\"/>\n",
            minute(sun.sunriseHour).c_str(), minute(sun.sunsetHour).c_str(), minute(sun.moonriseHour).c_str(),
            minute(sun.moonsetHour).c_str());
    }
    return out + "</tdastro>\n</tide>\n";
}

std::string SampleFeedSections::tideDocument(
    const std::string& station, const std::string& start, const std::string& end)
{
    // "T123" and "123" name the same place; a lone "T" is kept as it is.
    std::string code = station.size() > 1 && station[0] == 'T' ? station.substr(1) : station;
    SamplePlace place = SamplePlaces::forCode(code);
    double from = parseIso(start), to = parseIso(end);
    // An unreadable start is 0 and fails the first test, and an unreadable end fails the second.
    // The 62-day limit bounds the work and the answer to 8929 heights.
    if (from <= 0 || to <= from || to - from > 62 * kDay)
        return "<tide/>\n";
    return tide(place, from, to);
}

} // namespace zx
