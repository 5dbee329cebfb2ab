/*
 * Tests the image registry together with the frame cookies and the frame index that work beside
 * it. Most tests load a small radar feed through createAnnotations without a map, then ask for
 * counts, sizes or addresses. Device model and connection are set by scoped objects, and the cache
 * tests use a disk cache of their own under the test home. The picture time tests compare the
 * quick parser with a date formatter over many names, good and bad.
 */
#include "map/layers/LayersTestHome.h"
#include "map/layers/LayersTestSupport.h"
#include "map/layers/cRidge.h"
#include "map/layers/frameCookie.h"
#include "map/layers/sFrameIndex.h"

#include "platform/base/DateFormatter.h"
#include "platform/net/DownloadCache.h"

#include <cstdio>

#include <gtest/gtest.h>

using layerstest::kHome;
using layerstest::radarFeed;
using layerstest::ScopedDevice;

namespace {

// Two items in a fixed order that the tests rely on: r1 comes first and has three frames, the last
// one a forecast, while j1 comes last and has one. With no class given, both count as radar. The
// latitude in "ullt" is the smaller one and ends up as the item's lower edge.
const std::string kTwoRadarTiles = R"(<rad zoom="1600"/>
<ridge n="r1" ullt="24" ulln="-125" rblt="37" rbln="-104" zoom="1600"/>
<ridge n="j1" ullt="24" ulln="122" rblt="46" rbln="146" zoom="200"/>
<f>http://radar.example/img/r1_2014-05-01T10-00-00.gif</f>
<f>http://radar.example/img/r1_2014-05-01T10-05-00.gif</f>
<f ft="1">http://radar.example/img/r1_2014-05-01T10-10-00.gif</f>
<f>http://radar.example/img/j1_2014-05-01T10-00-00.png</f>
)";

// The registry outlives each test, so the items and class counts are emptied afterwards. The
// largest image sizes stay, so a test that depends on them loads its own feed first.
class cRidgeTest : public ::testing::Test {
protected:
    void TearDown() override { cRidge::createAnnotations(nullptr, nullptr); }
};

} // namespace

TEST(frameCookie, RoundTripsEveryField)
{
    auto cookie = frameCookie::makeCookie(3, 8, 3, 5, 400, true);
    EXPECT_TRUE(frameCookie::preloadFromCookie(cookie));
    EXPECT_EQ(frameCookie::FrameFromCookie(cookie), 3);
    EXPECT_EQ(frameCookie::ZoomFromCookie(cookie), 400);
    EXPECT_EQ(frameCookie::DimensionFromCookie(cookie), 8);
    EXPECT_EQ(frameCookie::XFromCookie(cookie), 3);
    EXPECT_EQ(frameCookie::YFromCookie(cookie), 5);

    // High values in every field together, to show that no field spills into its neighbour and
    // that the result still differs from the special value kAll.
    auto largest = frameCookie::makeCookie(32767, 32, 31, 31, 1600, false);
    EXPECT_FALSE(frameCookie::preloadFromCookie(largest));
    EXPECT_EQ(frameCookie::FrameFromCookie(largest), 32767);
    EXPECT_EQ(frameCookie::ZoomFromCookie(largest), 1600);
    EXPECT_NE(largest, frameCookie::kAll);

    // With a dimension of -1 the low 32 bits are all zero, whatever x, y and size were passed. The
    // frame still comes back, so it lies above them.
    auto whole = frameCookie::makeCookie(2, -1, 4, 4, 100, false);
    EXPECT_EQ(whole & 0xFFFFFFFF, 0);
    EXPECT_EQ(frameCookie::FrameFromCookie(whole), 2);
}

