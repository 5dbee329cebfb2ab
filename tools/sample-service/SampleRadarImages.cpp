/*
 * Draws the radar and satellite pictures that the map layers' addresses name. A path is parsed
 * into tile, time and piece, and the tile gives the area. Each pixel's centre is turned into a
 * position, where a noise field is read and coloured, and the pixels are packed as a PNG. The
 * fields depend only on position and time, so neighbouring pieces meet without a seam and a
 * repeated request gives the same picture.
 */
#include "sample-service/SampleRadarImages.h"

#include "sample-service/SampleMapLayers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <zlib.h>

namespace zx {

namespace {

    constexpr double kPi = 3.14159265358979323846;

    // Integer lattice hash to [0, 1).
    double lattice(int x, int y, int z, std::uint32_t seed)
    {
        // Unsigned arithmetic wraps by definition, so negative coordinates work as well. The
        // rotations between the steps keep x, y and z from mixing in the same way.
        std::uint32_t h = seed * 0x9E3779B9u;
        h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
        h = (h << 13) | (h >> 19);
        h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
        h = (h << 17) | (h >> 15);
        h ^= static_cast<std::uint32_t>(z) * 0x27D4EB2Fu;
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        h *= 0x846CA68Bu;
        h ^= h >> 16;
        // Keeps 24 bits and divides by 2 to the 24th, so the result stays below 1.
        return (h & 0xFFFFFF) / 16777216.0;
    }

    double smooth(double t)
    {
        // The slope is zero at 0 and at 1, so neighbouring noise cells join without a crease.
        // Expects t from 0 to 1.
        return t * t * (3 - 2 * t);
    }

    // Smooth value noise in three dimensions (two of place, one of time).
    double valueNoise(double x, double y, double z, std::uint32_t seed)
    {
        // Floor, not a plain cast, which rounds towards zero: -0.3 must lie in cell -1 with
        // fraction 0.7.
        double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
        int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
        double tx = smooth(x - fx), ty = smooth(y - fy), tz = smooth(z - fz);
        auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
        double layers[2];
        // Blends the four corners of the cell at the time step before and the one after; the
        // return then blends these two by time, so pictures change gradually.
        for (int k = 0; k < 2; ++k) {
            double a = mix(lattice(ix, iy, iz + k, seed), lattice(ix + 1, iy, iz + k, seed), tx);
            double b = mix(lattice(ix, iy + 1, iz + k, seed), lattice(ix + 1, iy + 1, iz + k, seed), tx);
            layers[k] = mix(a, b, ty);
        }
        return mix(layers[0], layers[1], tz);
    }

    // Octaves of noise, each twice as fine and half as strong; 0..1. Each
    // octave is turned against the last so the lattice does not show.
    double fractal(double x, double y, double z, int octaves, std::uint32_t seed)
    {
        constexpr double c = 0.8, s = 0.6; // a turn of about 37 degrees
        double sum = 0, weight = 0, amplitude = 1;
        for (int k = 0; k < octaves; ++k) {
            // Adding k to the seed gives each octave its own lattice.
            sum += amplitude * valueNoise(x, y, z, seed + k);
            weight += amplitude;
            amplitude *= 0.5;
            // Held in a temporary because the next line still needs the old x. As 0.8 and 0.6
            // squared add up to 1, the turn keeps lengths and only the factor 2 makes the octave
            // finer.
            double turned = (c * x - s * y) * 2.0;
            y = (s * x + c * y) * 2.0;
            x = turned;
            z *= 1.5;
        }
        // Dividing by the summed weights, 1.75 for three octaves, keeps the result within 0..1 for
        // any number of them.
        return sum / weight;
    }

    double smoothstep(double edge0, double edge1, double x)
    {
        // The two edges must differ, as their distance is the divisor.
        double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
        return smooth(t);
    }

    // Takes degrees. The result grows without bound towards the poles; the tiles stay within 60
    // degrees of the equator.
    double mercatorY(double latitude)
    {
        return std::log(std::tan(kPi / 4 + latitude * kPi / 360));
    }
    double latitudeForMercatorY(double y)
    {
        return (2 * std::atan(std::exp(y)) - kPi / 2) * 180 / kPi;
    }

