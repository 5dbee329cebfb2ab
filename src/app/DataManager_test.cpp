/*
 * Tests the photo login from the redirect's address to the publish screen, against a local service
 * that stands for the network. DataManager's address functions are checked directly with tables of
 * inputs. The other tests drive an IGLoginViewController, either by following a link in its web
 * view or by calling its web view callbacks, then count the service's requests, the alerts and the
 * calls that reached app. Work finishes asynchronously, so a test takes the request count before
 * it acts and pumps or settles before it checks.
 */
#include "app/DataManager.h"
#include "app/IGLoginViewController.h"
#include "app/PhotoNetworkTestSupport.h"
#include "app/WebServiceManager.h"

#include "platform/net/NetError.h"
#include "platform/ui/WebView.h"

using namespace photo_test;

namespace {

class PhotoLoginTest : public PhotoNetworkTest {
protected:
    // A login screen as the side menu shows it, its page loaded (or failed).
    std::shared_ptr<IGLoginViewController> openLogin()
    {
        auto login = std::make_shared<IGLoginViewController>();
        login->setDissmissDelegate(&app);
        show(login);
        pumpUntil([&] { return !login->webView()->isLoading(); }, 30);
        return login;
    }

    // Calls the web view's delegate method directly, as for a tapped link. The result says whether
    // the page may load; a false can still have started a token check.
    bool offered(IGLoginViewController& login, const std::string& url)
    {
        return login.webViewShouldStartLoadWithRequest(*login.webView(), url, zx::WebViewNavigationType::LinkClicked);
    }