TEST_F(cRidgeTest, RegistryKeepsItemsFramesAndClassCounts)
{
    auto feed = radarFeed(kTwoRadarTiles);
    // Set before the feed is loaded, so that the 7 expected below proves the load wiped it.
    cRidge::updateClassCount(std::string(cRidge::kWeatherMapClass), 12);
    cRidge::createAnnotations(nullptr, feed.get());
    ASSERT_EQ(cRidge::items().size(), 2u);
    const auto& r1 = *cRidge::items()[0];
    EXPECT_EQ(r1.m_scode(), "r1");
    EXPECT_EQ(r1.m_dLLlt(), 24);
    EXPECT_EQ(r1.m_dURln(), -104);
    EXPECT_EQ(r1.getFrameCount(), 3);
    // Option 2 gives the position of the first forecast frame, here the third; j1 has no forecast
    // and gives -1.
    EXPECT_EQ(r1.getFrameCount(2), 2);
    EXPECT_EQ(cRidge::items()[1]->getFrameCount(), 1);
    EXPECT_EQ(cRidge::items()[1]->getFrameCount(2), -1);

    // Each new answer forgets the weather map's count until the page tells it again.
    EXPECT_EQ(cRidge::getMaxFrames(std::string(cRidge::kWeatherMapClass)), 7);
    EXPECT_EQ(cRidge::getMaxFrames(std::string("ridge")), 3);
    EXPECT_EQ(cRidge::getMaxFrames(std::string("ridge"), 2), 2);
    // "goes" doesn't contain "ridge", so option 2 gives -1. Without the option it falls to the
    // default of 7, which also shows that the items carry a class: a classless one would match and
    // give its own count.
    EXPECT_EQ(cRidge::getMaxFrames(std::string("goes"), 2), -1);
    EXPECT_EQ(cRidge::getMaxFrames(std::string("goes")), 7);
    EXPECT_EQ(cRidge::getMaxZoomForClass(std::string("j1")), 200);
    EXPECT_EQ(cRidge::getMaxZoomForClass(std::string("unknown")), 200); // the last item's

    // Without a feed the items and counts are gone, and every class is back at the default.
    cRidge::createAnnotations(nullptr, nullptr);
    EXPECT_TRUE(cRidge::items().empty());
    EXPECT_EQ(cRidge::getMaxFrames(std::string("ridge")), 7);
    EXPECT_EQ(cRidge::getMaxFrames(std::nullopt), 7);
}

TEST_F(cRidgeTest, FrameIndexStartsAtTheNewestFrameAndWraps)
{
    auto& frames = sFrameIndex::sharedFrameManager();
    cRidge::createAnnotations(nullptr, radarFeed(kTwoRadarTiles).get());
    // r1 has three frames, so 2 is the last position. One step forward wraps to 0, and the index
    // asked for without a class is the same one as for "ridge".
    EXPECT_EQ(frames.getIndexForClass(std::nullopt), 2);
    frames.goForward(std::nullopt);
    EXPECT_EQ(frames.getIndexForClass(std::string("ridge")), 0);
    // 3 is one past the last frame and comes back as 2.
    frames.setIndex(3, std::nullopt);
    EXPECT_EQ(frames.getIndexForClass(std::nullopt), 2);
    frames.resetIndex(std::string(cRidge::kWeatherMapClass));
    EXPECT_EQ(frames.getIndexForClass(std::string(cRidge::kWeatherMapClass)), 0);
    frames.goLatestFrame(std::string("ridge"));
    EXPECT_EQ(frames.getIndexForClass(std::string("ridge")), 2);

    // A radar class without frames has no frame to show.
    cRidge::createAnnotations(nullptr, radarFeed(R"(<ridge n="r9" class="ridge" zoom="400"/>)").get());
    EXPECT_EQ(frames.getIndexForClass(std::string("ridge")), -1);
}

