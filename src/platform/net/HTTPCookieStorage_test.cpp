#include "platform/net/HTTPCookieStorage.h"

#include "platform/net/HttpClient.h"
#include "sample-service/SampleHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

using namespace zx;

namespace {

// A server that answers each path with the "Set-Cookie" fields given for it
// (a path starting "/redirect" sends the client on to "/landing" as well),
// and tells the "Cookie" field each request carried.
class CookieServer {
public:
    CookieServer()
        : m_server([this](SampleHttpExchange& exchange) { answer(exchange); })
    { }

    bool start() { return (m_port = m_server.start(0)) > 0; }
    std::string url(const std::string& host, const std::string& path) const
    {
        return "http://" + host + ":" + std::to_string(m_port) + path;
    }
    void setCookies(const std::string& path, std::vector<std::string> fields)
    {
        std::lock_guard guard(m_lock);
        m_fields[path] = std::move(fields);
    }
    std::string lastCookieField() const
    {
        std::lock_guard guard(m_lock);
        return m_lastCookie;
    }

private:
    void answer(SampleHttpExchange& exchange)
    {
        std::vector<std::pair<std::string, std::string>> headers;
        {
            std::lock_guard guard(m_lock);
            m_lastCookie = exchange.header("Cookie");
            std::string path = exchange.target.substr(0, exchange.target.find('?'));
            for (const auto& field : m_fields[path])
                headers.emplace_back("Set-Cookie", field);
        }
        if (exchange.target.starts_with("/redirect")) {
            headers.emplace_back("Location", "/landing");
            exchange.respond(302, "text/plain", "", headers);
            return;
        }
        exchange.respond(200, "text/plain", "ok", headers);
    }

