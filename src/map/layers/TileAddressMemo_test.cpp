/*
 * Runs the memo against a named disk cache under a manual clock. The fixture stores a 300-byte
 * file and keeps its address for frame 3; the tests then alter the key, the file or the time and
 * look at what find returns. Time moves only through the clock, so expiry is tested without
 * waiting.
 */
#include "map/layers/LayersTestHome.h"
#include "map/layers/TileAddressMemo.h"

#include "platform/base/Clock.h"
#include "platform/foundation/FileUtil.h"
#include "platform/net/DownloadCache.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const std::string kAddress = "http://127.0.0.1/radar/NYC/400/1/NYC_2026-12-14T10-00-00_400-1-2.png";

struct TileAddressMemoTest : ::testing::Test {
    zx::ScopedManualClock clock { 1'800'000'000.0 };
    std::shared_ptr<zx::DownloadCache> cache = zx::DownloadCache::named("tile-address-memo");
    TileAddressMemo memo;
    TileAddressMemo::Key key { "NYC", "radar/NYC_2026-12-14T10-00-00.png", 4, 1, 2, 400 };

    void SetUp() override
    {
        cache->clear();
        cache->setInvalidationAge(600);
        ASSERT_TRUE(cache->storeData(kAddress, std::string(300, 'p')));
        // The time 42 is arbitrary: the memo passes it through and never reads it.
        memo.keep(3, key, { kAddress, cache->pathForURL(kAddress), 42 });
    }
};

} // namespace

TEST_F(TileAddressMemoTest, AKeptAddressStandsWhileItsFileIsCurrent)
{
    auto found = memo.find(3, key, *cache);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->entry->address, kAddress);
    EXPECT_EQ(found->entry->path, cache->pathForURL(kAddress));
    EXPECT_EQ(found->entry->time, 42);
    EXPECT_EQ(found->bytes, 300u);
    // The same look-up names the file for the picture cache.
    auto file = TilePictureCache::identify(cache->pathForURL(kAddress));
    ASSERT_TRUE(file);
    ASSERT_TRUE(found->file);
    EXPECT_TRUE(*found->file == *file);
    EXPECT_FALSE(memo.find(4, key, *cache)) << "another frame";
}

// Whatever changed since the address was kept, it is made anew (and the
// cache asked) instead of the old one being shown.
TEST_F(TileAddressMemoTest, AnAddressIsForgottenOnceItCouldBeStale)
{
    struct Case {
        const char* what;
        std::function<void(TileAddressMemoTest&, TileAddressMemo::Key&)> change;
    };
    const Case cases[] = {
        { "the frame list changed its picture", [](auto&, auto& k) { k.file = "radar/NYC_2026-12-14T10-10-00.png"; } },
        { "another item answers the code", [](auto&, auto& k) { k.code = "NYC2"; } },
        { "another size is asked", [](auto&, auto& k) { k.size = 800; } },
        { "the tile moved in its grid", [](auto&, auto& k) { k.x = 2; } },
        { "the cache removed the picture", [](auto& t, auto&) { t.cache->removeEntryForURL(kAddress); } },
        { "the picture expired", [](auto& t, auto&) { t.clock.advance(601); } },
    };
    for (const auto& c : cases) {
        // The case before has erased the entry and may have removed the file or moved the clock,
        // so each case stores and keeps everything anew.
        SetUp();
        // Key changes go to a copy, which leaves the fixture's key valid for the next round.
        auto asked = key;
        c.change(*this, asked);
        EXPECT_FALSE(memo.find(3, asked, *cache)) << c.what;
        // An empty memo shows that the failed look-up erased the entry and did not merely miss.
        EXPECT_EQ(memo.count(), 0u) << c.what << ": dropped";
    }
}

TEST_F(TileAddressMemoTest, ARewrittenPictureKeepsItsAddressAndShowsItsNewSize)
{
    clock.advance(500);
    ASSERT_TRUE(cache->storeData(kAddress, std::string(50, 'q')));
    clock.advance(500);
    // 1000 seconds have passed since the first store, over the limit of 600, but only 500 since
    // the second, so the entry stands.
    auto found = memo.find(3, key, *cache);
    ASSERT_TRUE(found) << "fetched again, the picture's age starts anew";
    EXPECT_EQ(found->bytes, 50u);
}
