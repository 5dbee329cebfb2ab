/*
 * Builds the photo network's login and user-record addresses from settings, picks the token out of
 * the login's redirect and checks that token with the network. A caller passes an address to
 * tokenFromRedirect() and hands the result to getUserInstagramWithAccessToken(); the answer
 * arrives in confirmed(), which tells the delegate to open the publish screen. Settings are read
 * anew on each call, so a changed host or redirect applies to the next address built or tested.
 */
#include "app/DataManager.h"

#include "app/IInstagramAppDelegate.h"
#include "app/WebServiceManager.h"

#include "controls/UIUtils.h"
#include "settings-ui/MakerWebPages.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/foundation/Crypto.h"
#include "platform/runtime/Application.h"

#include <algorithm>

namespace {

constexpr const char* kTokenKey = "access_token=";
constexpr const char* kAuthorizationPath
    = "oauth/authorize/?client_id=%@&redirect_uri=%@&response_type=token&scope=likes+comments+basic";

std::string setting(Setting setting)
{
    return cfgService::sharedCfgService()->nonEmptyText(setting);
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// "scheme://authority" of an absolute address, lower case; empty when it has none.
std::string originOf(const std::string& url)
{
    auto separator = url.find("://");
    if (separator == std::string::npos || separator == 0)
        return {};
    // The search starts after "://", so its slashes do not end the origin; with no path, query or
    // fragment, end is npos and substr takes the whole address.
    auto end = url.find_first_of("/?#", separator + 3);
    std::string origin = lowered(url.substr(0, end));
    // Credentials in the authority never make a different host look like ours.
    if (origin.find('@') != std::string::npos)
        return {};
    return origin;
}

} // namespace

DataManager& DataManager::sharedObject()
{
    static DataManager shared;
    return shared;
}

std::string DataManager::clientIdentifier()
{
    return setting(Setting::PhotoClientIdentifier);
}

std::string DataManager::authorizationHost()
{
    std::string host = setting(Setting::PhotoAuthorizationHost);
    // back() needs a non-empty host. The slash is added because kAuthorizationPath starts without
    // one; apiHost() does the reverse, as its path starts with "/v1".
    if (host.back() != '/')
        host += '/';
    return host;
}

std::string DataManager::apiHost()
{
    std::string host = setting(Setting::PhotoAPIHost);
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host;
}

std::string DataManager::redirectURI()
{
    // The token comes back in the redirect's address: it must not travel in clear.
    std::string redirect = setting(Setting::PhotoRedirect);
    if (redirect.empty())
        redirect = MakerWebPages::site();
    if (redirect.rfind("http://", 0) == 0)
        redirect = "https://" + redirect.substr(7);
    if (redirect.rfind("https://", 0) != 0)
        redirect = MakerWebPages::site();
    return redirect;
}

std::string DataManager::webAddress()
{
    return setting(Setting::PhotoWebAddress);
}

std::string DataManager::appScheme()
{
    return setting(Setting::PhotoAppScheme);
}

std::string DataManager::appURL()
{
    return appScheme() + "://";
}

std::string DataManager::authorizationURL()
{
    return authorizationHost()
        + zx::format(
            kAuthorizationPath, zx::percentEncodeQuery(clientIdentifier()), zx::percentEncodeQuery(redirectURI()));
}

std::string DataManager::userRequestURL(const std::string& token)
{
    return zx::format("%@/v1/users/self?access_token=%@", apiHost(), zx::percentEncodeQuery(token));
}

bool DataManager::isRedirect(const std::string& url)
{
    std::string origin = originOf(url);
    // Path, query and fragment are already cut off, so every page of the redirect's host matches.
    // The port is compared as written.
    return !origin.empty() && origin.rfind("https://", 0) == 0 && origin == originOf(redirectURI());
}

std::optional<std::string> DataManager::tokenFromRedirect(const std::string& url)
{
    if (!isRedirect(url))
        return std::nullopt;
    auto at = url.find(kTokenKey);
    if (at == std::string::npos)
        return std::nullopt;
    at += std::string(kTokenKey).size();
    // Without a following "&", find() gives npos and the huge count makes substr run to the end.
    // In "access_token=abc123&expires_in=0" the "&" lies 6 past the start, giving "abc123".
    std::string token = url.substr(at, url.find('&', at) - at);
    if (token.empty())
        return std::nullopt;
    return token;
}

IInstagramAppDelegate* DataManager::delegate() const
{
    if (m_delegate)
        return m_delegate;
    // The cast gives null when the application's delegate does not implement the interface, so
    // callers check the result.
    return dynamic_cast<IInstagramAppDelegate*>(zx::Application::shared().delegate().get());
}

void DataManager::getUserInstagramWithAccessToken(const std::string& token)
{
    if (!UIUtils::checkNetworkConnection())
        return;
    auto request = WebServiceManager::requestWithUrlString(userRequestURL(token));
    WebServiceManager::sendRequest(
        request, [this](const WebServiceManager::Data& data, const std::optional<WebServiceManager::Error>&) {
            // The error is not read: confirmed() takes missing data as the sign of failure.
            confirmed(data);
        });
}

void DataManager::confirmed(const std::optional<std::string>& data)
{
    if (!data) {
        UIUtils::messageAlert("It seems like server is down", "Please Try Again", nullptr);
        return;
    }
    auto document = WebServiceManager::JSONData(data);
    if (!document || !document->is_object() || !document->contains("data"))
        return;
    // Only the presence of "data" counts; the record's fields are not read.
    if (auto* target = delegate())
        target->showPostToigViewController();
}
