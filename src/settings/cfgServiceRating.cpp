#include "settings/cfgService.h"

namespace {

constexpr const char* kRatingLinkKey = "ratelink";
constexpr const char* kRatingLegacyLinkKey = "ratelinklegacy";
constexpr const char* kAffiliateTokenKey = "rateaffiliate";

constexpr const char* kRatingLink
    = "https://store.zephyrix.example/app/idAPP_ID?action=write-review&mt=8&at=AFFILIATE_CODE"
      "&ct=AFFILIATE_CAMPAIGN_CODE";
constexpr const char* kRatingLegacyLink
    = "itms-apps://store.zephyrix.example/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=APP_ID"
      "&at=AFFILIATE_CODE&ct=AFFILIATE_CAMPAIGN_CODE&onlyLatestVersion=true&pageNumber=0&sortOrdering=1"
      "&type=Purple+Software";
constexpr const char* kAffiliateToken = "7xq2mk";

} // namespace

std::string cfgService::getRatingLinkTemplate()
{
    auto link = textForKey(kRatingLinkKey);
    return link && !link->empty() ? *link : kRatingLink;
}

void cfgService::setRatingLinkTemplate(const Text& link)
{
    setTextForKey(kRatingLinkKey, link);
}

std::string cfgService::getRatingLegacyLinkTemplate()
{
    auto link = textForKey(kRatingLegacyLinkKey);
    return link && !link->empty() ? *link : kRatingLegacyLink;
}

void cfgService::setRatingLegacyLinkTemplate(const Text& link)
{
    setTextForKey(kRatingLegacyLinkKey, link);
}

std::string cfgService::getStoreAffiliateToken()
{
    auto token = textForKey(kAffiliateTokenKey);
    return token && !token->empty() ? *token : kAffiliateToken;
}

void cfgService::setStoreAffiliateToken(const Text& token)
{
    setTextForKey(kAffiliateTokenKey, token);
}
