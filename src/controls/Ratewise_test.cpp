/*
 * Drives the rating prompt from launch to answer with a faked network, version and URL launcher.
 * Each simulated launch runs the counting worker and then the main loop, after which the tests
 * look at the alert, the stored defaults and the opened links. The prompt lives in a shared
 * instance that outlasts a test, so the fixture clears away any alert and every hook that refers
 * to itself.
 */
#include "controls/PaneAlertView.h"
#include "controls/Ratewise.h"
#include "controls/RatewiseTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/Application.h"

#include <optional>
#include <vector>

using namespace zx;

namespace {

struct RatewiseTest : ControlsHomeFixture {
    std::vector<std::string> opened;
    bool online { true };
    std::optional<AppContext::Scope> m_context;

    RatewiseTest()
    {
        m_context.emplace(AppContext::amended<Ratewise::Hooks>([this](Ratewise::Hooks& hooks) {
            // Reads the member at each call, so a test can go online or offline between launches.
            hooks.reachabilityProbe = [this] { return online ? Reachability::Reachable : 0u; };
        }));
        Application::shared().setURLLauncher([this](const std::vector<std::string>& argv) {
            // The last argument is taken as the link; returning true reports that it was opened.
            opened.push_back(argv.back());
            return true;
        });
    }
    ~RatewiseTest() override
    {
        // The shared instance would otherwise carry a visible alert into the next test. Index -1
        // leaves no answer behind.
        if (auto* alert = Ratewise::sharedInstance().ratingAlert())
            alert->dismissWithClickedButtonIndex(-1, false);
        // The scopes end in the opposite order to their making, the bundle's having been put on
        // top of the network's.
        m_bundle.reset();
        m_context.reset();
        // The launcher captured this fixture and must not be called once it is gone.
        Application::shared().setURLLauncher(nullptr);
    }

    // The program's version and build, until the test ends.
    void useVersion(const std::string& version, const std::string& build)
    {
        // Ends the old scope first. With emplace alone, the new context would be built while the
        // earlier version was still in force.
        m_bundle.reset();
        m_bundle.emplace(AppContext::amended<cfgService::Hooks>([&](cfgService::Hooks& hooks) {
            hooks.bundleInfo = { { "CFBundleShortVersionString", version }, { "CFBundleVersion", build } };
        }));
    }
    std::optional<AppContext::Scope> m_bundle;

    // One launch of the application, with the prompt (if any) on screen.
    PaneAlertView* launch()
    {
        Ratewise::appLaunched(true);
        // The order matters: the worker has to finish before its reply is waiting for the main
        // loop, and the loop has to run before there is an alert to advance with step.
        EXPECT_TRUE(Ratewise::waitForPendingLaunches(10));
        RunLoop::main().runUntilIdle();
        step(0.5);
        PaneAlertView* alert = Ratewise::sharedInstance().ratingAlert();
        return alert && alert->isVisible() ? alert : nullptr;
    }
    std::shared_ptr<UserDefaults> defaults() { return UserDefaults::standard(); }
    void tapButton(PaneAlertView* alert, int index)
    {
        // The index must be that of an existing button; the tap lands on its centre.
        auto& button = alert->buttons()[index];
        host.tap(button->convertRectToView(button->bounds(), nullptr).center());
        step(0.5);
    }
};

TEST_F(RatewiseTest, TheFifthLaunchOfAVersionAsksAndNoThanksEndsItForThatVersion)
{
    useVersion("3.1", "40");
    EXPECT_EQ(Ratewise::getAppVer(), "3.1.40");
    // Launch i leaves the count at i, so these four stay below the five that are needed.
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(launch()) << i;
    EXPECT_EQ(defaults()->string(Ratewise::kCurrentVersion), "3.1.40");
    EXPECT_EQ(defaults()->integer(Ratewise::kUseCount), 4);
    EXPECT_GT(defaults()->real(Ratewise::kFirstUseDate), 0);

    PaneAlertView* alert = launch();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Thank You");
    // Each "!" is followed by a break. The space that came after the first one stays, and so
    // begins the second line.
    EXPECT_EQ(alert->message(),
        "We're so happy to hear that you love Zephyrix HD!\n It'd be really helpful if you rated us. Thanks for your "
        "support!\n");
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttons()[0]->currentTitle(), "No, Thanks");
    EXPECT_EQ(alert->buttons()[1]->currentTitle(), "Rate now!");
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonLayout(), 1);
    EXPECT_EQ(alert->buttonStyle(), 1);
    EXPECT_TRUE(alert->m_blScaleButtons());

    tapButton(alert, 0);
    EXPECT_FALSE(Ratewise::sharedInstance().ratingAlert());
    EXPECT_TRUE(defaults()->boolean(Ratewise::kDeclinedToRate));
    EXPECT_TRUE(opened.empty());
    // The count is now 6 to 8, well past the limit, so it is the stored refusal that keeps these
    // launches silent.
    for (int i = 6; i <= 8; ++i)
        EXPECT_FALSE(launch()) << i;

    // A new version starts counting afresh and may ask again after five launches.
    useVersion("3.2", "41");
    // The version key changes from "3.1.40" to "3.2.41", which resets the count to 1 and clears
    // the refusal.
    EXPECT_FALSE(launch());
    EXPECT_EQ(defaults()->integer(Ratewise::kUseCount), 1);
    EXPECT_FALSE(defaults()->boolean(Ratewise::kDeclinedToRate));
    for (int i = 2; i <= 4; ++i)
        EXPECT_FALSE(launch()) << i;
    EXPECT_TRUE(launch());
}

