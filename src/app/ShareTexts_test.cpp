/*
 * Checks the share texts against literal expected strings, and the store links and identifiers
 * against the shared configuration. The text tests need no setup, whereas the settings test
 * changes stored values and therefore clears them before and after.
 */
#include "app/ShareSettings.h"
#include "app/ShareTexts.h"

#include "settings/cfgService.h"

#include "platform/foundation/TestHome.h"

#include <gtest/gtest.h>

namespace {

TEST(ShareTexts, TheShortMessageIsCutTo100CharactersThenBeforeTheForecast)
{
    struct Case {
        std::string description;
        std::string expected;
    };
    // This letter takes two bytes in UTF-8, so the text has 300 bytes and the expected cut keeps
    // 200. Cutting by bytes would leave only 50 letters.
    std::string cyrillic;
    for (int i = 0; i < 150; ++i)
        cyrillic += "\u0436";
    std::string hundredJe;
    for (int i = 0; i < 100; ++i)
        hundredJe += "\u0436";
    const Case cases[] = {
        // The clock's text: the hashtag header only.
        { "#Weather #Boston >\n\rSunny, 20\u00B0\n\r", "#Weather #Boston  via #Zephyrix" },
        // Longer than 100 characters without ">": the first 100.
        { std::string(150, 'x'), std::string(100, 'x') + " via #Zephyrix" },
        // Characters, not bytes.
        { cyrillic, hundredJe + " via #Zephyrix" },
        // A ">" past the 100th character is cut away with the rest.
        { std::string(120, 'a') + ">b", std::string(100, 'a') + " via #Zephyrix" },
        { "", " via #Zephyrix" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShareTexts::shortMessage(c.description), c.expected) << c.description;
}

TEST(ShareTexts, TheMailBodyShowsMarkupInTheTextAsText)
{
    std::string body = ShareTexts::mailBody(
        std::string("#Weather #<b>Bold</b> & Co >\n\rSunny\n\r"), "https://store.example/app?mt=8&at=x&ct=email");
    // The "<br/>" after "&gt;" and the one after "Sunny" come from the line ends; the next one
    // belongs to the link. The "&" signs in the address are escaped too.
    EXPECT_EQ(body,
        "#Weather #&lt;b&gt;Bold&lt;/b&gt; &amp; Co &gt;<br/>Sunny<br/>"
        "<br/><a href='https://store.example/app?mt=8&amp;at=x&amp;ct=email'>via Zephyrix HD for iPhone and iPad</a>");
    EXPECT_EQ(body.find("<b>"), std::string::npos);
    // No description gives no body at all, not even the link.
    EXPECT_EQ(ShareTexts::mailBody(std::nullopt, "https://store.example"), "");
}

TEST(ShareTexts, CaptionsPostTextsAndTheSecondNetworksText)
{
    EXPECT_EQ(ShareTexts::photoCaption("#Weather #Oslo >\n\rSnow\n\r"), "#Weather #Oslo ");
    // Without ">" the caption is the whole text, with each "\n\r" shortened to "\r".
    EXPECT_EQ(ShareTexts::photoCaption("Snow\n\rWind\n\r"), "Snow\rWind\r");
    EXPECT_EQ(ShareTexts::postText("#W #Oslo >\n\rSnow\n\r"), "#W #Oslo >\rSnow\r");
    EXPECT_EQ(ShareTexts::googlePlusText("#W #Oslo ", "https://s/?ct=gpp"),
        "#W #Oslo  via #Zephyrix HD - weather app & widgets for iOS. Download now: https://s/?ct=gpp");
}

TEST(ShareSettings, StoreLinksCarryTheTokenAndChannelAndFollowTheSettings)
{
    zx::useProgramTestHome("zx-share-settings");
    auto cfg = cfgService::sharedCfgService();
    cfg->loadPrefs();
    // Storing nullopt brings the defaults back, which the first two links are compared with.
    for (Setting setting : { Setting::ShareStorePage, Setting::ShareAffiliateToken, Setting::StoreAffiliateToken })
        cfg->setTextSetting(setting, std::nullopt);
    auto builtIn = [](Setting setting) { return std::string(SettingsTable::row(setting).textDefault); };
    EXPECT_EQ(ShareSettings::storeLink(*cfg, "twitter"),
        builtIn(Setting::ShareStorePage) + "?mt=8&uo=4&at=" + builtIn(Setting::StoreAffiliateToken) + "&ct=twitter");
    EXPECT_EQ(ShareSettings::storeLink(*cfg, "gpp", true),
        builtIn(Setting::ShareStorePage) + "?mt=8&uo=4&at=" + builtIn(Setting::ShareAffiliateToken) + "&ct=gpp");
    // A deployment changes the identifiers without a new build.
    cfg->setTextSetting(Setting::ShareStorePage, std::string("https://shop.example/p?id=7"));
    // The space and "&" would break the query if copied as they are; they must come out as "%20"
    // and "%26". The page's own "?" makes the link go on with "&mt=8".
    cfg->setTextSetting(Setting::StoreAffiliateToken, std::string("a b&c"));
    EXPECT_EQ(ShareSettings::storeLink(*cfg, "email"), "https://shop.example/p?id=7&mt=8&uo=4&at=a%20b%26c&ct=email");
    // strtol would read 12 and stop at "x"; the leftover letter must make the result 0.
    cfg->setTextSetting(Setting::FirstPromotedStoreId, std::string("12x"));
    EXPECT_EQ(ShareSettings::storeId(*cfg, ShareSettings::kFirstPromotedStoreId), 0);
    // The second identifier was not changed, so it still gives the number in the table's default.
    EXPECT_EQ(ShareSettings::storeId(*cfg, ShareSettings::kSecondPromotedStoreId),
        std::stol(builtIn(Setting::SecondPromotedStoreId)));
    // The configuration is shared, so values left here would reach later users of it in the same
    // process.
    for (Setting setting : { Setting::ShareStorePage, Setting::StoreAffiliateToken, Setting::FirstPromotedStoreId })
        cfg->setTextSetting(setting, std::nullopt);
}

} // namespace