TEST_F(cRidgeTest, AddressesOfPicturesAndTiles)
{
    cRidge::createAnnotations(nullptr, radarFeed(kTwoRadarTiles).get());
    const auto& r1 = *cRidge::items()[0];
    const std::string d = "http://radar.example/img";
    // Each row is a request to r1 and the address it must give. Sizes up to 100 ignore the tile
    // position; 0 and 100 give the plain name. Frame 3 is one past the end and -1 is before the
    // start, so neither has an address.
    struct Row {
        int frame, dimension, x, y, size;
        std::optional<std::string> address;
    } rows[] = {
        { 0, 8, 3, 5, 400, d + "/r1/400/3/r1_2014-05-01T10-00-00_400-3-5.gif" },
        { 0, 1, 0, 0, 75, d + "/r1_2014-05-01T10-00-00_75.gif" },
        { 0, 1, 0, 0, 100, d + "/r1_2014-05-01T10-00-00.gif" },
        { 0, 1, 0, 0, 0, d + "/r1_2014-05-01T10-00-00.gif" },
        { 1, 8, -1, 5, 400, d + "/r1_2014-05-01T10-05-00.gif" }, // no tile: the whole picture
        { 3, 8, 3, 5, 400, std::nullopt },
        { -1, 8, 3, 5, 400, std::nullopt },
    };
    for (const auto& row : rows)
        EXPECT_EQ(r1.GetUrl(row.frame, row.dimension, row.x, row.y, row.size), row.address) << row.size;

    // A name without a known extension is returned untouched, even when a tile is asked for.
    cRidgeItem plain;
    plain.setM_scode("r1");
    plain.m_pFrames().emplace_back("r1_2014-05-01T10-00-00", false);
    EXPECT_EQ(plain.GetUrl(0, 8, 1, 1, 400), "r1_2014-05-01T10-00-00");
    EXPECT_EQ(cRidge::getURL("nothing", 0, 1, 0, 0, 100, nullptr), std::nullopt);
    // "j" is only part of the code "j1", which is enough to find the item.
    EXPECT_EQ(cRidge::getURL("j", 0, 1, 0, 0, 100, nullptr), "http://radar.example/img/j1_2014-05-01T10-00-00.png");
}

TEST_F(cRidgeTest, CachedSmallerPicturesStandInForMissingOnes)
{
    cRidge::createAnnotations(nullptr, radarFeed(kTwoRadarTiles).get());
    auto cache = std::make_shared<zx::DownloadCache>(kHome + "/fallback-cache");
    cache->setInvalidationAge(cRidge::kCacheAge);
    // Only the plain address, that of size 100, is stored. A request for 75 gets it where the size
    // steps go on to 100; where they stop earlier, the asked "_75" address comes back although it
    // isn't held.
    std::string plain = "http://radar.example/img/r1_2014-05-01T10-00-00.gif";
    cache->storeData(plain, std::string(300, 'p'));
    {
        ScopedDevice wifi("iPhone10,3", 2);
        EXPECT_EQ(cRidge::getURL("r1", 0, 1, 0, 0, 75, cache.get()), plain);
    }
    {
        ScopedDevice cellular("iPhone10,3", 1);
        EXPECT_EQ(cRidge::getURL("r1", 0, 1, 0, 0, 75, cache.get()),
            "http://radar.example/img/r1_2014-05-01T10-00-00_75.gif");
    }
    cache->clear();
}

// The walk starts at 10, which is itself not one of the sizes stepped through: the next size is
// the first larger one, and -1 ends the walk.
TEST_F(cRidgeTest, NextSizesToLookFor)
{
    {
        ScopedDevice wifi("iPhone10,3", 2);
        EXPECT_EQ(cRidge::getNextZoomFor(10), 50);
        EXPECT_EQ(cRidge::getNextZoomFor(50), 75);
        EXPECT_EQ(cRidge::getNextZoomFor(75), 100);
        EXPECT_EQ(cRidge::getNextZoomFor(100), -1);
    }
    ScopedDevice cellular("iPhone10,3", 1);
    EXPECT_EQ(cRidge::getNextZoomFor(10), 25);
    EXPECT_EQ(cRidge::getNextZoomFor(25), 50);
    EXPECT_EQ(cRidge::getNextZoomFor(50), -1);
}

