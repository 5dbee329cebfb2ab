#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// One cookie as a server set it.
struct HTTPCookie {
    std::string name;
    std::string value;
    // Lower case, without a leading dot; a cookie of "example.org" also goes
    // to the hosts under it unless hostOnly.
    std::string domain;
    std::string path { "/" };
    bool hostOnly { false };
    bool secure { false };

    bool operator==(const HTTPCookie&) const = default;
};

// The process's cookies: kept from the answers of the web views and sent
// with their later requests, so that a web login lasts between them until
// its cookies are deleted. Thread-safe.
class HTTPCookieStorage {
public:
    static HTTPCookieStorage& shared();

    // Keeps a cookie, replacing one of the same name, domain and path.
    void setCookie(const HTTPCookie& cookie);
    // Reads one "Set-Cookie" header value of an answer from url; a cookie for
    // a domain the url's host does not lie under is refused.
    bool setCookieFromHeader(const std::string& setCookie, const std::string& url);
    // Reads the "Set-Cookie" fields of an answer as the transport combines
    // repeated fields (joined with ", "); answers how many were kept.
    int setCookiesFromCombinedHeader(const std::string& combined, const std::string& url);
    void deleteCookie(const HTTPCookie& cookie);
    std::vector<HTTPCookie> cookies() const;
    // The cookies a request to url carries (secure ones over https only).
    std::vector<HTTPCookie> cookiesForURL(const std::string& url) const;
    // "name=value; name2=value2" for a request to url, nullopt with none.
    std::optional<std::string> cookieHeaderForURL(const std::string& url) const;
    void deleteAllCookies();

private:
    mutable std::mutex m_mutex;
    std::vector<HTTPCookie> m_cookies;
};

} // namespace zx
