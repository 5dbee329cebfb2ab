/*
 * Reads the sharing identifiers from the settings, with the table's default for a missing or empty
 * value, and builds store links and numeric identifiers from them.
 */
#include "app/ShareSettings.h"

#include "settings/cfgService.h"

#include "platform/foundation/Crypto.h"

#include <cstdlib>

std::string ShareSettings::value(cfgService& cfg, Key key)
{
    auto stored = cfg.textSetting(key);
    return stored && !stored->empty() ? *stored : SettingsTable::row(key).textDefault;
}

std::string ShareSettings::storeLink(cfgService& cfg, const std::string& channel, bool shortToken)
{
    std::string token = shortToken ? value(cfg, kShortAffiliateToken) : cfg.getStoreAffiliateToken();
    std::string page = value(cfg, kStorePage);
    // A page that already has a query, such as "p?id=7", is continued with "&".
    std::string separator = page.find('?') == std::string::npos ? "?" : "&";
    return page + separator + "mt=8&uo=4&at=" + zx::percentEncodeQuery(token)
        + "&ct=" + zx::percentEncodeQuery(channel);
}

long ShareSettings::storeId(cfgService& cfg, Key key)
{
    std::string text = value(cfg, key);
    char* end = nullptr;
    long id = std::strtol(text.c_str(), &end, 10);
    // Trailing text makes the whole value invalid: "12x" gives 0, not 12.
    return end && *end == '\0' && id > 0 ? id : 0;
}