TEST_F(cRidgeTest, ImageSizesByDeviceZoomLevelAndQuality)
{
    // The three tiles differ only in their largest size, so the rows can show the same zoom level
    // being cut down by the tile.
    cRidge::createAnnotations(nullptr,
        radarFeed(R"(<ridge n="big" zoom="1600"/><ridge n="small" zoom="200"/><ridge n="mid" zoom="400"/>)").get());
    // On the first phone the steps begin at levels 7, 8 and 9 and there is none for 1600, so level
    // 12 still gives 800. On the other they begin at 6, 8, 9 and 10: level 5 gives 100, level 8
    // gives 400, and level 10 gives 1600 unless the tile allows less.
    struct Row {
        const char* model;
        int idiom;
        float level;
        const char* tile;
        int wifiQuality;
        float size;
    } rows[] = {
        { "iPhone2,1", 0, 9, "big", 0, 800 }, // a 256 MB phone
        { "iPhone2,1", 0, 9, "small", 0, 200 },
        { "iPhone2,1", 0, 12, "big", 0, 800 },
        { "iPhone10,3", 0, 5, "big", 0, 100 },
        { "iPhone10,3", 0, 6, "big", 0, 200 },
        { "iPhone10,3", 0, 8, "big", 0, 400 },
        { "iPhone10,3", 0, 10, "big", 0, 1600 },
        { "iPhone10,3", 0, 10, "mid", 0, 400 },
        { "iPhone10,3", 0, 12, "big", 10, 75 },
        { "iPhone10,3", 0, 12, "big", 25, 100 },
        { "iPhone10,3", 0, 12, "big", 50, 200 },
        { "iPhone10,3", 0, 12, "big", 75, 400 },
        { "iPhone10,3", 0, 12, "big", 100, 1600 },
    };
    for (const auto& row : rows) {
        ScopedDevice device(row.model, 2, row.idiom);
        // The cellular quality is 0, which changes nothing, so the smaller sizes in the last rows
        // can only come from the WiFi setting.
        EXPECT_EQ(cRidge::mapZoomToFileEx(row.level, std::string(row.tile), 0, row.wifiQuality), row.size)
            << row.model << " " << row.level << " " << row.tile << " " << row.wifiQuality;
    }
    // Without a connection no quality setting applies.
    ScopedDevice offline("iPhone10,3", 0);
    // A quality of 10 on either connection would force 75, so 1600 shows that neither was used.
    EXPECT_EQ(cRidge::mapZoomToFileEx(12, std::string("big"), 10, 10), 1600);
}

// The names are read directly in their usual form; every name, in that
// form or not, must give the time the date formatter reads in it.
TEST(cRidge, PictureNameTimesAreTheFormattersTimes)
{
    // Built here with the same pattern, zone and locale, so the expected times don't pass through
    // the code under test.
    const zx::DateFormatter formatter("yyyy-MM-dd'T'HH-mm-ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    // Gives 0 for a name it can't read, as dateFromPictureName does.
    auto formatters = [&](const std::string& name) {
        auto date = formatter.dateFromString(name);
        return date ? date->timeIntervalSince1970() : 0;
    };
    // These sit on both sides of each check in the quick parser: the first year it takes, leap
    // days, each field just out of range, wrong widths, wrong separators and stray characters.
    // Whatever the parser declines must still come out as the formatter reads it.
    std::vector<std::string> names {
        "2014-05-01T10-00-00",
        "1970-01-01T00-00-00",
        "1971-01-01T00-00-00",
        "2000-02-29T23-59-59",
        "2100-02-29T12-00-00", // no such day: 2100 is no leap year
        "2023-02-29T12-00-00",
        "2024-02-29T12-00-00",
        "2024-04-31T12-00-00",
        "2024-12-31T23-59-59",
        "2024-13-01T00-00-00",
        "2024-00-10T00-00-00",
        "2024-01-00T00-00-00",
        "2024-01-32T00-00-00",
        "2024-06-15T24-00-00",
        "2024-06-15T23-60-00",
        "2024-06-15T23-59-60",
        "9999-12-31T23-59-59",
        "0001-01-01T00-00-00",
        "2024-6-15T10-00-00",
        "2024-06-15T1-00-00",
        "2024-06-15T10-00-0",
        "2024-06-15T10-00-000",
        "2024-06-15 10-00-00",
        "2024-06-15T10:00:00",
        "2024-06-15t10-00-00",
        "2024-06-15T10-00-00Z",
        " 2024-06-15T10-00-00",
        "+024-06-15T10-00-00",
        "2024-0a-15T10-00-00",
        "garbage",
        "",
    };
    // Every day of a few years, at times across the day.
    for (int year : { 1999, 2000, 2014, 2024, 2026, 2100 })
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day) {
                // Every month gets 31 days, so impossible dates such as 31 April are tried too.
                // The multipliers spread the times: 1 January gets 07-13-11. A name takes 19
                // characters and its end mark, which fits the 32.
                char name[32];
                std::snprintf(name, sizeof name, "%04d-%02d-%02dT%02d-%02d-%02d", year, month, day, (day * 7) % 24,
                    (day * 13) % 60, (month * 11) % 60);
                names.emplace_back(name);
            }
    for (const auto& name : names)
        EXPECT_EQ(cRidge::dateFromPictureName(name), formatters(name)) << name;
}

