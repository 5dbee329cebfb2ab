/*
 * Drives a WebView in an offscreen window and checks its state, the order of its delegate calls
 * and, in places, the drawn pixels. A load begins at once but its result arrives only while the
 * main run loop runs, so the tests start a load, wait for it and then look. Pages come from a test
 * file, from strings and from a small local server.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include "platform/net/HTTPCookieStorage.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "sample-service/SampleHttpServer.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

// Writes each delegate call into one log, so a test can compare order as well as content. The
// number after "ask" is the value of WebViewNavigationType: 5 for a load by the program, 0 for a
// tapped link.
struct NavigationRecorder : WebViewDelegate {
    std::vector<std::string> log;
    std::string refuse;
    int finished { 0 };
    int failed { 0 };
    WebViewError lastError;

    bool webViewShouldStartLoadWithRequest(WebView&, const std::string& url, WebViewNavigationType type) override
    {
        log.push_back("ask " + std::to_string(int(type)) + " " + url);
        // Refuses addresses that contain the given text. The empty check is needed because find
        // reports an empty string at position 0, which would refuse every load.
        return refuse.empty() || url.find(refuse) == std::string::npos;
    }
    void webViewDidStartLoad(WebView&) override { log.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override
    {
        log.push_back("finish");
        ++finished;
    }
    void webViewDidFailLoadWithError(WebView&, const WebViewError& error) override
    {
        log.push_back("fail " + std::to_string(error.code));
        lastError = error;
        ++failed;
    }
};

struct WebFixture : ::testing::Test {
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<WebView> web = WebView::create(Screen::mainScreen().bounds());
    OffscreenHost host;
    NavigationRecorder recorder;
    std::string page = "file://" ZX_TESTDATA_DIR "/web/about.html";

    WebFixture()
    {
        window->addSubview(web);
        window->makeKeyAndVisible();
        web->setDelegate(&recorder);
    }
    ~WebFixture() override
    {
        // The application and the main run loop are shared by all tests in the process. The
        // launcher set by one test refers to that test's local variables, so it must not outlast
        // it.
        Application::shared().setURLLauncher(nullptr);
        RunLoop::main().reset();
    }
    // Waits until the load has ended, well or badly, and gives false if it is still running at the
    // time limit. It watches only the fixture's own view.
    bool settle()
    {
        return RunLoop::main().runUntil([&] { return !web->isLoading(); }, 10);
    }
    Point onScreen(const Rect& r) { return web->convertPointToView(Point(r.midX(), r.midY()), nullptr); }
};

} // namespace

using WebPages = WebFixture;

TEST_F(WebPages, DelegateCanRefuseALoadAndNothingHappens)
{
    recorder.refuse = "about.html";
    web->loadRequest(page);
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->url(), "");
    // A single "ask" with no "start" after it: navigate returned before the address, the history
    // or the loading state changed.
    EXPECT_EQ(recorder.log, (std::vector<std::string> { "ask 5 " + page }));
    EXPECT_FALSE(web->canGoBack());
}

TEST_F(WebPages, LoadsAPageShowsItsTitleAndAsksBeforeFollowingALink)
{
    web->loadRequest(page);
    // True before the run loop has turned, since start sets the flag itself and only the result
    // comes later.
    EXPECT_TRUE(web->isLoading());
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.log, (std::vector<std::string> { "ask 5 " + page, "start", "finish" }));
    EXPECT_EQ(web->pageTitle(), "About & Help");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "About & Help");
    EXPECT_NE(web->pageText().find("Hours of weather around the dial."), std::string::npos);
    EXPECT_EQ(web->pageText().find("color: red"), std::string::npos);
    // The page's address up to its last slash, which is what a relative link is resolved against.
    std::string folder = page.substr(0, page.rfind('/') + 1);
    EXPECT_EQ(web->links(),
        (std::vector<std::string> { "https://example.invalid/news", folder + "more.html", "rater:rate" }));
    // A file page has no browser button; the link rows show in the link colour.
    EXPECT_TRUE(web->browserButtonRect().isEmpty());
    auto image = host.renderFrame();
    // Pixels are addressed in device units, so positions in points are multiplied by the scale.
    double s = Screen::mainScreen().scale();
    Rect firstRow = web->linkRect(0);
    bool blue = false;
    // Letters cover only part of the row, so the scan runs along its middle, 16 of 32 points down,
    // until one pixel is blue enough. The white background fails on its red value.
    for (double x = 10; x < 120 && !blue; x += 0.5) {
        Color c = image->pixel(int(x * s), int((firstRow.minY() + 16) * s));
        blue = c.b > 0.8 && c.r < 0.5;
    }
    EXPECT_TRUE(blue);

    // The user taps the rating link: the delegate hears a link click and keeps the page.
    recorder.log.clear();
    recorder.refuse = "rater:";
    host.tap(onScreen(web->linkRect(2)));
    EXPECT_EQ(recorder.log, (std::vector<std::string> { "ask 0 rater:rate" }));
    EXPECT_EQ(web->url(), page);
    EXPECT_FALSE(web->isLoading());

    // An address no loader knows fails honestly.
    recorder.refuse.clear();
    recorder.log.clear();
    // With the refusal lifted the address reaches fetch, which reports a scheme it cannot load.
    web->followLink("rater:rate");
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.failed, 1);
    EXPECT_EQ(recorder.lastError.code, -1002);
    // The history is written before the fetch, so even the failed address counts as an entry with
    // the first page behind it. The refused tap left none.
    EXPECT_TRUE(web->canGoBack());
}

// The view's own lines come in the reader's language once it has the
// translator, and why a page failed shows in the page's place.
TEST_F(WebPages, ItsOwnLinesAreTranslatedAndAFailureShowsWhereThePageWould)
{
    web->setTranslator([](const std::string& text) { return "«" + text + "»"; });
    web->loadRequest("file:///no/such/page.html");
    // Read before the run loop turns, while the loading line is still in place; the ellipsis
    // stands outside the translated part.
    EXPECT_EQ(web->statusText(), "«Loading»…");
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder.failed, 1);
    EXPECT_EQ(web->statusText(), "«The file does not exist.»");
    // The body, below the header, carries the failure's dark text.
    auto image = host.renderFrame();
    double s = Screen::mainScreen().scale();
    bool dark = false;
    // The scan starts where drawRect sets the body, 10 points below the header. No page has loaded
    // yet, so dark pixels here can only come from the failure text.
    for (double y = WebView::kHeaderHeight + 10; y < WebView::kHeaderHeight + 30 && !dark; y += 0.5) {
        for (double x = 10; x < 200 && !dark; x += 0.5) {
            Color c = image->pixel(int(x * s), int(y * s));
            dark = c.r < 0.3 && c.g < 0.3 && c.b < 0.3;
        }
    }
    EXPECT_TRUE(dark);
    web->loadRequest(page);
    ASSERT_TRUE(settle());
    EXPECT_EQ(web->statusText(), "");
}

TEST_F(WebPages, WebPageOpensInTheDesktopBrowserOnRequest)
{
    std::vector<std::string> launched;
    Application::shared().setURLLauncher([&](const std::vector<std::string>& argv) {
        // The launcher keeps the command and reports success, so no real browser starts.
        launched = argv;
        return true;
    });
    // The base address becomes the page's own, and being https it makes the browser button appear,
    // though nothing is fetched from it.
    web->loadHTMLString("<title>News</title><p>Today</p>", "https://example.invalid/news");
    ASSERT_TRUE(settle());
    EXPECT_EQ(web->pageTitle(), "News");
    ASSERT_FALSE(web->browserButtonRect().isEmpty());
    host.tap(onScreen(web->browserButtonRect()));
    ASSERT_FALSE(launched.empty());
    EXPECT_EQ(launched.back(), "https://example.invalid/news");

    // Stopping a load reports a cancellation and nothing after it.
    web->loadRequest(page);
    web->stopLoading();
    // Gives a late result the chance to arrive; finish must drop it, so the cancellation stays the
    // last entry in the log.
    RunLoop::main().runFor(0.1);
    EXPECT_EQ(recorder.lastError.code, -999);
    EXPECT_EQ(recorder.log.back(), "fail -999");
}

TEST_F(WebPages, ASignInLastsFromOneWebViewToTheNext)
{
    // The sign-in page sets a session cookie; every page shows the cookies it was sent.
    SampleHttpServer server([](SampleHttpExchange& exchange) {
        // The page's title repeats the Cookie header of its request, so pageTitle tells what the
        // view sent.
        std::vector<std::pair<std::string, std::string>> headers;
        if (exchange.target == "/login")
            headers.emplace_back("Set-Cookie", "session=s1; Path=/");
        exchange.respond(200, "text/html", "<title>[" + exchange.header("Cookie") + "]</title>", headers);
    });
    int port = server.start(0);
    ASSERT_GT(port, 0);
    std::string site = "http://web.photos.localhost:" + std::to_string(port);
    // The storage is shared by the whole process, so cookies left from earlier would spoil the
    // first check.
    HTTPCookieStorage::shared().deleteAllCookies();

    web->loadRequest(site + "/login");
    ASSERT_TRUE(settle());
    // The cookie comes with this answer, so the request itself carried none.
    EXPECT_EQ(web->pageTitle(), "[]");
    auto next = WebView::create(Screen::mainScreen().bounds());
    window->addSubview(next);
    next->loadRequest(site + "/account");
    // The second view needs a wait of its own, as settle looks only at the first.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !next->isLoading(); }, 10));
    EXPECT_EQ(next->pageTitle(), "[session=s1]");

    // Signed out, the next page is sent none.
    HTTPCookieStorage::shared().deleteAllCookies();
    next->loadRequest(site + "/account");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !next->isLoading(); }, 10));
    EXPECT_EQ(next->pageTitle(), "[]");
}
