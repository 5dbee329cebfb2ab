/*
 * Builds the web, store and mail addresses as plain strings and opens none of them. The web pages
 * hang off one base address, which is read from the settings anew on each call, so a changed
 * setting shows in the next address built. Nothing is stored between calls, and they may come in
 * any order.
 */
#include "settings-ui/MakerWebPages.h"

#include "settings/cfgService.h"

#include "platform/foundation/Crypto.h"

namespace {

std::string encoded(const std::string& value)
{
    return zx::percentEncodeQuery(value);
}

bool hasValue(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

} // namespace

std::string MakerWebPages::site()
{
    std::string site = cfgService::sharedCfgService()->textSetting(Setting::MakerSite).value_or(kDefaultSite);
    if (site.rfind("http://", 0) == 0)
        site = "https://" + site.substr(7);
    else if (site.rfind("https://", 0) != 0)
        site = kDefaultSite;
    // Callers append "/..." themselves, so a slash kept here would be doubled.
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    return site;
}

std::string MakerWebPages::homeURL()
{
    return site() + "/";
}

std::string MakerWebPages::contactURL(const std::string& model, const Text& pushToken)
{
    std::string url = site() + "/contactus.aspx?model=" + encoded(model);
    if (hasValue(pushToken))
        url += "&token=" + encoded(*pushToken);
    return url;
}

std::string MakerWebPages::reportURL(
    const Text& pushToken, const Text& locationCode, const std::string& modelWithoutToken)
{
    // An empty token counts as missing. The location is then dropped as well, and only the model
    // is sent.
    if (!hasValue(pushToken))
        return site() + "/contactus.aspx?model=" + encoded(modelWithoutToken);
    std::string url = site() + "/contactus.aspx?model=iospush&token=" + encoded(*pushToken);
    if (hasValue(locationCode))
        url += "&loc=" + encoded(*locationCode);
    return url;
}

std::string MakerWebPages::faqURL(const std::string& model, int languageNumber, bool alert)
{
    std::string url = site() + "/zxfaq.aspx?model=" + encoded(model) + "&locale=" + std::to_string(languageNumber);
    if (alert)
        url += "&alert=1";
    return url;
}

std::string MakerWebPages::faqURL(const std::string& model, int languageNumber, const std::string& key, int value)
{
    // Passes false so that the key is not written twice: key "alert" with value 2 ends in
    // "&alert=2" alone.
    return faqURL(model, languageNumber, false) + "&" + encoded(key) + "=" + std::to_string(value);
}

std::string MakerWebPages::privacyURL(int appType, int languageNumber, const std::string& hardware)
{
    // The page reads its model from the key "@model", at sign included.
    return site() + "/zephyrix-hd-ios-privacy-policy.aspx?@model=ios&apptype=" + std::to_string(appType)
        + "&locale=" + std::to_string(languageNumber) + "&hw=" + encoded(hardware);
}

std::string MakerWebPages::moreAppsURL(int appType, int languageNumber, const std::string& hardware)
{
    return site() + "/moreapps.aspx?@model=ios&apptype=" + std::to_string(appType)
        + "&locale=" + std::to_string(languageNumber) + "&hw=" + encoded(hardware);
}

std::string MakerWebPages::storeLink()
{
    return std::string(kStoreSite) + "/app/zephyrix-hd-weather-forecast/id" + kStoreIdentifier
        + "?mt=8&uo=4&at=7xq2m&ct=tellf";
}

std::string MakerWebPages::tellAFriendMailURL()
{
    // The store link's own ampersands are encoded so that the whole link
    // stays inside the mail body.
    std::string link = storeLink();
    std::string body;
    // "?mt=8&uo=4" becomes "?mt=8%26uo=4"; with a bare ampersand the mail body would end after
    // "mt=8".
    for (char c : link)
        body += c == '&' ? std::string("%26") : std::string(1, c);
    return "mailto:?subject=Check%20out%20Tessaly%20Weather%20for%20iOS&body=Hi,%20You%20should%20check%20out%20"
           "Tessaly%20Weather%20on%20the%20AppStore.%20It%20is%20available%20at%20"
        + body;
}
