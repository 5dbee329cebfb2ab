#pragma once

#include <optional>
#include <string>

class IInstagramAppDelegate;

// The photo network's login check, one per process (main thread): a token
// caught from the login page is confirmed by asking the network for the
// user's record; a confirmed login opens the publish screen. The token and
// the record are not kept: the login lasts as long as the web login's cookies.
//
// Where the network lives and who we are to it are settings (the Photo* rows
// of the settings table, whose defaults are the network's published
// endpoints and our registration): the authorisation and API hosts, our
// client identifier, the redirect address registered with it, its web
// address (whose cookies are the login) and the URL scheme of its program.
class DataManager {
public:
    static DataManager& sharedObject();

    // Where a confirmed login is reported; the application's delegate when
    // none is set here.
    void setDelegate(IInstagramAppDelegate* delegate) { m_delegate = delegate; }

    void getUserInstagramWithAccessToken(const std::string& token);

    // The settings; an empty stored value reads as the default.
    static std::string clientIdentifier();
    static std::string authorizationHost();
    static std::string apiHost();
    // The registered redirect: our site, always https.
    static std::string redirectURI();
    static std::string webAddress();
    static std::string appScheme();
    // "<scheme>://": the network's program answers it when installed.
    static std::string appURL();

    // The login page's address.
    static std::string authorizationURL();
    // The user's record for a token.
    static std::string userRequestURL(const std::string& token);
    // Whether an address lies on the registered redirect (https, same host
    // and port): only such an address may hand us a token.
    static bool isRedirect(const std::string& url);
    // The token an address carries after "access_token=" (up to "&"), only
    // when it lies on the registered redirect; nullopt otherwise or when the
    // token is empty.
    static std::optional<std::string> tokenFromRedirect(const std::string& url);

private:
    DataManager() = default;
    IInstagramAppDelegate* delegate() const;
    void confirmed(const std::optional<std::string>& data);

    IInstagramAppDelegate* m_delegate { nullptr };
};