    // Waits until the API has been asked `count` times and its answer handled.
    void waitForUserRequests(size_t count)
    {
        // The count is the service's running total, so callers pass the number seen before plus
        // one. A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(service.waitForRequests(count, 30));
        // A request that has arrived is not yet an answer handled: the activity count must drop to
        // zero first, and the short settle lets what follows run.
        pumpUntil([] { return WebServiceManager::networkActivityCount() == 0; }, 30);
        settle(0.1);
    }
};

TEST_F(PhotoLoginTest, OnlyOurHttpsRedirectHandsOverATokenAndOnlyTheTextUpToTheNextKey)
{
    struct Case {
        const char* url;
        std::optional<std::string> token;
    };
    const Case cases[] = {
        { "https://www.zephyrixclock.localhost/#access_token=abc123&expires_in=0", "abc123" },
        { "https://www.zephyrixclock.localhost/#access_token=abc123", "abc123" },
        { "HTTPS://WWW.ZephyrixClock.localhost/#access_token=k", "k" },
        { "https://www.zephyrixclock.localhost/#access_token=", std::nullopt },
        { "https://www.zephyrixclock.localhost/#access_token=&x=1", std::nullopt },
        { "https://www.zephyrixclock.localhost/#error=access_denied", std::nullopt },
        { "http://www.zephyrixclock.localhost/#access_token=abc", std::nullopt },
        { "https://evil.localhost/#access_token=abc", std::nullopt },
        { "https://www.zephyrixclock.localhost.evil.localhost/#access_token=abc", std::nullopt },
        { "https://www.zephyrixclock.localhost@evil.localhost/#access_token=abc", std::nullopt },
        { "https://www.zephyrixclock.localhost:8443/#access_token=abc", std::nullopt },
        { "javascript:alert('https://www.zephyrixclock.localhost/#access_token=abc')", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DataManager::tokenFromRedirect(c.url), c.token);
    }
}

TEST_F(PhotoLoginTest, TheRegisteredRedirectIsAlwaysHttpsAndTheRequestsCarryTheSettings)
{
    auto cfg = cfgService::sharedCfgService();
    cfg->setTextSetting(Setting::PhotoRedirect, std::string("http://www.zephyrixclock.localhost"));
    EXPECT_EQ(DataManager::redirectURI(), "https://www.zephyrixclock.localhost");
    // Neither http nor https, so the stored value is dropped for the site instead of being
    // rewritten.
    cfg->setTextSetting(Setting::PhotoRedirect, std::string("ftp://elsewhere"));
    EXPECT_EQ(DataManager::redirectURI(), "https://www.zephyrixclock.localhost") << "the site itself";
    cfg->removeSetting(Setting::PhotoRedirect);
    EXPECT_EQ(DataManager::redirectURI(), "https://www.zephyrixclock.localhost");
    EXPECT_EQ(DataManager::clientIdentifier(), SettingsTable::row(Setting::PhotoClientIdentifier).textDefault);
    cfg->setTextSetting(Setting::PhotoClientIdentifier, std::string("0123456789abcdef0123456789abcdef"));
    // The redirect travels as a query value, so its "://" has to appear as "%3A%2F%2F".
    EXPECT_EQ(DataManager::authorizationURL(),
        service.url(kAuthHost,
            "/oauth/authorize/?client_id=0123456789abcdef0123456789abcdef"
            "&redirect_uri=https%3A%2F%2Fwww.zephyrixclock.localhost"
            "&response_type=token&scope=likes+comments+basic"));
    // A raw "&" would end the token early and start another parameter.
    EXPECT_EQ(DataManager::userRequestURL("a&b"), service.url(kAPIHost, "/v1/users/self?access_token=a%26b"));
    EXPECT_EQ(DataManager::appURL(), std::string(SettingsTable::row(Setting::PhotoAppScheme).textDefault) + "://");
    cfg->setTextSetting(Setting::PhotoAppScheme, std::string("photos"));
    EXPECT_EQ(DataManager::appURL(), "photos://");
}

TEST_F(PhotoLoginTest, ThePathRuleCountsComponentsAsTheSystemDoes)
{
    struct Case {
        const char* url;
        int count;
    };
    // The leading slash counts as one component and each name as one more: "/oauth/authorize/"
    // gives 1 + 2 = 3, the closing slash adding nothing. Doubled slashes count once, and slashes
    // in the query or fragment are ignored.
    const Case cases[] = { { "https://a.localhost", 0 }, { "https://a.localhost?x=/y", 0 },
        { "https://a.localhost/", 1 }, { "https://a.localhost/#access_token=1", 1 },
        { "https://a.localhost/?next=/a/b", 1 }, { "https://a.localhost/login", 2 },
        { "https://a.localhost/oauth/authorize/?client_id=1", 3 }, { "https://a.localhost//x", 2 } };
    for (const Case& c : cases)
        EXPECT_EQ(IGLoginViewController::pathComponentCount(c.url), c.count) << c.url;
}

TEST_F(PhotoLoginTest, TheLoginPageLoadsAndItsRedirectConfirmsTheTokenWithTheNetwork)
{
    // The link has "&scope=basic" after the token, so the request checked below also shows where
    // the token is cut.
    service.serveText("/oauth/authorize/",
        R"(<html><title>Log in</title><body><a href="https://www.zephyrixclock.localhost/#access_token=tok-1&scope=basic">Allow</a></body></html>)",
        kAuthHost, 200, "text/html");
    serveUser(R"({"data":{"id":"1","username":"someone"}})");
    auto login = openLogin();
    auto* web = login->webView();
    EXPECT_EQ(web->pageTitle(), "Log in");
    auto authRequests = service.requestsTo(kAuthHost);
    ASSERT_EQ(authRequests.size(), 1u);
    EXPECT_EQ(authRequests[0].parameter("redirect_uri"), kRedirect);
    EXPECT_EQ(authRequests[0].parameter("response_type"), "token");
    ASSERT_EQ(web->links().size(), 1u);
    size_t before = service.requestCount();
    // Following the link takes the whole route: the login screen stops the navigation, takes out
    // "tok-1" and has DataManager ask for the user's record.
    web->followLink(web->links()[0]);
    waitForUserRequests(before + 1);
    auto requests = apiRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/v1/users/self");
    EXPECT_EQ(requests[0].parameter("access_token"), "tok-1");
    EXPECT_EQ(app.publishScreens, 1);
    EXPECT_EQ(web->pageTitle(), "Log in") << "the redirect itself is never loaded";
    EXPECT_EQ(web->url(), DataManager::authorizationURL());
}

TEST_F(PhotoLoginTest, ARedirectFromAnotherHostIsRefusedAndNothingIsAsked)
{
    serveUser(R"({"data":{"id":"1"}})");
    auto login = openLogin();
    size_t before = service.requestCount();
    EXPECT_FALSE(offered(*login, "https://evil.localhost/#access_token=stolen"));
    EXPECT_FALSE(offered(*login, "http://www.zephyrixclock.localhost/#access_token=clear"));
    // This address does lie on the redirect; it is refused as a page and, with an empty token,
    // asks the network nothing.
    EXPECT_FALSE(offered(*login, "https://www.zephyrixclock.localhost/#access_token="));
    // Gives a wrongly sent request time to arrive before the count is compared.
    settle(0.3);
    EXPECT_EQ(service.requestCount(), before);
    EXPECT_TRUE(apiRequests().empty());
    EXPECT_EQ(app.publishScreens, 0);
    // The network's own pages with a deeper path load as usual; our redirect never does, whatever its path.
    EXPECT_TRUE(offered(*login, "https://www.photos.localhost/accounts/login/"));
    // Same host as the line above, but the path is the root alone: one component by
    // pathComponentCount(), against three for "/accounts/login/".
    EXPECT_FALSE(offered(*login, "https://www.photos.localhost/"));
    EXPECT_FALSE(offered(*login, "https://www.zephyrixclock.localhost/welcome/back"));
}

// One login screen gets three answers in turn, which also shows that a rejected or failed check
// does not block the next attempt.
TEST_F(PhotoLoginTest, TheAnswerDecidesTheLoginAndAFailedAnswerSaysTheServerIsDown)
{
    auto login = openLogin();
    const std::string redirect = std::string(kRedirect) + "/#access_token=tok";

    // The answer is valid JSON without "data", so confirmed() returns quietly.
    serveUser(R"({"meta":{"code":400}})");
    // Counted before the offer: the request may reach the service before the count is read.
    size_t before = service.requestCount();
    EXPECT_FALSE(offered(*login, redirect));
    waitForUserRequests(before + 1);
    EXPECT_EQ(app.publishScreens, 0);
    EXPECT_FALSE(shownAlert()) << "an answer without a record changes nothing";

    // The body holds a record, but status 400 makes the call a failure, and the alert appears in
    // place of the publish screen.
    serveUser(R"({"data":{"id":"1"}})", 400);
    before = service.requestCount();
    EXPECT_FALSE(offered(*login, redirect));
    waitForUserRequests(before + 1);
    EXPECT_EQ(app.publishScreens, 0);
    auto* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "It seems like server is down");
    EXPECT_EQ(alert->title(), "Please Try Again");
    // Closes the alert so that it is not still up during the last attempt.
    alert->dismissWithClickedButtonIndex(0, false);
    settle(0.1);

