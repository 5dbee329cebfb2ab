#include "platform/net/HTTPCookieStorage.h"

#include "platform/base/NoDestructor.h"
#include "platform/net/CurlLibrary.h"

#include <glib.h>
#include <memory>
#include <sstream>

namespace zx {

static_assert(CURL_LOCK_DATA_LAST <= 8, "a lock for each kind of shared data");

namespace {

    struct JarHandleCleanup {
        void operator()(CURL* easy) const { CurlLibrary::get()->curl_easy_cleanup(easy); }
    };
    using JarHandle = std::unique_ptr<CURL, JarHandleCleanup>;

    // An easy handle on the share, for reading or changing the cookies
    // outside a transfer; null when there is no share.
    JarHandle handleOn(void* share)
    {
        if (!share)
            return nullptr;
        const CurlLibrary* curl = CurlLibrary::get();
        JarHandle easy(curl->curl_easy_init());
        if (easy)
            curl->curl_easy_setopt(easy.get(), CURLOPT_SHARE, share);
        return easy;
    }

    // One line of the engine's list: the Netscape cookie file's seven fields.
    // A domain cookie's domain starts with a dot, an HttpOnly one's line with
    // "#HttpOnly_"; an expiry of 0 is a session cookie's.
    bool parseLine(const std::string& line, HTTPCookie& cookie, long long& expires)
    {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');)
            fields.push_back(field);
        if (fields.size() == 6)
            fields.emplace_back();
        if (fields.size() != 7)
            return false;
        std::string domain = fields[0];
        static constexpr std::string_view httpOnly = "#HttpOnly_";
        if (domain.starts_with(httpOnly))
            domain.erase(0, httpOnly.size());
        cookie.hostOnly = fields[1] != "TRUE";
        cookie.domain = domain.starts_with('.') ? domain.substr(1) : domain;
        cookie.path = fields[2];
        cookie.secure = fields[3] == "TRUE";
        expires = std::atoll(fields[4].c_str());
        cookie.name = fields[5];
        cookie.value = fields[6];
        return true;
    }

    std::string lineFor(const HTTPCookie& cookie, long long expires)
    {
        std::string domain = (cookie.hostOnly ? "" : ".") + cookie.domain;
        return domain + "\t" + (cookie.hostOnly ? "FALSE" : "TRUE") + "\t" + cookie.path + "\t"
            + (cookie.secure ? "TRUE" : "FALSE") + "\t" + std::to_string(expires) + "\t" + cookie.name + "\t"
            + cookie.value;
    }

    bool domainMatches(const HTTPCookie& cookie, const std::string& host)
    {
        if (host == cookie.domain)
            return true;
        return !cookie.hostOnly && host.ends_with("." + cookie.domain);
    }

    bool pathMatches(const std::string& cookiePath, const std::string& path)
    {
        if (!path.starts_with(cookiePath))
            return false;
        return path.size() == cookiePath.size() || cookiePath.back() == '/' || path[cookiePath.size()] == '/';
    }

} // namespace

HTTPCookieStorage& HTTPCookieStorage::shared()
{
    // Never destroyed: a web view's load on a worker thread may still read or
    // keep cookies while the process exits.
    static NoDestructor<HTTPCookieStorage> storage;
    return *storage;
}

HTTPCookieStorage::~HTTPCookieStorage()
{
    if (m_share)
        CurlLibrary::get()->curl_share_cleanup(m_share);
}

void* HTTPCookieStorage::curlShare() const
{
    std::call_once(m_made, [this] {
        const CurlLibrary* curl = CurlLibrary::get();
        if (!curl)
            return;
        CURLSH* share = curl->curl_share_init();
        if (!share)
            return;
        auto lock = +[](CURL*, curl_lock_data data, curl_lock_access, void* self) {
            static_cast<const HTTPCookieStorage*>(self)->m_locks[size_t(data)].lock();
        };
        auto unlock = +[](CURL*, curl_lock_data data, void* self) {
            static_cast<const HTTPCookieStorage*>(self)->m_locks[size_t(data)].unlock();
        };
        curl->curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock);
        curl->curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock);
        curl->curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl->curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        m_share = share;
    });
    return m_share;
}

void HTTPCookieStorage::tell(const std::string& line) const
{
    if (JarHandle easy = handleOn(curlShare()))
        CurlLibrary::get()->curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, line.c_str());
}

void HTTPCookieStorage::setCookie(const HTTPCookie& cookie)
{
    tell(lineFor(cookie, 0));
}

void HTTPCookieStorage::deleteCookie(const HTTPCookie& cookie)
{
    // The engine deletes no single cookie: one that expired long ago takes
    // its place, and the engine drops it.
    tell(lineFor(cookie, 1));
}

void HTTPCookieStorage::deleteAllCookies()
{
    tell("ALL");
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const
{
    JarHandle easy = handleOn(curlShare());
    if (!easy)
        return {};
    curl_slist* list = nullptr;
    const CurlLibrary* curl = CurlLibrary::get();
    curl->curl_easy_getinfo(easy.get(), CURLINFO_COOKIELIST, &list);
    std::vector<HTTPCookie> found;
    long long now = g_get_real_time() / G_USEC_PER_SEC;
    for (curl_slist* item = list; item; item = item->next) {
        HTTPCookie cookie;
        long long expires = 0;
        if (parseLine(item->data, cookie, expires) && (expires == 0 || expires > now))
            found.push_back(std::move(cookie));
    }
    curl->curl_slist_free_all(list);
    return found;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForURL(const std::string& url) const
{
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return {};
    std::string scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    std::string lowered = host ? std::string(host) : std::string();
    for (char& c : lowered)
        c = g_ascii_tolower(c);
    std::string path = *g_uri_get_path(uri) ? g_uri_get_path(uri) : "/";
    g_uri_unref(uri);
    std::vector<HTTPCookie> found;
    for (auto& cookie : cookies()) {
        if (cookie.secure && g_ascii_strcasecmp(scheme.c_str(), "https") != 0)
            continue;
        if (domainMatches(cookie, lowered) && pathMatches(cookie.path, path))
            found.push_back(std::move(cookie));
    }
    return found;
}

} // namespace zx
