#pragma once

#include "sample-service/SampleAnswers.h"

#include <string>

namespace zx {

// Generated radar and satellite answers: the picture tiles of the service's
// coverage and, for each tile, its frames over the asked span, named the way
// the map addresses them ("<tile>_<yyyy-MM-ddTHH-mm-ss>.png" on the host
// that was asked).
//
// Radar ("m" minutes in all, "i" minutes between frames, "usafuture" of them
// forecast frames of the U.S. tiles); satellite ("m" minutes back, "i"
// minutes between frames, "clr" b or w for the picture style).
class SampleMapLayers {
public:
    static SampleAnswer radarFrames(const SampleQuery& query, double utcNow);
    static SampleAnswer satelliteFrames(const SampleQuery& query, double utcNow);

    struct Tile {
        const char* name;
        const char* imageClass;
        double south, west, north, east;
        int maxZoom;
        bool forecast; // carries forecast frames
    };
    // Frames per tile are capped so a wide span stays a small answer.
    static constexpr int maxFramesPerTile = 96;
    // The radar or satellite tile of that name; nullptr when there is none.
    static const Tile* findTile(const std::string& name, bool satellite);

    // "yyyy-MM-ddTHH-mm-ss" in UTC, as picture names carry their time.
    static std::string frameStamp(double utcSeconds);
    // "yyyy-MM-ddTHH:mm:ss" in UTC, as stations report their observation time.
    static std::string observationStamp(double utcSeconds);
};

} // namespace zx