    // One step of the colour scale, used from its fromDbz up to the next entry's. The entries must
    // stay in rising order, because echoPixel keeps the last one that matches.
    struct EchoColour {
        double fromDbz;
        std::uint8_t r, g, b, a;
    };
    // Reflectivity steps from light rain to hail.
    constexpr EchoColour kEchoColours[] = {
        { 12, 0x00, 0xC8, 0x3C, 150 },
        { 20, 0x00, 0x9A, 0x00, 185 },
        { 30, 0xF0, 0xE6, 0x00, 200 },
        { 38, 0xFF, 0x96, 0x00, 210 },
        { 45, 0xE6, 0x00, 0x00, 220 },
        { 55, 0xA0, 0x00, 0x00, 230 },
        { 62, 0xF0, 0x00, 0xF0, 235 },
    };

    void echoPixel(double dbz, std::uint8_t* pixel)
    {
        const EchoColour* colour = nullptr;
        for (const auto& step : kEchoColours) {
            if (dbz >= step.fromDbz)
                colour = &step;
        }
        // Below the first step the pixel is left as it was, which is transparent in the zeroed
        // buffer. An echo of 40 passes 12, 20, 30 and 38 and takes the colour of 38.
        if (!colour)
            return;
        pixel[0] = colour->r;
        pixel[1] = colour->g;
        pixel[2] = colour->b;
        pixel[3] = colour->a;
    }

    void cloudPixel(double cover, char style, std::uint8_t* pixel)
    {
        if (cover <= 0)
            return;
        bool blue = style == 'b';
        pixel[0] = blue ? 196 : 255;
        pixel[1] = blue ? 208 : 255;
        pixel[2] = blue ? 232 : 255;
        // Cover from 0 to 1 becomes the opacity, at most 235, so the map shows through even thick
        // cloud: 0.5 gives 118.
        pixel[3] = static_cast<std::uint8_t>(std::lround(cover * 235));
    }

    bool parseStamp(const std::string& text, double& seconds)
    {
        int year, month, day, hour, minute, second;
        char tail;
        // The extra %c catches text after the seconds: exactly six fields read means that nothing
        // followed.
        if (text.size() != 19
            || std::sscanf(
                   text.c_str(), "%4d-%2d-%2dT%2d-%2d-%2d%c", &year, &month, &day, &hour, &minute, &second, &tail)
                != 6)
            return false;
        std::tm tm {};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        // Reads the fields as UTC, whatever the machine's time zone, to match the stamps that
        // frameStamp writes.
        seconds = static_cast<double>(timegm(&tm));
        return true;
    }

    bool parseInt(const std::string& text, int& value)
    {
        // At most five digits, so atoi cannot overflow; signs and spaces are refused. On failure
        // the value is left alone.
        if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), ::isdigit))
            return false;
        value = std::atoi(text.c_str());
        return true;
    }

    std::vector<std::string> split(const std::string& text, char separator)
    {
        // Empty parts are kept, and there is at least one part even for empty text, so parse may
        // call back() on the result.
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (true) {
            std::size_t end = text.find(separator, start);
            parts.push_back(text.substr(start, end - start));
            if (end == std::string::npos)
                return parts;
            start = end + 1;
        }
    }

    int dimensionForSize(int size)
    {
        // The number of pieces along each side of the tile at that size, one for every 50; 0 marks
        // a size that has no pieces.
        switch (size) {
        case 200:
            return 4;
        case 400:
            return 8;
        case 800:
            return 16;
        case 1600:
            return 32;
        default:
            return 0;
        }
    }

    void appendChunk(std::string& png, const char* type, const std::string& data)
    {
        auto put32 = [&](std::uint32_t v) {
            png += static_cast<char>(v >> 24);
            png += static_cast<char>(v >> 16);
            png += static_cast<char>(v >> 8);
            png += static_cast<char>(v);
        };
        put32(static_cast<std::uint32_t>(data.size()));
        // The length above counts the data alone, while the checksum covers the type as well, as
        // PNG requires. Numbers go out highest byte first.
        std::string body = std::string(type, 4) + data;
        png += body;
        put32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    }

} // namespace

