#pragma once

#include "sample-service/SampleAnswers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// The pictures behind the radar and satellite frame lists: generated PNG
// images of rain echoes and cloud fields for one tile and one frame time.
// The fields are functions of place and time, carried along by a steady
// wind and slowly changing shape, so the frames of a loop play as weather
// moving across the map, and neighbouring tiles of one frame meet without
// seams.
//
// Addresses, below "/ridge/img/" (radar) or "/goes/img/<w|b>/" (satellite,
// white or blue-grey clouds):
//   <tile>_<yyyy-MM-ddTHH-mm-ss>.png               the whole tile picture
//   <tile>_<stamp>_<size>.png                     a smaller whole picture (size below 100)
//   <tile>/<size>/<x>/<tile>_<stamp>_<size>-<x>-<y>.png
//                                                 one piece of a picture cut into size/50
//                                                 pieces per side (size 200 to 1600, at most
//                                                 the tile's largest size), x from the west,
//                                                 y from the north
// Anything else, a size the tile does not offer or a piece outside the grid
// answers 404, as the real service does for a picture it does not have.
class SampleRadarImages {
public:
    struct Picture {
        std::string tile;
        bool satellite { false };
        char style { 'w' };
        double time { 0 }; // seconds since 1970, UTC
        int size { 0 }; // 0 for the plain picture
        int dimension { 1 }; // pieces per side
        int x { 0 };
        int y { 0 };
    };

    // nullopt when the path is not a picture address at all.
    static std::optional<SampleAnswer> answer(const SampleQuery& query);
    static std::optional<Picture> parse(const std::string& path);

    // Pixels per side of the answered image.
    static int pixelsFor(const Picture& picture);
    static constexpr int piecePixels = 128;

    // Radar reflectivity (dBZ, 0 for no echo) and cloud cover (0..1) at a
    // place and moment.
    static double echoAt(double latitude, double longitude, double utcSeconds);
    static double cloudAt(double latitude, double longitude, double utcSeconds);

    // A PNG file of 8-bit RGBA rows (width * height * 4 bytes).
    static std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
};

} // namespace zx
