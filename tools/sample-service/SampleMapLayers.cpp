/*
 * Answers a map's request for radar or satellite frames with an XML list of tiles and picture
 * addresses. A request's step and span are read from its query and clamped. The answer then holds
 * an element for each tile of the chosen table, followed by the frames of those tiles in the same
 * order. The tables are constant and the current time is passed in, so the same query at the same
 * time gives the same answer. The picture drawing code looks tiles up in these tables too.
 */
#include "sample-service/SampleMapLayers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace zx {

namespace {

    // Radar coverage: four U.S. quarters with forecast frames, and Japan.
    constexpr SampleMapLayers::Tile kRadarTiles[] = {
        { "usanw", "ridge", 37.0, -125.0, 49.5, -104.0, 1600, true },
        { "usane", "ridge", 37.0, -104.0, 47.5, -66.5, 1600, true },
        { "usasw", "ridge", 24.0, -125.0, 37.0, -104.0, 1600, true },
        { "usase", "ridge", 24.0, -104.0, 37.0, -79.0, 1600, true },
        { "japan", "ridge", 24.0, 122.0, 46.0, 146.0, 400, false },
    };

    // Satellite coverage: the geostationary views around the world.
    constexpr SampleMapLayers::Tile kSatelliteTiles[] = {
        { "goesw", "goes", -60.0, -180.0, 60.0, -105.0, 800, false },
        { "goese", "goes", -60.0, -105.0, 60.0, -30.0, 800, false },
        { "seviri", "seviri", -60.0, -30.0, 60.0, 60.0, 800, false },
        { "mtsat", "mtsat", -60.0, 60.0, 60.0, 180.0, 800, false },
    };

    // Empty text gives the fallback, but text with no leading number gives 0 from atoi. The
    // callers clamp the result, so "i=abc" becomes a step of 1, not the default.
    int number(const SampleQuery& query, const char* key, int fallback)
    {
        std::string text = query.parameter(key);
        return text.empty() ? fallback : std::atoi(text.c_str());
    }

    std::string tileElement(const SampleMapLayers::Tile& tile)
    {
        char text[256];
        std::snprintf(text, sizeof text,
            "<ridge n=\"%s\" class=\"%s\" ullt=\"%.2f\" ulln=\"%.2f\" rblt=\"%.2f\" rbln=\"%.2f\" zoom=\"%d\"/>\n",
            tile.name, tile.imageClass, tile.south, tile.west, tile.north, tile.east, tile.maxZoom);
        return text;
    }

    // Frames of one tile: the observed ones up to the latest step, oldest
    // first, then the forecast ones.
    std::string frameElements(const std::string& base, const SampleMapLayers::Tile& tile, double utcNow,
        int pastMinutes, int futureMinutes, int stepMinutes)
    {
        double step = stepMinutes * 60.0;
        // Rounds down to a whole step counted from the epoch, so requests within one step name the
        // same pictures: with a 300 second step, 1000 becomes 900.
        double latest = std::floor(utcNow / step) * step;
        // The latest frame is k = 0 and comes on top of these, hence the cap less one. 60 minutes
        // at a step of 5 give 12 earlier frames, 13 observed in all. The step must be at least 1,
        // which the callers' clamps ensure.
        int past = std::min(pastMinutes / stepMinutes, SampleMapLayers::maxFramesPerTile - 1);
        int future = tile.forecast ? std::min(futureMinutes / stepMinutes, SampleMapLayers::maxFramesPerTile) : 0;
        std::string body;
        for (int k = -past; k <= future; ++k) {
            std::string address = base + tile.name + "_" + SampleMapLayers::frameStamp(latest + k * step) + ".png";
            body += (k > 0 ? "<f ft=\"1\">" : "<f>") + address + "</f>\n";
        }
        return body;
    }

    // The asked host (name and port) for the frames' addresses; only the
    // characters of a host name are taken from the header.
    std::string hostPart(const SampleQuery& query, const char* fallback)
    {
        std::string host;
        // Dropping characters such as '<', '&' and '/' lets the host go into the XML without
        // escaping.
        for (char c : query.host) {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':')
                host += c;
        }
        return "http://" + (host.empty() ? std::string(fallback) : host);
    }

} // namespace

namespace {

    // The pattern must give fewer than 32 characters, or strftime leaves the buffer's content
    // undefined; both patterns used here give 19 for four-digit years.
    std::string utcStamp(double utcSeconds, const char* pattern)
    {
        auto t = static_cast<time_t>(std::floor(utcSeconds));
        std::tm tm {};
        gmtime_r(&t, &tm);
        char text[32];
        std::strftime(text, sizeof text, pattern, &tm);
        return text;
    }

} // namespace

const SampleMapLayers::Tile* SampleMapLayers::findTile(const std::string& name, bool satellite)
{
    // A generic lambda, because the two tables are arrays of different lengths and so of different
    // types. The pointer it returns is into a constant table and stays valid.
    auto find = [&](const auto& tiles) -> const Tile* {
        for (const auto& tile : tiles) {
            if (name == tile.name)
                return &tile;
        }
        return nullptr;
    };
    return satellite ? find(kSatelliteTiles) : find(kRadarTiles);
}

// SampleRadarImages reads this stamp back from the picture's path, so the two formats must change
// together.
std::string SampleMapLayers::frameStamp(double utcSeconds)
{
    return utcStamp(utcSeconds, "%Y-%m-%dT%H-%M-%S");
}

std::string SampleMapLayers::observationStamp(double utcSeconds)
{
    return utcStamp(utcSeconds, "%Y-%m-%dT%H:%M:%S");
}

SampleAnswer SampleMapLayers::radarFrames(const SampleQuery& query, double utcNow)
{
    int step = std::clamp(number(query, "i", 5), 1, 1440);
    int minutes = std::clamp(number(query, "m", 60), 0, 24 * 60);
    // Limited to the whole span, so that minutes - future below cannot go negative. With m=60,
    // usafuture=20 and i=5, a U.S. tile gets 8 earlier frames, the latest one and 4 forecast ones.
    int future = std::clamp(number(query, "usafuture", 0), 0, minutes);
    std::string base = hostPart(query, "radar.svc1.localhost") + "/ridge/img/";
    std::string body = "<radar>\n<rad zoom=\"1600\"/>\n";
    for (const auto& tile : kRadarTiles)
        body += tileElement(tile);
    // "m" spans the whole loop; the forecast part is its last "usafuture" minutes.
    for (const auto& tile : kRadarTiles)
        body += frameElements(base, tile, utcNow, minutes - future, future, step);
    return xmlAnswer(body + "</radar>\n");
}

SampleAnswer SampleMapLayers::satelliteFrames(const SampleQuery& query, double utcNow)
{
    int step = std::clamp(number(query, "i", 30), 1, 1440);
    int minutes = std::clamp(number(query, "m", 180), 0, 24 * 60);
    // Whatever is not "b" counts as "w". The letter becomes a folder of the address, from which
    // the picture code takes the style.
    std::string style = query.parameter("clr") == "b" ? "b" : "w";
    std::string base = hostPart(query, "sat.svc1.localhost") + "/goes/img/" + style + "/";
    std::string body = "<goes>\n<rad zoom=\"800\"/>\n";
    for (const auto& tile : kSatelliteTiles)
        body += tileElement(tile);
    for (const auto& tile : kSatelliteTiles)
        body += frameElements(base, tile, utcNow, minutes, 0, step);
    return xmlAnswer(body + "</goes>\n");
}

} // namespace zx
