/*
 * Reads and writes the rating link templates and the store affiliate token. The setters hand the
 * text on unchecked; the getters choose the default through nonEmptyText() and return templates
 * with placeholders such as APP_ID still in them.
 */
#include "settings/cfgService.h"

// An empty or missing value gives the built-in one (the row's default).

std::string cfgService::getRatingLinkTemplate()
{
    return nonEmptyText(Setting::RatingLinkTemplate);
}

void cfgService::setRatingLinkTemplate(const Text& link)
{
    setTextSetting(Setting::RatingLinkTemplate, link);
}

std::string cfgService::getRatingLegacyLinkTemplate()
{
    return nonEmptyText(Setting::RatingLegacyLinkTemplate);
}

void cfgService::setRatingLegacyLinkTemplate(const Text& link)
{
    setTextSetting(Setting::RatingLegacyLinkTemplate, link);
}

std::string cfgService::getStoreAffiliateToken()
{
    return nonEmptyText(Setting::StoreAffiliateToken);
}

void cfgService::setStoreAffiliateToken(const Text& token)
{
    setTextSetting(Setting::StoreAffiliateToken, token);
}
