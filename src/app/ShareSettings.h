#pragma once

#include <string>

class cfgService;

// The identifiers the sharing commands and the promotion row use: the store
// page, affiliate tokens, the network application identifier, the web site
// and the promoted applications' URL schemes and store identifiers. Each is a
// setting whose default is the value the program ships with, so that a
// deployment can change them without a new build.
class ShareSettings {
public:
    struct Key {
        const char* key;
        const char* builtIn;
    };
    static constexpr Key kStorePage { "sharestorepage", "https://store.zephyrix.example/app/zephyrix-hd/id918273645" };
    static constexpr Key kShortAffiliateToken { "shareaffiliate5", "7xq2m" };
    static constexpr Key kWebSite { "sharewebsite", "https://www.zephyrix.example" };
    static constexpr Key kVKApplicationId { "vkappid", "5912347" };
    static constexpr Key kFirstPromotedScheme { "promo1scheme", "zephyrixtides" };
    static constexpr Key kFirstPromotedStoreId { "promo1storeid", "918273651" };
    static constexpr Key kSecondPromotedScheme { "promo2scheme", "zephyrixradar" };
    static constexpr Key kSecondPromotedStoreId { "promo2storeid", "918273652" };

    // The stored value, or the built-in one when none (or an empty one) is stored.
    static std::string value(cfgService& cfg, const Key& key);
    // The product's store page with the query "mt=8&uo=4&at=<token>&ct=<channel>";
    // the short token when `shortToken`, else the store's six-letter token.
    static std::string storeLink(cfgService& cfg, const std::string& channel, bool shortToken = false);
    // A store identifier setting as a number (0 when it is not one).
    static long storeId(cfgService& cfg, const Key& key);
};