    serveUser(R"({"data":{"id":"1"}})");
    before = service.requestCount();
    EXPECT_FALSE(offered(*login, redirect));
    waitForUserRequests(before + 1);
    EXPECT_EQ(app.publishScreens, 1);
}

TEST_F(PhotoLoginTest, WithoutANetworkTheLoginShowsTheNetworkFailureAndStaysEmpty)
{
    // The network has to be off before the screen is shown, since showing it is what would load
    // the page.
    useNetwork(false);
    auto login = std::make_shared<IGLoginViewController>();
    login->setDissmissDelegate(&app);
    show(login);
    // An empty address means that no load was begun, which the empty request list at the end
    // confirms from the service's side.
    EXPECT_TRUE(login->webView()->url().empty());
    auto* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Internet connection is not available. Please check your wifi settings.");
    settle(0.1);
    EXPECT_EQ(app.dismissals, 0) << "the empty page stays";
    EXPECT_TRUE(service.requestsTo(kAuthHost).empty());
}

TEST_F(PhotoLoginTest, AFailedPageShowsTheNetworkFailureButALoadStoppedByTheScreenDoesNot)
{
    auto login = std::make_shared<IGLoginViewController>();
    login->setDissmissDelegate(&app);
    login->loadViewIfNeeded();
    auto* web = login->webView();
    // This error and the next one report a load that was stopped, not a network that failed, so
    // neither may raise the alert.
    login->webViewDidFailLoadWithError(*web, { "WebKitErrorDomain", IGLoginViewController::kFrameLoadInterrupted, "" });
    login->webViewDidFailLoadWithError(*web, { "zx.net", zx::NetError::Cancelled, "cancelled" });
    // An alert could appear late; without this wait its absence would prove little.
    settle(0.1);
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(app.dismissals, 0);
    // A refused connection is a real failure and goes through the same callback, so the difference
    // lies in the error's domain and code alone.
    login->webViewDidFailLoadWithError(*web, { "zx.net", zx::NetError::CannotConnectToHost, "refused" });
    auto* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Internet connection is not available. Please check your wifi settings.");
    settle(0.1);
    EXPECT_EQ(app.dismissals, 0) << "the login stays, its page empty";
}

TEST_F(PhotoLoginTest, CancelAsksTheMenuToCloseThePopoverAndTheSizeFollowsTheDevice)
{
    auto login = std::make_shared<IGLoginViewController>();
    login->setDissmissDelegate(&app);
    // The button's action is called without showing the screen; the request to close goes to the
    // delegate set above.
    login->cancelButtonAction();
    EXPECT_EQ(app.dismissals, 1);
    struct Case {
        zx::DeviceProfile::ScreenClass device;
        zx::Size size;
    };
    const Case cases[] = { { zx::DeviceProfile::ScreenClass::Phone4, { 276, 400 } },
        { zx::DeviceProfile::ScreenClass::Phone4_7, { 320, 500 } },
        { zx::DeviceProfile::ScreenClass::Pad9_7, { 640, 500 } } };
    for (const Case& c : cases) {
        useDevice(c.device);
        // The size is worked out on this call, so it has to follow each change of device.
        login->updateSize();
        EXPECT_EQ(login->preferredContentSize(), c.size);
    }
    // The last device of the loop, Pad9_7, is still set here: portrait is accepted and this
    // landscape refused on a tablet.
    EXPECT_TRUE(login->shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation::Portrait));
    EXPECT_FALSE(login->shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation::LandscapeHomeRight));
}

} // namespace
