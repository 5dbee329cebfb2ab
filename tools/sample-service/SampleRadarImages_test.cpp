/*
 * Checks the generated weather pictures at three levels: address parsing, the numeric echo field,
 * and whole answers fetched over HTTP from a running sample service. The fixture starts a service
 * and fetches by host and path; a small PNG reader then turns a body back into pixels, so that
 * picture size and cloud cover are measured on what a client receives. The parsing and echo tests
 * call the static functions directly and need no server.
 */
#include "sample-service/SampleRadarImages.h"
#include "sample-service/SampleService.h"

#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace zx;

namespace {

// Stays at zero size without pixels when the signature is missing or the data does not inflate, so
// a size check fails on it.
struct Decoded {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint8_t> rgba;
};

std::uint32_t read32(const std::string& data, std::size_t at)
{
    // The step through unsigned char matters where char is signed: a byte 0x90 would otherwise
    // widen to 0xFFFFFF90 and spoil the higher bytes.
    auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + k])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Reads back what encodePng writes: one IDAT, unfiltered RGBA rows.
Decoded decode(const std::string& png)
{
    Decoded image;
    if (png.size() < 8 || png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0)
        return image;
    std::string packed;
    // A chunk is a four-byte length, a four-byte type, the data and a four-byte checksum. Twelve
    // bytes is therefore the smallest chunk, and the bound keeps the length and type reads inside
    // the string.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        std::uint32_t length = read32(png, at);
        std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            image.width = static_cast<int>(read32(png, at + 8));
            image.height = static_cast<int>(read32(png, at + 12));
        } else if (type == "IDAT") {
            packed += png.substr(at + 8, length);
        }
        at += 12 + length;
    }
    // A row holds one filter byte before its pixels: 400 pixels take 1601 bytes, and a square
    // picture of that width 640400.
    std::string raw(static_cast<std::size_t>(image.height) * (image.width * 4 + 1), '\0');
    uLongf size = raw.size();
    if (uncompress(
            reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size())
        != Z_OK)
        return {};
    for (int row = 0; row < image.height; ++row) {
        const char* start = raw.data() + static_cast<std::size_t>(row) * (image.width * 4 + 1) + 1;
        image.rgba.insert(image.rgba.end(), start, start + image.width * 4);
    }
    return image;
}

double coloured(const Decoded& image)
{
    if (image.rgba.empty())
        return 0;
    std::size_t count = 0;
    // Alpha is the fourth byte of a pixel, so the walk starts at 3 and the colour itself plays no
    // part.
    for (std::size_t k = 3; k < image.rgba.size(); k += 4)
        count += image.rgba[k] > 0;
    return static_cast<double>(count) / (image.rgba.size() / 4);
}

class SampleRadarImagesTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running against a service that did not
    // start.
    void SetUp() override { ASSERT_TRUE(service.start()); }

    HttpResult get(const std::string& host, const std::string& path)
    {
        HttpRequest request;
        request.url = service.url(host, path);
        request.timeoutInterval = 10;
        return HttpClient::sendSynchronousRequest(request);
    }

    // The framework builds a new fixture object for each test, so behaviours and records do not
    // carry over from one test to the next.
    SampleService service;
};

} // namespace

TEST(SampleRadarImages, ParsesTheThreeAddressForms)
{
    auto plain = SampleRadarImages::parse("/ridge/img/usane_2020-05-14T12-05-00.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->tile, "usane");
    EXPECT_EQ(plain->time, 1589457900.0);
    EXPECT_EQ(plain->size, 0);
    EXPECT_EQ(plain->dimension, 1);

    auto small = SampleRadarImages::parse("/goes/img/b/goesw_2020-05-14T12-00-00_75.png");
    ASSERT_TRUE(small);
    EXPECT_TRUE(small->satellite);
    EXPECT_EQ(small->style, 'b');
    EXPECT_EQ(small->size, 75);

    auto piece = SampleRadarImages::parse("/ridge/img/usane/400/3/usane_2020-05-14T12-05-00_400-3-5.png");
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->size, 400);
    // 400 / 50 gives 8 pieces per side, so x and y run from 0 to 7.
    EXPECT_EQ(piece->dimension, 8);
    EXPECT_EQ(piece->x, 3);
    EXPECT_EQ(piece->y, 5);

    // Several of these miss a good address by one point: 150 is not below 100, folder 4 disagrees
    // with piece 3, 300 is refused although 3 and 5 would fit a grid of 6, and column 8 lies just
    // past the last column, 7.
    for (const char* bad : {
             "/ridge/img/usane_2020-05-14T12-05-00.gif",
             "/ridge/img/usane.png",
             "/ridge/img/usane_2020-05-14_12-05-00.png",
             "/ridge/img/usane_2020-05-14T12-05-00_150.png",
             "/ridge/img/usane/400/4/usane_2020-05-14T12-05-00_400-3-5.png",
             "/ridge/img/usane/300/3/usane_2020-05-14T12-05-00_300-3-5.png",
             "/ridge/img/usane/400/8/usane_2020-05-14T12-05-00_400-8-0.png",
             "/ridge/img/other/400/3/usane_2020-05-14T12-05-00_400-3-5.png",
             "/goes/img/x/goesw_2020-05-14T12-00-00.png",
         })
        EXPECT_FALSE(SampleRadarImages::parse(bad)) << bad;
}

