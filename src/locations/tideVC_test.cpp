/*
 * Drives the tide screen through its public methods, as its buttons and popovers would, and checks
 * both the controls and the stored locations. Each test starts from the same three locations with
 * tides enabled and Berlin as the main screen's choice. Because the screen writes to the shared
 * settings service, the tests read the location back from there and not from the screen.
 */
#include "locations/LocationScreensTestSupport.h"
#include "locations/XPGeoNamesSearchController.h"
#include "locations/tideVC.h"

#include "settings-kit/SettingsScreenRegistry.h"

#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"

using namespace locations_test;

namespace {

class TideLinkTest : public LocationScreenFixture {
protected:
    void SetUp() override
    {
        LocationScreenFixture::SetUp();
        // The index matters to the tests: 1 is the current location, whose button title carries an
        // arrow, and 2 is the one being linked.
        setLocations(
            { { "USNY0996", "New York" }, { "Current location Intellicast", "Here" }, { "100012345", "Berlin" } });
        auto cfg = cfgService::sharedCfgService();
        cfg->setTideDisableOptions(0);
        // Set before a screen is shown, because the screen takes its first location from this
        // position.
        cfg->setCityPosition(2);
    }

    static std::shared_ptr<sLocation> location(int index) { return cfgService::sharedCfgService()->getLocation(index); }
};

TEST_F(TideLinkTest, StartsWithTheMainScreensLocationAndLinksAndClearsAStation)
{
    auto screen = std::make_shared<tideVC>();
    auto navigation = show(screen);
    EXPECT_EQ(screen->m_eltOverrideLocationType(), 2);
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "Berlin");
    EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "(Auto)");
    EXPECT_TRUE(screen->m_pbtnTideAuto()->isHidden());

    // Calls the search's callback directly, so no search screen has to open for the link to be
    // made.
    screen->locationSelected(sLocation::init("8518750", "The Battery"));
    EXPECT_EQ(location(2)->m_pstrTideCode(), "8518750");
    EXPECT_EQ(location(2)->m_pstrTideName(), "The Battery");
    EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "The Battery");
    EXPECT_FALSE(screen->m_pbtnTideAuto()->isHidden());

    // Clearing must undo both halves: the stored code goes, and the Auto button hides again
    // because there is nothing left to clear.
    screen->setAutoTides();
    EXPECT_FALSE(location(2)->m_pstrTideCode());
    EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "(Auto)");
    EXPECT_TRUE(screen->m_pbtnTideAuto()->isHidden());

    screen->locationSelected(sLocation::init("8", "One"));
    EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "(Auto)") << "a one-character code is no station";
}

TEST_F(TideLinkTest, AStationCodeThatCouldNotBeALocationCodeLinksNothing)
{
    auto screen = std::make_shared<tideVC>();
    show(screen);
    screen->locationSelected(sLocation::init("8518750", "The Battery"));
    // Each code breaks the location-code form in its own way, such as a space, a query separator
    // or a trailing line break. The Battery is linked first, so a refused code must also leave the
    // existing link untouched.
    for (const char* code : { "85 18750", "a&tideCode=1", "../x", "", "8518750\n" }) {
        SCOPED_TRACE(code);
        screen->locationSelected(sLocation::init(code, "Hostile"));
        EXPECT_EQ(location(2)->m_pstrTideCode(), "8518750");
        EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "The Battery");
    }
}

TEST_F(TideLinkTest, TheSearchOpensOverTheScreenAndClosesBackToIt)
{
    auto screen = std::make_shared<tideVC>();
    auto navigation = show(screen);
    screen->showTides();
    // Lets the navigation transition finish before the top screen is checked; the way back needs
    // the same wait.
    step(0.6);
    ASSERT_TRUE(dynamic_cast<XPGeoNamesSearchController*>(navigation->topViewController()));
    screen->done();
    step(0.6);
    EXPECT_EQ(navigation->topViewController(), screen.get());
}

TEST_F(TideLinkTest, ChoosingAnotherLocationAndTheGlobalSwitch)
{
    auto screen = std::make_shared<tideVC>();
    show(screen);
    screen->selectedLocation(location(1)->m_pGUID());
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "Here ➣");
    // An identifier that matches no location leaves the screen without one: the location reads
    // "(None)" and the station title is empty, not "(Auto)".
    screen->selectedLocation(std::string("no-such-location"));
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "(None)");
    EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "");

    screen->m_swGlobalEnable()->setOn(false);
    // The handler is called by hand after setOn(), and it is what stores the option and dims the
    // controls.
    screen->globalSwitchChanged();
    EXPECT_EQ(cfgService::sharedCfgService()->getTideDisableOptions(), 1);
    EXPECT_FALSE(screen->m_pbtnLocations()->isEnabled());
    EXPECT_EQ(screen->m_pbtnTideLocations()->alpha(), 0.5);
    screen->m_swGlobalEnable()->setOn(true);
    screen->globalSwitchChanged();
    EXPECT_TRUE(screen->m_pbtnTideLocations()->isEnabled());
}

TEST_F(TideLinkTest, TheOptionsListFindsTheScreenOnceRegistered)
{
    tideVC::registerScreen();
    // The registry hands this delegate to the factory, and the last check proves that it reaches
    // the screen.
    RecordingPreferences preferences;
    auto screen = SettingsScreenRegistry::makeScreen("tideVC", &preferences);
    auto* tide = dynamic_cast<tideVC*>(screen.get());
    ASSERT_TRUE(tide);
    EXPECT_EQ(tide->delegate(), &preferences);
}

} // namespace
