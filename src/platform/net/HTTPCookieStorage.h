#pragma once

#include <array>
#include <mutex>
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

// The process's cookies, kept by libcurl's cookie engine: a transfer that
// carries the storage (HttpRequest::cookies) sends the cookies its URL takes
// and keeps those its answers set, redirects included, with libcurl's rules
// for domains, paths, expiry and secure cookies. The web views share it, so a
// web login lasts from one to the next until its cookies are deleted. Kept in
// memory only, as before. Thread-safe; libcurl is opened on first use.
class HTTPCookieStorage {
public:
    static HTTPCookieStorage& shared();

    HTTPCookieStorage() = default;
    ~HTTPCookieStorage();
    HTTPCookieStorage(const HTTPCookieStorage&) = delete;
    HTTPCookieStorage& operator=(const HTTPCookieStorage&) = delete;

    // Keeps a cookie for the session, replacing one of the same name, domain
    // and path.
    void setCookie(const HTTPCookie& cookie);
    void deleteCookie(const HTTPCookie& cookie);
    // The cookies not yet expired.
    std::vector<HTTPCookie> cookies() const;
    // The cookies a request to url carries (secure ones over https only).
    std::vector<HTTPCookie> cookiesForURL(const std::string& url) const;
    void deleteAllCookies();

    // libcurl's share (CURLSH*) that holds the cookies, for a transfer to
    // attach; nullptr when libcurl cannot be opened.
    void* curlShare() const;

private:
    // Hands one line to the engine (CURLOPT_COOKIELIST).
    void tell(const std::string& line) const;

    mutable std::once_flag m_made;
    mutable void* m_share { nullptr };
    // One lock for each kind of data libcurl shares (its lock callbacks),
    // as many as curl_lock_data has values.
    mutable std::array<std::mutex, 8> m_locks;
};

} // namespace zx