TEST_F(SampleRadarImagesTest, ServesFramePicturesAndPiecesAsPng)
{
    std::string radar = SampleHosts::serviceHost(SampleHosts::radar, 1);
    struct Case {
        std::string path;
        int pixels;
    } cases[] = {
        { "/ridge/img/usane_2020-05-14T12-05-00.png", 400 },
        { "/ridge/img/usane_2020-05-14T12-05-00_75.png", 300 },
        { "/ridge/img/usane/1600/31/usane_2020-05-14T12-05-00_1600-31-31.png", SampleRadarImages::piecePixels },
        { "/goes/img/w/goese/800/2/goese_2020-05-14T12-00-00_800-2-9.png", SampleRadarImages::piecePixels },
    };
    // Size 1600 has 32 pieces per side, so 31-31 is the south-east corner piece, the last one in
    // the grid.
    for (const auto& c : cases) {
        auto result = get(radar, c.path);
        ASSERT_TRUE(result.succeeded()) << c.path;
        EXPECT_EQ(result.statusCode(), 200) << c.path;
        Decoded image = decode(result.body);
        EXPECT_EQ(image.width, c.pixels) << c.path;
        EXPECT_EQ(image.height, c.pixels) << c.path;
        // Even an empty piece is a real picture, not a "no picture" stub.
        EXPECT_GE(result.body.size(), 100u) << c.path;
    }
}

TEST_F(SampleRadarImagesTest, AnswersMissingPicturesWith404)
{
    std::string radar = SampleHosts::serviceHost(SampleHosts::radar, 1);
    for (const char* path : {
             "/ridge/img/nowhere_2020-05-14T12-05-00.png",
             // Japan's pictures go up to size 400 only.
             "/ridge/img/japan/800/3/japan_2020-05-14T12-05-00_800-3-5.png",
             "/ridge/img/usane_garbage.png",
         }) {
        auto result = get(radar, path);
        // The exchange must succeed even though the status is 404, so a broken connection cannot
        // pass for a missing picture.
        ASSERT_TRUE(result.succeeded()) << path;
        EXPECT_EQ(result.statusCode(), 404) << path;
    }
}

TEST(SampleRadarImages, EchoesCoverPartOfTheAreaAndMoveBetweenFrames)
{
    // Over the eastern U.S. tile, across a two-hour loop.
    const double start = 1589457600.0;
    for (double minutes : { 0.0, 60.0, 120.0 }) {
        // The grid has 42 latitudes by 150 longitudes, 6300 samples, so the bounds below allow
        // between 189 and 3780 wet ones.
        int wet = 0, total = 0;
        for (double lat = 37.0; lat < 47.5; lat += 0.25) {
            for (double lon = -104.0; lon < -66.5; lon += 0.25) {
                wet += SampleRadarImages::echoAt(lat, lon, start + minutes * 60) > 12;
                ++total;
            }
        }
        double share = static_cast<double>(wet) / total;
        EXPECT_GT(share, 0.03) << minutes;
        EXPECT_LT(share, 0.6) << minutes;
    }
    // The field drifts east: a place's echo later is close to the echo found
    // upwind of it earlier; in aggregate far closer than the echo in place.
    double upwind = 0, inPlace = 0;
    for (double lat = 38.0; lat < 46.0; lat += 0.5) {
        for (double lon = -100.0; lon < -70.0; lon += 0.5) {
            double later = SampleRadarImages::echoAt(lat, lon, start + 3600);
            // Compares with the point half a degree west and 0.15 degrees south one hour before,
            // which is where the wind should have brought this echo from.
            upwind += std::abs(later - SampleRadarImages::echoAt(lat - 0.15, lon - 0.5, start));
            inPlace += std::abs(later - SampleRadarImages::echoAt(lat, lon, start));
        }
    }
    // The field also changes shape on its way, so the upwind sum is not expected to be zero, only
    // at least a fifth smaller.
    EXPECT_LT(upwind, inPlace * 0.8);
}

TEST_F(SampleRadarImagesTest, NeighbouringFramesDifferAndCloudsCoverPartOfTheView)
{
    std::string sat = SampleHosts::serviceHost(SampleHosts::satellite, 1);
    auto first = get(sat, "/goes/img/w/goese_2020-05-14T12-00-00.png");
    auto next = get(sat, "/goes/img/w/goese_2020-05-14T12-30-00.png");
    ASSERT_TRUE(first.succeeded() && next.succeeded());
    EXPECT_NE(first.body, next.body);
    // Clear sky is transparent in the picture, so the share of pixels with some alpha stands for
    // the cloud cover.
    double cover = coloured(decode(first.body));
    EXPECT_GT(cover, 0.1);
    EXPECT_LT(cover, 0.9);
}
