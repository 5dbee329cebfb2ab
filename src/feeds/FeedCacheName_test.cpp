/*
 * Checks that the names the cache derives from location codes, layers and sessions never collide,
 * by gathering the names of many awkward codes in one map and failing on a repeated key. Ordinary
 * codes must come out unchanged, and the layers' fixed names are put in the map before the codes
 * that imitate them. The last test turns to the session part of a pending name.
 */
#include "feeds/FeedCacheName.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Every name the cache makes for a code, with what it is, for the error text.
std::vector<std::pair<std::string, std::string>> namesOf(const std::string& code)
{
    // The session "idx" is here because, written plainly, it would give the index's own name;
    // pending writes it "%69dx".
    return {
        { FeedCacheName::data(code), "data of " + code },
        { FeedCacheName::index(code), "index of " + code },
        { FeedCacheName::mapData(code), "map data of " + code },
        { FeedCacheName::mapIndex(code), "map index of " + code },
        { FeedCacheName::pending(code, "idx"), "pending idx of " + code },
        { FeedCacheName::pending(code, "zx-sample-1"), "pending zx-sample-1 of " + code },
    };
}

} // namespace

TEST(FeedCacheName, OrdinaryCodesKeepTheNamesTheyAlwaysHad)
{
    for (std::string code : { "10001", "USNY0996", "2950159", "Current location Intellicast" }) {
        EXPECT_EQ(FeedCacheName::data(code), code);
        EXPECT_EQ(FeedCacheName::index(code), code + ".idx");
        EXPECT_EQ(FeedCacheName::mapData(code), code + "-map");
        EXPECT_EQ(FeedCacheName::mapIndex(code), code + "-map.idx");
        EXPECT_EQ(FeedCacheName::pending(code, "zx-sample-1"), code + ".zx-sample-1");
    }
}

TEST(FeedCacheName, NoTwoCodesNorTheirIndexesMapCopiesOrPendingAnswersShareAName)
{
    // Longer than the 150 bytes a written code may take, so it is cut. Adding "b" leaves the kept
    // start the same, and only the digest tells the two apart.
    const std::string longCode(400, 'a');
    // Each code imitates another's ending or its escaped form. "10001.idx" is written
    // "10001%2Eidx", and the code "10001%2Eidx" becomes "10001%252Eidx", because '%' is escaped
    // too.
    std::vector<std::string> codes = { "10001", "10001.idx", "10001-map", "10001-map.idx", "10001.zx-sample-1",
        "10001.%69dx", "10001%2Eidx", "10001%2Didx", "10001%", "10001%%", "a/b", "a_b", "a%2Fb", "..", "_", ".x",
        "10001\n", "10001%0A", longCode, longCode + "b", longCode + ".idx" };
    std::map<std::string, std::string> seen;
    for (const auto& code : codes) {
        for (const auto& [name, what] : namesOf(code)) {
            // emplace keeps the first owner of a name, so on a clash the message can give both.
            auto [at, added] = seen.emplace(name, what);
            EXPECT_TRUE(added) << what << " and " << at->second << " are both " << name;
            // The longest name here is a cut code with the longer session: 150 + 1 + 11 = 162
            // bytes.
            EXPECT_LE(name.size(), 200u) << what;
            EXPECT_EQ(name.find('/'), std::string::npos) << what;
            EXPECT_NE(name.front(), '.') << what;
        }
    }
}

// The map layers' feeds keep their fixed names; a location whose code holds
// one of them ("sst1", "my-ridge1") shares no file with the layer.
TEST(FeedCacheName, LayersKeepTheirNamesAndNoCodeSharesThem)
{
    const char* layers[] = { "sst1", "air1", "tide1", "goes1", "quakes1", "wxmap1", "ridge1", "alerts1" };
    std::map<std::string, std::string> seen;
    for (std::string layer : layers) {
        EXPECT_TRUE(FeedCacheName::isLayerName(layer));
        EXPECT_EQ(FeedCacheName::layerData(layer), layer);
        EXPECT_EQ(FeedCacheName::layerIndex(layer), layer + ".idx");
        // Entered ahead of the codes, so a code that lands on a layer's file fails to insert.
        seen.emplace(layer, "layer " + layer);
        seen.emplace(layer + ".idx", "layer index of " + layer);
    }
    EXPECT_FALSE(FeedCacheName::isLayerName("10001"));
    // "%73st1" is what "sst1" is written as, and must itself become "%2573st1". "sst1sst1" needs
    // both occurrences escaped.
    std::vector<std::string> codes = { "sst1", "sst1-map", "quakes1", "ridge1.idx", "my-ridge1", "sst1sst1", "%73st1" };
    for (const auto& code : codes) {
        for (const auto& [name, what] : namesOf(code)) {
            auto [at, added] = seen.emplace(name, what);
            EXPECT_TRUE(added) << what << " and " << at->second << " are both " << name;
        }
    }
    EXPECT_EQ(FeedCacheName::data("sst1"), "%73st1");
}

TEST(FeedCacheName, ASessionIsOnePartAfterTheCodeWhateverItHolds)
{
    // The one bare '.' left in the name is the separator between code and session.
    EXPECT_EQ(FeedCacheName::pending("10001", "a.b"), "10001.a%2Eb");
    EXPECT_EQ(FeedCacheName::pending("10001", "../x"), "10001.%2E%2E%2Fx");
    EXPECT_LE(FeedCacheName::pending("10001", std::string(500, 's')).size(), 200u);
    // These sessions differ in their last byte alone, which the cut drops; the digest covers the
    // whole session and keeps them apart.
    EXPECT_NE(FeedCacheName::pending("10001", std::string(500, 's')),
        FeedCacheName::pending("10001", std::string(499, 's') + "t"));
}
