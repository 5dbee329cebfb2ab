#include "platform/net/HTTPCookieStorage.h"

#include "platform/base/NoDestructor.h"

#include <algorithm>
#include <string_view>

namespace zx {

namespace {

    std::string lowered(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    }

    std::string trimmed(const std::string& text)
    {
        auto begin = text.find_first_not_of(" \t");
        if (begin == std::string::npos)
            return {};
        auto end = text.find_last_not_of(" \t");
        return text.substr(begin, end - begin + 1);
    }

    struct Address {
        std::string scheme;
        std::string host;
        std::string path;
    };

    std::optional<Address> parse(const std::string& url)
    {
        auto separator = url.find("://");
        if (separator == std::string::npos || separator == 0)
            return std::nullopt;
        Address address;
        address.scheme = lowered(url.substr(0, separator));
        auto authorityEnd = url.find_first_of("/?#", separator + 3);
        std::string authority = url.substr(
            separator + 3, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - separator - 3);
        if (auto at = authority.rfind('@'); at != std::string::npos)
            authority = authority.substr(at + 1);
        if (auto colon = authority.find(':'); colon != std::string::npos)
            authority = authority.substr(0, colon);
        address.host = lowered(authority);
        bool hasPath = authorityEnd != std::string::npos && url[authorityEnd] == '/';
        std::string_view rest = hasPath ? std::string_view(url).substr(authorityEnd) : std::string_view("/");
        address.path = std::string(rest.substr(0, rest.find_first_of("?#")));
        if (address.host.empty())
            return std::nullopt;
        return address;
    }

    bool domainMatches(const HTTPCookie& cookie, const std::string& host)
    {
        if (host == cookie.domain)
            return true;
        if (cookie.hostOnly)
            return false;
        return host.size() > cookie.domain.size() && host.ends_with("." + cookie.domain);
    }

    bool pathMatches(const std::string& cookiePath, const std::string& path)
    {
        if (path.rfind(cookiePath, 0) != 0)
            return false;
        return path.size() == cookiePath.size() || cookiePath.back() == '/' || path[cookiePath.size()] == '/';
    }

    bool sameCookie(const HTTPCookie& a, const HTTPCookie& b)
    {
        return a.name == b.name && a.domain == b.domain && a.path == b.path;
    }

} // namespace

HTTPCookieStorage& HTTPCookieStorage::shared()
{
    // Never destroyed: a web view's load on a worker thread may still read or
    // keep cookies while the process exits.
    static NoDestructor<HTTPCookieStorage> storage;
    return *storage;
}

void HTTPCookieStorage::setCookie(const HTTPCookie& cookie)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_cookies, [&](const HTTPCookie& kept) { return sameCookie(kept, cookie); });
    m_cookies.push_back(cookie);
}

bool HTTPCookieStorage::setCookieFromHeader(const std::string& header, const std::string& url)
{
    auto address = parse(url);
    if (!address)
        return false;
    auto semicolon = header.find(';');
    std::string pair = header.substr(0, semicolon);
    auto equals = pair.find('=');
    if (equals == std::string::npos)
        return false;
    HTTPCookie cookie;
    cookie.name = trimmed(pair.substr(0, equals));
    cookie.value = trimmed(pair.substr(equals + 1));
    if (cookie.name.empty())
        return false;
    cookie.domain = address->host;
    cookie.hostOnly = true;
    bool expired = false;
    size_t at = semicolon;
    while (at != std::string::npos) {
        size_t next = header.find(';', at + 1);
        std::string attribute
            = trimmed(header.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
        at = next;
        auto attributeEquals = attribute.find('=');
        std::string key = lowered(trimmed(attribute.substr(0, attributeEquals)));
        std::string value = attributeEquals == std::string::npos ? "" : trimmed(attribute.substr(attributeEquals + 1));
        if (key == "domain" && !value.empty()) {
            std::string domain = lowered(value[0] == '.' ? value.substr(1) : value);
            // A server sets cookies for itself and the domains above it, never for another site.
            if (address->host != domain && !address->host.ends_with("." + domain))
                return false;
            cookie.domain = domain;
            cookie.hostOnly = false;
        } else if (key == "path" && !value.empty() && value[0] == '/') {
            cookie.path = value;
        } else if (key == "secure") {
            cookie.secure = true;
        } else if (key == "max-age") {
            expired = !value.empty() && (value[0] == '-' || value == "0");
        }
    }
    if (expired) {
        deleteCookie(cookie);
        return true;
    }
    setCookie(cookie);
    return true;
}

int HTTPCookieStorage::setCookiesFromCombinedHeader(const std::string& combined, const std::string& url)
{
    // A ", " starts the next cookie only where "name=" follows before any
    // ";" or ",": the commas of an Expires date are followed by no "=".
    int kept = 0;
    size_t start = 0;
    size_t at = combined.find(", ");
    while (true) {
        bool split = at == std::string::npos;
        if (!split) {
            size_t next = at + 2;
            size_t stop = combined.find_first_of(";,", next);
            size_t equals = combined.find('=', next);
            split = equals != std::string::npos && (stop == std::string::npos || equals < stop);
        }
        if (split) {
            if (setCookieFromHeader(
                    combined.substr(start, at == std::string::npos ? std::string::npos : at - start), url))
                ++kept;
            if (at == std::string::npos)
                break;
            start = at + 2;
        }
        at = combined.find(", ", at + 2);
    }
    return kept;
}

void HTTPCookieStorage::deleteCookie(const HTTPCookie& cookie)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_cookies, [&](const HTTPCookie& kept) { return sameCookie(kept, cookie); });
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const
{
    std::lock_guard lock(m_mutex);
    return m_cookies;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForURL(const std::string& url) const
{
    auto address = parse(url);
    if (!address)
        return {};
    std::vector<HTTPCookie> found;
    std::lock_guard lock(m_mutex);
    for (const auto& cookie : m_cookies) {
        if (cookie.secure && address->scheme != "https")
            continue;
        if (domainMatches(cookie, address->host) && pathMatches(cookie.path, address->path))
            found.push_back(cookie);
    }
    return found;
}

std::optional<std::string> HTTPCookieStorage::cookieHeaderForURL(const std::string& url) const
{
    std::string header;
    for (const auto& cookie : cookiesForURL(url))
        header += (header.empty() ? "" : "; ") + cookie.name + "=" + cookie.value;
    if (header.empty())
        return std::nullopt;
    return header;
}

void HTTPCookieStorage::deleteAllCookies()
{
    std::lock_guard lock(m_mutex);
    m_cookies.clear();
}

} // namespace zx
