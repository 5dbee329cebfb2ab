#include "platform/net/HTTPCookieStorage.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

class HTTPCookieStorageTest : public ::testing::Test {
protected:
    HTTPCookieStorage storage;

    std::vector<std::string> namesFor(const std::string& url) const
    {
        std::vector<std::string> names;
        for (const auto& cookie : storage.cookiesForURL(url))
            names.push_back(cookie.name);
        return names;
    }
};

TEST_F(HTTPCookieStorageTest, ACookieGoesToItsHostItsDomainsHostsAndItsPathOnly)
{
    ASSERT_TRUE(storage.setCookieFromHeader("host=1", "https://www.photos.localhost/a"));
    ASSERT_TRUE(storage.setCookieFromHeader("domain=2; Domain=.photos.localhost", "https://www.photos.localhost/"));
    ASSERT_TRUE(storage.setCookieFromHeader("deep=3; Path=/accounts", "https://www.photos.localhost/"));
    ASSERT_TRUE(storage.setCookieFromHeader("safe=4; Secure", "https://www.photos.localhost/"));
    struct Case {
        const char* url;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        { "https://www.photos.localhost/", { "host", "domain", "safe" } },
        { "https://www.photos.localhost/accounts/login", { "host", "domain", "deep", "safe" } },
        { "https://www.photos.localhost/accountsx", { "host", "domain", "safe" } },
        { "http://www.photos.localhost/", { "host", "domain" } },
        { "https://api.photos.localhost/v1", { "domain" } },
        { "https://photos.localhost/", { "domain" } },
        { "https://otherphotos.localhost/", {} },
        { "https://www.photos.localhost.evil.localhost/", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesFor(c.url), c.names) << c.url;
    EXPECT_EQ(storage.cookieHeaderForURL("http://www.photos.localhost/"), "host=1; domain=2");
    EXPECT_FALSE(storage.cookieHeaderForURL("https://elsewhere.localhost/"));
}

TEST_F(HTTPCookieStorageTest, AServerCannotSetCookiesForAnotherSiteAndMalformedOnesAreRefused)
{
    EXPECT_FALSE(storage.setCookieFromHeader("a=1; Domain=bank.localhost", "https://evil.localhost/"));
    EXPECT_FALSE(storage.setCookieFromHeader("novalue", "https://evil.localhost/"));
    EXPECT_FALSE(storage.setCookieFromHeader("=1", "https://evil.localhost/"));
    EXPECT_FALSE(storage.setCookieFromHeader("a=1", "not a url"));
    EXPECT_TRUE(storage.cookies().empty());
}

TEST_F(HTTPCookieStorageTest, ASameNamedCookieIsReplacedAndAnExpiredOneRemoved)
{
    storage.setCookieFromHeader("s=1", "https://a.localhost/");
    storage.setCookieFromHeader("s=2", "https://a.localhost/");
    ASSERT_EQ(storage.cookies().size(), 1u);
    EXPECT_EQ(storage.cookies()[0].value, "2");
    storage.setCookieFromHeader("s=gone; Max-Age=0", "https://a.localhost/");
    EXPECT_TRUE(storage.cookies().empty());
}

TEST_F(HTTPCookieStorageTest, CombinedFieldsSplitBetweenCookiesButNotInsideAnExpiryDate)
{
    int kept = storage.setCookiesFromCombinedHeader(
        "sessionid=abc; Expires=Thu, 01 Jan 2099 00:00:00 GMT; Path=/, csrftoken=x1; Path=/, mid=m",
        "https://www.photos.localhost/");
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(storage.cookieHeaderForURL("https://www.photos.localhost/"), "sessionid=abc; csrftoken=x1; mid=m");
}

TEST_F(HTTPCookieStorageTest, DeletingTheCookiesOfOneAddressKeepsTheOthers)
{
    storage.setCookieFromHeader("a=1; Domain=photos.localhost", "https://www.photos.localhost/");
    storage.setCookieFromHeader("b=2", "https://www.zephyrixclock.localhost/");
    for (const auto& cookie : storage.cookiesForURL("https://www.photos.localhost"))
        storage.deleteCookie(cookie);
    ASSERT_EQ(storage.cookies().size(), 1u);
    EXPECT_EQ(storage.cookies()[0].name, "b");
    storage.deleteAllCookies();
    EXPECT_TRUE(storage.cookies().empty());
}

} // namespace
