/*
 * These tests open the screen through the settings registry, as a settings screen would, and check
 * its page address, its navigation rules and its loading and failure states. The fixture supplies
 * the window, the recorded opened addresses, a delegate that records reports, and a sample service
 * whose answers each test can set. Page loads are asynchronous, so the tests pump the event loop
 * until the web view is idle before they look at the result. Checks on the loading box are made
 * right after a load begins, while it is still up.
 */
#include "app/PhotoNetworkTestSupport.h"
#include "app/whatsNewVC.h"

#include "settings-kit/SettingsScreenRegistry.h"
#include "settings/UIDeviceHardware.h"

#include "platform/base/Format.h"
#include "platform/foundation/Crypto.h"
#include "platform/net/NetError.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WebView.h"

using namespace photo_test;

namespace {

class WhatsNewTest : public PhotoNetworkTest {
protected:
    void SetUp() override
    {
        PhotoNetworkTest::SetUp();
        // open() asks the registry for the screen by name, so the registration has to come first.
        whatsNewVC::registerScreen();
    }

    std::shared_ptr<whatsNewVC> open()
    {
        auto screen
            = std::dynamic_pointer_cast<whatsNewVC>(SettingsScreenRegistry::makeScreen("whatsNewVC", &preferences));
        // A null here means that the name is unknown to the registry or that it made a screen of
        // another class.
        EXPECT_TRUE(screen);
        show(screen);
        return screen;
    }
};

TEST_F(WhatsNewTest, ThePageAddressNamesTheEditionLanguageDeviceAndVersionEscaped)
{
    // The hardware and version texts depend on the machine and build, so they are computed with
    // the same escaping; the rest of the address is spelled out.
    std::string hardware = zx::percentEncodeQuery(UIDeviceHardware::platformString());
    std::string version = zx::percentEncodeQuery(cfgService::getAppVersionBuild());
    EXPECT_EQ(whatsNewVC::pageURL(),
        "https://www.zephyrixclock.localhost/zxwhatsnew.aspx?@model=ios&apptype=32&locale=1033&hw=" + hardware
            + "&ver=" + version + "&ipad=0");
    // Device and language are switched after the first check, and the address must follow both at
    // once, since pageURL() reads them at each call.
    useDevice(zx::DeviceProfile::ScreenClass::Pad9_7);
    useLanguage(settings_ui_test::kLanguages[1]);
    EXPECT_TRUE(whatsNewVC::pageURL().ends_with("&ipad=1"));
    EXPECT_NE(whatsNewVC::pageURL().find("&locale=1049&"), std::string::npos);
    // No blank and no byte of 0x80 or above may remain, or a value was put into the address
    // unescaped.
    for (char c : whatsNewVC::pageURL())
        EXPECT_FALSE(c == ' ' || static_cast<unsigned char>(c) >= 0x80) << whatsNewVC::pageURL();
}

TEST_F(WhatsNewTest, OnlyWebPagesLoadInTheViewAndTappedLinksGoOutside)
{
    auto screen = open();
    using Type = zx::WebViewNavigationType;
    struct Case {
        const char* url;
        Type type;
        bool loads;
        const char* opened; // what goes to the desktop's opener, "" for nothing
    };
    // Type Other stands for the page itself and its redirects, where the scheme alone decides. For
    // a clicked link or a submitted form the answer is always false, and just the web addresses
    // are handed to the opener. The same file address appears under both types, to show that
    // neither way lets it through.
    const Case cases[] = {
        { "https://www.zephyrixclock.localhost/zxwhatsnew.aspx", Type::Other, true, "" },
        { "http://www.zephyrixclock.localhost/moved", Type::Other, true, "" },
        { "file:///etc/passwd", Type::Other, false, "" },
        { "javascript:alert(1)", Type::Other, false, "" },
        { "https://example.localhost/news", Type::LinkClicked, false, "https://example.localhost/news" },
        { "https://example.localhost/form", Type::FormSubmitted, false, "https://example.localhost/form" },
        { "file:///etc/passwd", Type::LinkClicked, false, "" },
        { "mailto:someone@example.localhost", Type::LinkClicked, false, "" },
        { "sms:123", Type::LinkClicked, false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each case, so that an address opened by one case cannot satisfy the next.
        openedURLs.clear();
        EXPECT_EQ(screen->webViewShouldStartLoadWithRequest(*screen->m_pWebView(), c.url, c.type), c.loads);
        if (*c.opened)
            EXPECT_EQ(openedURLs, std::vector<std::string> { c.opened });
        else
            EXPECT_TRUE(openedURLs.empty()) << testing::PrintToString(openedURLs);
    }
}

TEST_F(WhatsNewTest, TheRatingLinkOpensTheStorePageAndThePageStays)
{
    auto screen = open();
    auto* web = screen->m_pWebView();
    web->loadHTMLString(
        R"(<html><title>New</title><body><a href="rater://rate">Rate</a> <a href="https://example.localhost/more">More</a></body></html>)",
        "https://www.zephyrixclock.localhost/");
    // Being idle is not enough: the page requested by open() may end first and leave no links, so
    // the wait is for the two links of this text as well.
    pumpUntil([&] { return !web->isLoading() && web->links().size() == 2; }, 10);
    ASSERT_EQ(web->links().size(), 2u);
    openedURLs.clear();
    web->followLink(web->links()[0]);
    // The list is not cleared between the two links, so the count grows from 1 to 2 and each tap
    // must open exactly one address.
    ASSERT_EQ(openedURLs.size(), 1u) << "the store page";
    EXPECT_NE(openedURLs[0].find("https://"), std::string::npos);
    web->followLink(web->links()[1]);
    ASSERT_EQ(openedURLs.size(), 2u);
    EXPECT_EQ(openedURLs[1], "https://example.localhost/more");
    // A navigation wrongly let through would need a moment to replace the page; after the pause
    // the old title must still be there.
    settle(0.2);
    EXPECT_EQ(web->pageTitle(), "New");
}

TEST_F(WhatsNewTest, TheUpdatingBoxSpinsWhileThePageLoadsAndAFailedLoadSaysWhy)
{
    // Nothing answers https on this machine: the page fails.
    auto screen = open();
    auto* web = screen->m_pWebView();
    ASSERT_TRUE(web);
    // The address is that of the screen's page even before the load has ended.
    EXPECT_EQ(web->url(), whatsNewVC::pageURL());
    EXPECT_TRUE(web->scalesPageToFit());
    auto* box = screen->loadingView();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->frame().size, zx::Size(160, 80));
    EXPECT_EQ(box->center(), screen->view()->bounds().center());
    auto* indicator = dynamic_cast<zx::ActivityIndicatorView*>(box->viewWithTag(whatsNewVC::kIndicatorTag));
    ASSERT_TRUE(indicator);
    pumpUntil([&] { return !web->isLoading(); }, 30);
    // The pause gives the failure report time to reach the screen after the web view has gone
    // idle.
    settle(0.1);
    EXPECT_TRUE(box->isHidden()) << "a failed load stops the box";
    EXPECT_FALSE(indicator->isAnimating());
    ASSERT_TRUE(screen->errorView());
    EXPECT_FALSE(screen->errorView()->isHidden());
    EXPECT_NE(screen->errorLabel()->text().find("The page could not be loaded."), std::string::npos);
    EXPECT_NE(screen->errorLabel()->text().find("connect"), std::string::npos) << screen->errorLabel()->text();
    EXPECT_EQ(screen->retryButton()->currentTitle(), "Try Again");

    // A page that comes puts the failure away.
    web->loadHTMLString(
        "<html><title>What's New</title><body>Version notes</body></html>", "https://www.zephyrixclock.localhost/");
    // Checked without pumping first: the start of the load must switch the box and the error view
    // at once.
    EXPECT_FALSE(box->isHidden()) << "loading again shows the box";
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_TRUE(screen->errorView()->isHidden());
    pumpUntil([&] { return box->isHidden(); }, 10);
    EXPECT_TRUE(box->isHidden());
    EXPECT_TRUE(screen->errorView()->isHidden());
    // The failure had hidden the web view, so this shows that a new load brings it back.
    EXPECT_FALSE(web->isHidden());
}

TEST_F(WhatsNewTest, TryAgainLoadsThePageThatFailed)
{
    const std::string site = "www.zephyrixclock.localhost";
    auto screen = open();
    auto* web = screen->m_pWebView();
    // The load begun by open() has to end before the requests are cleared, or it could add to the
    // counts below.
    pumpUntil([&] { return !web->isLoading(); }, 30);
    // The page from the sample service, which refuses it at first.
    service.fail(site, zx::SampleFailure::Refuse);
    service.clearRequests();
    // The query differs from that of pageURL(), so a retry that fell back to the screen's own page
    // would be noticed at the end.
    std::string page = service.url(site, "/zxwhatsnew.aspx?@model=ios&locale=1033");
    web->loadRequest(page);
    pumpUntil([&] { return !web->isLoading(); }, 30);
    settle(0.1);
    ASSERT_FALSE(screen->errorView()->isHidden());
    EXPECT_TRUE(screen->loadingView()->isHidden());
    // One failed load makes one request: the screen does not try again until the button is tapped.
    EXPECT_EQ(service.requestsTo(site).size(), 1u);

    service.clearBehaviours();
    service.serveText("/zxwhatsnew.aspx", "<html><title>What's New</title><body>Version notes</body></html>", site, 200,
        "text/html; charset=utf-8");
    // A tap on "Try Again", as the reader gives it.
    auto* button = screen->retryButton();
    // The tap is given at the button's place in the window, so it also fails if another view
    // covers the button.
    host.tap(button->convertRectToView(button->bounds(), nullptr).center());
    EXPECT_FALSE(screen->loadingView()->isHidden()) << "the box is back while the page loads";
    EXPECT_TRUE(screen->errorView()->isHidden());
    pumpUntil([&] { return !web->isLoading(); }, 30);
    settle(0.1);
    EXPECT_EQ(web->pageTitle(), "What's New");
    EXPECT_NE(web->pageText().find("Version notes"), std::string::npos);
    EXPECT_TRUE(screen->loadingView()->isHidden());
    EXPECT_TRUE(screen->errorView()->isHidden());
    auto requests = service.requestsTo(site);
    // The list now holds the refused request and the retry. Equal targets, query included, prove
    // that the address that failed was loaded again.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, requests[0].target);
}

TEST_F(WhatsNewTest, OKReportsTheScreenDone)
{
    auto screen = open();
    EXPECT_EQ(screen->title(), "What’s New");
    auto ok = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(ok);
    ok->trigger();
    // Exactly one report is expected, so a second "finish" or any other message fails the test.
    ASSERT_EQ(preferences.reports, std::vector<std::string> { "finish" });
    EXPECT_EQ(preferences.senders.back(), screen.get());
}

TEST_F(WhatsNewTest, ItsTextsAreWholeInEveryLanguageOnAPhoneAndAPad)
{
    struct Device {
        zx::DeviceProfile::ScreenClass screen;
        const char* name;
    };
    const Device devices[] = { { zx::DeviceProfile::ScreenClass::Phone4, "phone4" },
        { zx::DeviceProfile::ScreenClass::Pad12_9, "pad12_9" } };
    const std::string site = "www.zephyrixclock.localhost";
    // A page that keeps the box up a while, then gives up: long enough for a
    // slow build to draw the box of a pad before the answer is given up.
    service.fail(site, zx::SampleFailure::NoAnswer);
    service.setNoAnswerLimit(10);
    const std::string english = whatsNewVC::errorText({ "zx.net", zx::NetError::CannotConnectToHost, "" });
    for (const auto& device : devices) {
        for (const auto& language : settings_ui_test::kLanguages) {
            SCOPED_TRACE(zx::format("%@ %@", device.name, language.code));
            useDevice(device.screen);
            useLanguage(language);
            auto screen = open();
            auto* web = screen->m_pWebView();
            pumpUntil([&] { return !web->isLoading(); }, 30);
            settle(0.3);
            // The picture is written before the checks, so it is there to look at when one of them
            // fails.
            host.writePNG(pngPath(zx::format("whatsNewVC-failed-%@-%@.png", device.name, language.code)));
            ASSERT_FALSE(screen->errorView()->isHidden());
            auto problems = textProblems(screen->view());
            EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
            // English is left out because its texts are the ones compared against.
            if (std::string(language.code) != "en") {
                EXPECT_NE(screen->errorLabel()->text(), english) << "in the reader's language";
                EXPECT_NE(screen->retryButton()->currentTitle(), "Try Again");
            }
            zx::Rect shown = screen->view()->bounds();
            for (zx::View* part :
                { static_cast<zx::View*>(screen->errorLabel()), static_cast<zx::View*>(screen->retryButton()) }) {
                // The label and button lie inside the error view, which has its own origin, so
                // their rectangles are converted to the screen's view before the comparison.
                zx::Rect frame = part->convertRectToView(part->bounds(), screen->view());
                EXPECT_TRUE(shown.contains(frame)) << testing::PrintToString(frame);
            }
            zx::Rect text = screen->errorLabel()->convertRectToView(screen->errorLabel()->bounds(), nullptr);
            zx::Rect button = screen->retryButton()->convertRectToView(screen->retryButton()->bounds(), nullptr);
            // The button must start at or below the end of the text, however many lines the
            // translation takes.
            EXPECT_LE(text.maxY(), button.minY());
            EXPECT_GE(screen->errorLabel()->font().pointSize(), 16);

            // The second load goes to the service that gives no answer, which holds the box on
            // screen long enough to be examined and drawn.
            web->loadRequest(service.url(site, "/zxwhatsnew.aspx"));
            settle(0.3);
            // If the load had already ended, the box would be hidden and the checks after this
            // would say nothing about it.
            ASSERT_TRUE(web->isLoading());
            problems = textProblems(screen->loadingView());
            EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
            EXPECT_FALSE(screen->loadingView()->isHidden());
            EXPECT_TRUE(screen->errorView()->isHidden());
            host.writePNG(pngPath(zx::format("whatsNewVC-%@-%@.png", device.name, language.code)));
            // The screen is taken out of the window before the next device and language are set.
            window->setRootViewController(nullptr);
        }
    }
}

} // namespace