// Each size is looked for once, the asked one first; the answer tells
// whether the cache held the address and whether it is of the asked size.
TEST_F(cRidgeTest, FoundAddressesTellWhetherTheCacheHeldThem)
{
    cRidge::createAnnotations(nullptr, radarFeed(kTwoRadarTiles).get());
    auto cache = std::make_shared<zx::DownloadCache>(kHome + "/found-cache");
    cache->setInvalidationAge(cRidge::kCacheAge);
    ScopedDevice cellular("iPhone10,3", 1);
    const std::string base = "http://radar.example/img/r1_2014-05-01T10-00-00";
    // A row lists the addresses in the cache, the size asked for, and the address and two flags
    // expected. From 25 the next size is 50, so a stored "_50" stands in for a missing "_25" but
    // gives way when "_25" is stored as well. In the last row the stored size is smaller than the
    // asked one and is not used.
    struct Row {
        std::vector<std::string> stored;
        float zoom;
        std::string address;
        bool held;
        bool asked;
    } rows[] = {
        { {}, 25, base + "_25.gif", false, true },
        { { base + "_25.gif" }, 25, base + "_25.gif", true, true },
        { { base + "_50.gif" }, 25, base + "_50.gif", true, false },
        { { base + "_50.gif", base + "_25.gif" }, 25, base + "_25.gif", true, true },
        // Only larger sizes stand in.
        { { base + "_25.gif" }, 50, base + "_50.gif", false, true },
    };
    for (const auto& row : rows) {
        // Emptied for each row, or an address stored for an earlier row could answer this one.
        cache->clear();
        for (const auto& address : row.stored)
            cache->storeData(address, std::string(300, 'p'));
        auto found = cRidge::findURL("r1", 0, 1, 0, 0, row.zoom, *cache);
        EXPECT_EQ(found.address, row.address) << row.zoom;
        EXPECT_EQ(found.held, row.held) << row.address;
        EXPECT_EQ(found.asked, row.asked) << row.address;
        // getURL with a cache must agree with findURL on the address, whether or not it is held.
        EXPECT_EQ(cRidge::getURL("r1", 0, 1, 0, 0, row.zoom, cache.get()), row.address);
    }
    // An unknown code gives no address at all, unlike a known picture that is merely not cached.
    EXPECT_EQ(cRidge::findURL("nothing", 0, 1, 0, 0, 25, *cache).address, std::nullopt);
    cache->clear();
}

TEST(cRidge, FrameTimesFromPictureNames)
{
    // 16191 days from 1970 to 2014-05-01 make 1398902400 seconds, and ten hours add 36000. The
    // tile address below must give the same time, its size and position being cut off at the
    // second underscore.
    EXPECT_EQ(cRidge::dateFromUrl("http://h/img/r1_2014-05-01T10-00-00.gif"), 1398938400.0);
    EXPECT_EQ(cRidge::dateFromUrl("http://h/img/r1/400/3/r1_2014-05-01T10-00-00_400-3-5.gif"), 1398938400.0);
    // No underscore means no time to read, and a text that isn't a time also gives 0.
    EXPECT_EQ(cRidge::dateFromUrl("http://h/img/r1.gif"), 0);
    EXPECT_EQ(cRidge::dateFromUrl("http://h/img/r1_garbage.gif"), 0);
    // Size 400 is cut into 8 tiles a side; 75 is below the tiled sizes and stays one whole
    // picture.
    EXPECT_EQ(cRidge::getDimensionForZoom(400), 8);
    EXPECT_EQ(cRidge::getDimensionForZoom(75), 1);
}