double SampleRadarImages::echoAt(double latitude, double longitude, double utcSeconds)
{
    // Rain areas drift east-north-east at about half a degree an hour while
    // their cells grow and fade.
    double hours = utcSeconds / 3600.0;
    // Subtracting the drift moves the pattern east: after 10 hours, longitude 15 shows what was at
    // longitude 10.
    double x = longitude - 0.5 * hours;
    double y = latitude - 0.15 * hours;
    // Two scales are mixed: broad areas with lattice cells of about 3.3 degrees, and small cells
    // of about 0.6 degrees that change faster. Their weights add up to 1, so the value stays
    // within 0..1.
    double systems = fractal(x * 0.3, y * 0.3, hours * 0.08, 3, 11);
    double cells = fractal(x * 1.7, y * 1.7, hours * 0.3, 4, 23);
    double value = systems * 0.62 + cells * 0.38;
    // Values up to 0.52 are dry and 0.74 reaches 62, so 0.63 gives 31. Raising 0.52 makes rain
    // rarer.
    double echo = (value - 0.52) / 0.22 * 62.0;
    return std::clamp(echo, 0.0, 70.0);
}

double SampleRadarImages::cloudAt(double latitude, double longitude, double utcSeconds)
{
    // Cloud fields ride a faster upper wind and change more slowly.
    double hours = utcSeconds / 3600.0;
    double x = longitude - 0.9 * hours;
    double y = latitude - 0.1 * hours;
    double field = fractal(x * 0.22, y * 0.22, hours * 0.08, 6, 47);
    // Sky is clear up to 0.44 and fully covered from 0.68; halfway, at 0.56, the cover is 0.5.
    return smoothstep(0.44, 0.68, field);
}

std::optional<SampleRadarImages::Picture> SampleRadarImages::parse(const std::string& path)
{
    Picture picture;
    std::string rest;
    if (path.rfind("/ridge/img/", 0) == 0) {
        // 11 is the length of the prefix. The satellite prefix is 10 long, with a style letter and
        // a slash after it, hence the 12 below.
        rest = path.substr(11);
    } else if (path.rfind("/goes/img/", 0) == 0 && path.size() > 12 && path[11] == '/'
        && (path[10] == 'w' || path[10] == 'b')) {
        picture.satellite = true;
        picture.style = path[10];
        rest = path.substr(12);
    } else {
        return std::nullopt;
    }
    if (rest.size() < 5 || rest.compare(rest.size() - 4, 4, ".png") != 0)
        return std::nullopt;
    std::vector<std::string> folders = split(rest.substr(0, rest.size() - 4), '/');
    // Name pieces: tile, stamp and an optional size or size-x-y.
    std::vector<std::string> name = split(folders.back(), '_');
    if (name.size() < 2 || name.size() > 3 || !parseStamp(name[1], picture.time))
        return std::nullopt;
    picture.tile = name[0];
    // A lone file name means a picture of the whole tile, with an optional size below 100.
    // Otherwise the path must be tile/size/x/tile_stamp_size-x-y.png.
    if (folders.size() == 1) {
        if (name.size() == 3 && (!parseInt(name[2], picture.size) || picture.size >= 100))
            return std::nullopt;
        return picture;
    }
    std::vector<std::string> piece = name.size() == 3 ? split(name[2], '-') : std::vector<std::string> {};
    int folderSize = 0, folderX = 0;
    // The counts are checked first, since the tests after them index into both lists. Tile, size
    // and x appear in the folders and again in the name, and both must agree.
    if (folders.size() != 4 || piece.size() != 3 || folders[0] != picture.tile || !parseInt(folders[1], folderSize)
        || !parseInt(folders[2], folderX) || !parseInt(piece[0], picture.size) || !parseInt(piece[1], picture.x)
        || !parseInt(piece[2], picture.y) || folderSize != picture.size || folderX != picture.x)
        return std::nullopt;
    picture.dimension = dimensionForSize(picture.size);
    if (picture.dimension == 0 || picture.x >= picture.dimension || picture.y >= picture.dimension)
        return std::nullopt;
    return picture;
}