TEST_F(RatewiseTest, RateNowOpensTheStorePageAndEndsThePromptingForTheVersion)
{
    for (int i = 1; i <= 4; ++i)
        launch();
    PaneAlertView* alert = launch();
    ASSERT_TRUE(alert);
    tapButton(alert, 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0],
        "https://store.zephyrix.example/app/id" + std::to_string(Ratewise::kAppStoreID)
            + "?action=write-review&mt=8&at=7xq2mk&ct=" + cfgService::getAppID());
    EXPECT_TRUE(defaults()->boolean(Ratewise::kRatedCurrentVersion));
    // The sixth launch has uses enough, but the rated flag stops it.
    EXPECT_FALSE(launch());
}

TEST_F(RatewiseTest, AnotherApplicationsPageAlsoEndsThePromptingAndTheLinkComesFromTheSettings)
{
    auto store = cfgService::sharedCfgService();
    store->setStoreAffiliateToken("zz9");
    Ratewise::rateAppEx(123456789);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("/app/id123456789?action=write-review&mt=8&at=zz9&ct="), std::string::npos);
    store->setStoreAffiliateToken(std::nullopt);
    // The rated flag was set before any version was stored. The first launch then adopts the
    // version without clearing the flag, so even the fifth and sixth stay silent.
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(launch()) << i;
}

TEST_F(RatewiseTest, WithoutANetworkTheLaunchIsCountedButNothingAsks)
{
    online = false;
    // Launches 5 and 6 meet every stored condition and fail at the network check alone.
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(launch()) << i;
    EXPECT_EQ(defaults()->integer(Ratewise::kUseCount), 6);
    online = true;
    // The limit is a minimum, so the seventh launch can still ask once the network is back.
    EXPECT_TRUE(launch());
}

TEST_F(RatewiseTest, GoingToTheBackgroundRemovesThePromptWithoutAnAnswer)
{
    for (int i = 1; i <= 4; ++i)
        launch();
    ASSERT_TRUE(launch());
    // The handler runs within this call, as the next line already expects the alert to be gone.
    NotificationCenter::defaultCenter().post(Ratewise::kWillResignActiveNotification);
    EXPECT_FALSE(Ratewise::sharedInstance().ratingAlert());
    EXPECT_FALSE(defaults()->boolean(Ratewise::kDeclinedToRate));
    EXPECT_FALSE(defaults()->boolean(Ratewise::kRatedCurrentVersion));
    EXPECT_TRUE(opened.empty());
    // The next launch asks again.
    EXPECT_TRUE(launch());
}

}
