/*
 * Checks that the rating links and the affiliate token start with built-in defaults, survive a
 * save and reload, and fall back to the defaults once cleared.
 */
#include "settings/SettingsTestSupport.h"

namespace {

using RatingLinksTest = SettingsTest;

TEST_F(RatingLinksTest, LinksAndTokenStartWithTheBuiltInValuesAndSurviveASave)
{
    auto store = makeStore();
    // Taken before anything is changed, to be compared after the clearing at the end.
    const std::string builtIn = store->getRatingLinkTemplate();
    const std::string builtInToken = SettingsTable::row(Setting::StoreAffiliateToken).textDefault;
    EXPECT_EQ(store->getStoreAffiliateToken(), builtInToken);
    // rfind with position 0 tests for a prefix without searching the rest.
    EXPECT_EQ(store->getRatingLinkTemplate().rfind("https://", 0), 0u);
    EXPECT_NE(store->getRatingLinkTemplate().find("/app/idAPP_ID?action=write-review&mt=8&at=AFFILIATE_CODE"
                                                  "&ct=AFFILIATE_CAMPAIGN_CODE"),
        std::string::npos);
    EXPECT_NE(store->getRatingLegacyLinkTemplate().find("viewContentsUserReviews?id=APP_ID&at=AFFILIATE_CODE"),
        std::string::npos);

    store->setStoreAffiliateToken("abc123");
    store->setRatingLinkTemplate("https://shop.example/review/APP_ID?t=AFFILIATE_CODE");
    store->savePrefs();
    // A second store reads what the first one saved, so a value kept only in memory would fail
    // here.
    auto reread = makeStore();
    EXPECT_EQ(reread->getStoreAffiliateToken(), "abc123");
    EXPECT_EQ(reread->getRatingLinkTemplate(), "https://shop.example/review/APP_ID?t=AFFILIATE_CODE");

    // Clearing a value, or storing an empty one, brings the built-in value back.
    reread->setStoreAffiliateToken(std::nullopt);
    reread->setRatingLinkTemplate("");
    EXPECT_EQ(reread->getStoreAffiliateToken(), builtInToken);
    EXPECT_EQ(reread->getRatingLinkTemplate(), builtIn);
}

}