int SampleRadarImages::pixelsFor(const Picture& picture)
{
    // A piece has the same pixel count at every zoom. A whole-tile picture has four pixels for
    // each unit of size: 400 when no size is given, 200 for size 50.
    if (picture.dimension > 1)
        return piecePixels;
    // The plain picture is the size-100 one; smaller sizes are smaller images.
    int size = picture.size == 0 ? 100 : picture.size;
    return size * 4;
}

std::optional<SampleAnswer> SampleRadarImages::answer(const SampleQuery& query)
{
    bool picturePath = query.path.rfind("/ridge/img/", 0) == 0 || query.path.rfind("/goes/img/", 0) == 0;
    // No value means that the path is not a picture's at all; a picture path that cannot be served
    // gets the 404 instead.
    if (!picturePath)
        return std::nullopt;
    SampleAnswer missing { 404, "text/plain", "No such picture\n" };
    auto picture = parse(query.path);
    if (!picture)
        return missing;
    const auto* tile = SampleMapLayers::findTile(picture->tile, picture->satellite);
    // Pieces are limited by the tile's own zoom, so size 800 is refused for "japan", which ends at
    // 400.
    if (!tile || (picture->dimension > 1 && picture->size > tile->maxZoom))
        return missing;

    int pixels = pixelsFor(*picture);
    double top = mercatorY(tile->north), bottom = mercatorY(tile->south);
    // Starts fully transparent; the pixel functions write only where there is rain or cloud.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels) * pixels * 4, 0);
    for (int row = 0; row < pixels; ++row) {
        // The half takes the pixel's centre. With 4 pieces to a side, piece y = 1 covers the
        // fractions 0.25 to 0.5 of the tile, counted from the top.
        double fy = (picture->y + (row + 0.5) / pixels) / picture->dimension;
        // Rows are evenly spaced in Mercator height, not in latitude, so they are converted back
        // one by one. Longitude is linear and needs no such step.
        double latitude = latitudeForMercatorY(top + (bottom - top) * fy);
        for (int column = 0; column < pixels; ++column) {
            double fx = (picture->x + (column + 0.5) / pixels) / picture->dimension;
            double longitude = tile->west + (tile->east - tile->west) * fx;
            std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(row) * pixels + column) * 4];
            if (picture->satellite)
                cloudPixel(cloudAt(latitude, longitude, picture->time), picture->style, pixel);
            else
                echoPixel(echoAt(latitude, longitude, picture->time), pixel);
        }
    }
    return SampleAnswer { 200, "image/png", encodePng(pixels, pixels, rgba) };
}

std::string SampleRadarImages::encodePng(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    std::string raw;
    // PNG puts a filter byte before each row, hence the one extra byte per row. The pixels must
    // hold width * height * 4 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (width * 4 + 1));
    for (int row = 0; row < height; ++row) {
        raw += '\0'; // no filter
        raw.append(reinterpret_cast<const char*>(&rgba[static_cast<std::size_t>(row) * width * 4]),
            static_cast<std::size_t>(width) * 4);
    }
    uLongf packedSize = compressBound(raw.size());
    std::string packed(packedSize, '\0');
    // packedSize goes in as the room available and comes back as the bytes used, so the buffer is
    // cut to it afterwards.
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
        raw.size(), 6);
    packed.resize(packedSize);

    std::string header;
    for (std::uint32_t v : { static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height) }) {
        header += static_cast<char>(v >> 24);
        header += static_cast<char>(v >> 16);
        header += static_cast<char>(v >> 8);
        header += static_cast<char>(v);
    }
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, deflate, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The header chunk must come first and the empty IEND last.
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace zx