    SampleHttpServer m_server;
    int m_port { -1 };
    mutable std::mutex m_lock;
    std::map<std::string, std::vector<std::string>> m_fields;
    std::string m_lastCookie;
};

class HTTPCookieStorageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // Fetches url carrying the storage; answers the names of the cookies the
    // server received, sorted.
    std::vector<std::string> fetch(const std::string& url, HTTPCookieStorage* cookies)
    {
        HttpRequest request;
        request.url = url;
        request.timeoutInterval = 5;
        request.cookies = cookies;
        EXPECT_TRUE(HttpClient::sendSynchronousRequest(request).succeeded()) << url;
        std::vector<std::string> names;
        std::string field = server.lastCookieField();
        for (size_t at = 0; at < field.size();) {
            size_t end = std::min(field.find("; ", at), field.size());
            std::string pair = field.substr(at, end - at);
            names.push_back(pair.substr(0, pair.find('=')));
            at = end + 2;
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> fetch(const std::string& url) { return fetch(url, &storage); }

    std::vector<std::string> namesFor(const std::string& url) const
    {
        std::vector<std::string> names;
        for (const auto& cookie : storage.cookiesForURL(url))
            names.push_back(cookie.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    CookieServer server;
    HTTPCookieStorage storage;
};

TEST_F(HTTPCookieStorageTest, ACookieGoesToItsHostItsDomainsHostsAndItsPathOnly)
{
    server.setCookies("/login", { "host=1", "domain=2; Domain=.photos.localhost", "deep=3; Path=/accounts" });
    fetch(server.url("www.photos.localhost", "/login"));
    storage.setCookie({ "safe", "4", "www.photos.localhost", "/", true, true });
    struct Case {
        const char* host;
        const char* path;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        { "www.photos.localhost", "/", { "domain", "host" } },
        { "www.photos.localhost", "/accounts/login", { "deep", "domain", "host" } },
        { "www.photos.localhost", "/accountsx", { "domain", "host" } },
        { "api.photos.localhost", "/v1", { "domain" } },
        { "photos.localhost", "/", { "domain" } },
        { "otherphotos.localhost", "/", {} },
        { "www.photos.localhost.evil.localhost", "/", {} },
    };
    for (const Case& c : cases) {
        std::string url = server.url(c.host, c.path);
        EXPECT_EQ(fetch(url), c.sent) << url;
        EXPECT_EQ(namesFor(url), c.sent) << url;
    }
    // A secure cookie goes over https only.
    EXPECT_EQ(namesFor("https://www.photos.localhost/"), (std::vector<std::string> { "domain", "host", "safe" }));
}

TEST_F(HTTPCookieStorageTest, AServerCannotSetCookiesForAnotherSiteAndMalformedOnesAreRefused)
{
    server.setCookies("/", { "a=1; Domain=bank.localhost", "novalue", "b=2; Secure" });
    fetch(server.url("evil.localhost", "/"));
    EXPECT_TRUE(storage.cookies().empty());
    EXPECT_EQ(fetch(server.url("bank.localhost", "/")), std::vector<std::string> {});
}

TEST_F(HTTPCookieStorageTest, ASameNamedCookieIsReplacedAndAnExpiredOneRemoved)
{
    struct Step {
        const char* field;
        std::vector<std::string> values;
    };
    const Step steps[] = {
        { "s=1", { "1" } },
        { "s=2", { "2" } },
        { "s=3; Expires=Thu, 01 Jan 2099 00:00:00 GMT", { "3" } },
        { "s=gone; Max-Age=0", {} },
        { "s=4; Max-Age=3600", { "4" } },
        { "s=gone; Expires=Thu, 01 Jan 1970 00:00:10 GMT", {} },
    };
    for (const Step& step : steps) {
        server.setCookies("/", { step.field });
        fetch(server.url("a.localhost", "/"));
        std::vector<std::string> values;
        for (const auto& cookie : storage.cookies())
            values.push_back(cookie.value);
        EXPECT_EQ(values, step.values) << step.field;
        EXPECT_EQ(fetch(server.url("a.localhost", "/none")).size(), step.values.size()) << step.field;
    }
}

TEST_F(HTTPCookieStorageTest, EveryFieldOfAnAnswerAndOfARedirectIsKept)
{
    server.setCookies(
        "/login", { "sessionid=abc; Expires=Thu, 01 Jan 2099 00:00:00 GMT; Path=/", "csrftoken=x1; Path=/", "mid=m" });
    fetch(server.url("www.photos.localhost", "/login"));
    EXPECT_EQ(storage.cookies().size(), 3u);

    server.setCookies("/redirect", { "hop=1" });
    EXPECT_EQ(fetch(server.url("www.site.localhost", "/redirect")), std::vector<std::string> { "hop" });
}

TEST_F(HTTPCookieStorageTest, ATransferWithoutTheStorageSendsAndKeepsNone)
{
    storage.setCookie({ "kept", "1", "a.localhost", "/", true, false });
    server.setCookies("/", { "offered=1" });
    EXPECT_EQ(fetch(server.url("a.localhost", "/"), nullptr), std::vector<std::string> {});
    ASSERT_EQ(storage.cookies().size(), 1u);
    EXPECT_EQ(storage.cookies()[0].name, "kept");
}

TEST_F(HTTPCookieStorageTest, DeletingTheCookiesOfOneAddressKeepsTheOthers)
{
    server.setCookies("/", { "a=1; Domain=photos.localhost" });
    fetch(server.url("www.photos.localhost", "/"));
    server.setCookies("/", { "b=2" });
    fetch(server.url("www.zephyrixclock.localhost", "/"));
    for (const auto& cookie : storage.cookiesForURL("https://www.photos.localhost"))
        storage.deleteCookie(cookie);
    ASSERT_EQ(storage.cookies().size(), 1u);
    EXPECT_EQ(storage.cookies()[0].name, "b");
    server.setCookies("/", {});
    EXPECT_EQ(fetch(server.url("www.photos.localhost", "/")), std::vector<std::string> {});
    EXPECT_EQ(fetch(server.url("www.zephyrixclock.localhost", "/")), std::vector<std::string> { "b" });
    storage.deleteAllCookies();
    EXPECT_TRUE(storage.cookies().empty());
    EXPECT_EQ(fetch(server.url("www.zephyrixclock.localhost", "/")), std::vector<std::string> {});
}

} // namespace
