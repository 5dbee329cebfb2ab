#pragma once

#include "settings/SettingsTable.h"

#include <string>

class cfgService;

// The identifiers the sharing commands and the promotion row use: the store
// page, affiliate tokens, the network application identifier, the web site
// and the promoted applications' URL schemes and store identifiers. Each is a
// setting whose default is the value the program ships with, so that a
// deployment can change them without a new build.
class ShareSettings {
public:
    // Each a row of the settings table, whose default is the built-in value.
    using Key = Setting;
    static constexpr Key kStorePage = Setting::ShareStorePage;
    static constexpr Key kShortAffiliateToken = Setting::ShareAffiliateToken;
    static constexpr Key kWebSite = Setting::ShareWebSite;
    static constexpr Key kVKApplicationId = Setting::VKApplicationId;
    static constexpr Key kFirstPromotedScheme = Setting::FirstPromotedScheme;
    static constexpr Key kFirstPromotedStoreId = Setting::FirstPromotedStoreId;
    static constexpr Key kSecondPromotedScheme = Setting::SecondPromotedScheme;
    static constexpr Key kSecondPromotedStoreId = Setting::SecondPromotedStoreId;

    // The stored value, or the built-in one when none (or an empty one) is stored.
    static std::string value(cfgService& cfg, Key key);
    // The product's store page with the query "mt=8&uo=4&at=<token>&ct=<channel>";
    // the short token when `shortToken`, else the store's six-letter token.
    static std::string storeLink(cfgService& cfg, const std::string& channel, bool shortToken = false);
    // A store identifier setting as a number (0 when it is not one).
    static long storeId(cfgService& cfg, Key key);
};
