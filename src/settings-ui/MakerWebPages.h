#pragma once

#include <optional>
#include <string>

// The addresses of our web pages (contact, questions, privacy, home), the
// store link and the mail links the settings screens open. The site is the
// setting "makersite" (https only: a plain http address is taken over https).
// Every value placed in a query is percent-encoded, and a key whose value is
// missing is left out. Class operations only.
class MakerWebPages {
public:
    using Text = std::optional<std::string>;

    static constexpr const char* kDefaultSite = "https://www.zephyrixclock.example";
    static constexpr const char* kSupportAddress = "support@zephyrixclock.example";
    static constexpr const char* kStoreSite = "https://apps.zephyrixclock.example";
    static constexpr const char* kStoreIdentifier = "954071095";

    MakerWebPages() = delete;

    // The site without a trailing slash.
    static std::string site();
    static std::string homeURL();
    // "contactus.aspx?model=..&token=..": the token only when there is one.
    static std::string contactURL(const std::string& model, const Text& pushToken);
    // The problem report of the push and watch screens: with a push token
    // "model=iospush&token=..&loc=.." (loc only when a location is given),
    // without one "model=iosalert".
    static std::string reportURL(
        const Text& pushToken, const Text& locationCode, const std::string& modelWithoutToken = "iosalert");
    // "zxfaq.aspx?model=..&locale=<language number>" and "&alert=1" when asked.
    static std::string faqURL(const std::string& model, int languageNumber, bool alert);
    // The same with "&<key>=<value>" at the end ("alert=2", "push=1").
    static std::string faqURL(const std::string& model, int languageNumber, const std::string& key, int value);
    static std::string privacyURL(int appType, int languageNumber, const std::string& hardware);
    // The page of our other applications, with the same query as the privacy page.
    static std::string moreAppsURL(int appType, int languageNumber, const std::string& hardware);
    // The store page of the application, with the affiliate token and channel.
    static std::string storeLink();
    // A mail without recipient recommending the application, the store link in its body.
    static std::string tellAFriendMailURL();
};
