/*
 * Checks that the buoy link screen writes the chosen station into the selected location and no
 * other, and that the location's stored feed is then marked stale. Results are read back from the
 * shared settings and the feed index as well as from the button titles, so a change that reached
 * only the screen would be noticed.
 */
#include "locations/LocationScreensTestSupport.h"
#include "locations/buoyVC.h"

#include "settings-kit/SettingsScreenRegistry.h"

#include "feeds/weatherService.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

using namespace locations_test;

namespace {

// Starts each test with three saved locations, the second a follow-me one, and the first selected.
class BuoyLinkTest : public LocationScreenFixture {
protected:
    void SetUp() override
    {
        LocationScreenFixture::SetUp();
        setLocations(
            { { "USNY0996", "New York" }, { "Current location Intellicast", "Here" }, { "100012345", "Berlin" } });
        cfgService::sharedCfgService()->setCityPosition(0);
    }

    static std::shared_ptr<sLocation> location(int index) { return cfgService::sharedCfgService()->getLocation(index); }

    // "stale" once the stored feed's time was set back to 0.
    static std::string storedFeedTime(const std::string& code)
    {
        // The time is compared as text, so only exactly "0.000000" counts as stale; a missing
        // index or time gives "none", which matches neither expected state.
        auto index = zx::PropertyList::readFile(zx::FileUtil::join(weatherService::feedFolder(), code + ".idx"));
        if (!index)
            return "none";
        auto time = index->find("time");
        if (!time)
            return "none";
        return time->asString() == "0.000000" ? "stale" : "fresh";
    }
};

TEST_F(BuoyLinkTest, ALinkIsWrittenIntoTheLocationAndItsFeedIsMarkedStale)
{
    weatherService store;
    store.feedSave(std::string("USNY0996"), std::string("<weather/>"));
    ASSERT_EQ(storedFeedTime("USNY0996"), "fresh");

    auto screen = std::make_shared<buoyVC>();
    show(screen);
    EXPECT_EQ(screen->title(), "Sea / ocean buoys");
    EXPECT_EQ(screen->m_eltOverrideLocationType(), 1);
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "New York");
    EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "(Auto)");
    // With no station linked there is nothing to set back to automatic, so the button stays hidden
    // until a link exists.
    EXPECT_TRUE(screen->m_pbtnTideAuto()->isHidden());
    EXPECT_TRUE(screen->m_swGlobalEnable()->isHidden());
    EXPECT_TRUE(screen->m_lblGlobalEnable()->isHidden());

    screen->locationSelected(sLocation::init("44025", "Long Island"));
    EXPECT_EQ(location(0)->m_pstrBuoyCode(), "44025");
    EXPECT_EQ(location(0)->m_pstrBuoyName(), "Long Island");
    EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "Long Island");
    EXPECT_FALSE(screen->m_pbtnTideAuto()->isHidden());
    EXPECT_EQ(storedFeedTime("USNY0996"), "stale");
    EXPECT_FALSE(location(0)->m_pstrTideCode()) << "only the buoy link changes";

    // Saved again to make the feed fresh; otherwise the stale mark left by the first link would
    // satisfy the last check.
    store.feedSave(std::string("USNY0996"), std::string("<weather/>"));
    screen->setAutoTides();
    EXPECT_FALSE(location(0)->m_pstrBuoyCode());
    EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "(Auto)");
    EXPECT_TRUE(screen->m_pbtnTideAuto()->isHidden());
    EXPECT_EQ(storedFeedTime("USNY0996"), "stale");
}

TEST_F(BuoyLinkTest, AStationCodeThatCouldNotBeALocationCodeLinksNothing)
{
    auto screen = std::make_shared<buoyVC>();
    show(screen);
    screen->locationSelected(sLocation::init("44025", "Long Island"));
    // A space, query characters, a path, an empty code and a trailing line break: each must leave
    // the earlier link as it was.
    for (const char* code : { "41 002", "a&sstCode=1", "../x", "", "44025\n" }) {
        SCOPED_TRACE(code);
        screen->locationSelected(sLocation::init(code, "Hostile"));
        EXPECT_EQ(location(0)->m_pstrBuoyCode(), "44025");
        EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "Long Island");
    }
    // Unlike the codes above, this one does change the screen: "Long Island" gives way to
    // "(Auto)".
    screen->locationSelected(sLocation::init("4", "One"));
    EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "(Auto)") << "a one-character code is no station";
}

TEST_F(BuoyLinkTest, AnotherLocationFromThePopoverAndARemovedOne)
{
    auto screen = std::make_shared<buoyVC>();
    show(screen);
    screen->showLocationsPopover();
    ASSERT_TRUE(screen->popoverController());
    // The popover reports a location by its identifier, not its position. Choosing one closes the
    // popover and directs the next link to that location.
    screen->selectedLocation(location(1)->m_pGUID());
    EXPECT_FALSE(screen->popoverController());
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "Here ➣");
    screen->locationSelected(sLocation::init("44025", "Long Island"));
    EXPECT_EQ(location(1)->m_pstrBuoyCode(), "44025");
    EXPECT_FALSE(location(0)->m_pstrBuoyCode());

    // Stands for a location deleted in the meantime. With nothing selected, the station chosen
    // next must not end up in any of the three locations.
    screen->selectedLocation(std::string("no-such-location"));
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "(None)");
    EXPECT_EQ(screen->m_pbtnTideLocations()->currentTitle(), "");
    screen->locationSelected(sLocation::init("41002", "South Hatteras"));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(location(i)->m_pstrBuoyCode(), "41002") << i;
}

TEST_F(BuoyLinkTest, TheOptionsListFindsTheScreenOnceRegistered)
{
    buoyVC::registerScreen();
    // Declared before the screen so that it outlives it, as the screen is given only a pointer to
    // it.
    RecordingPreferences preferences;
    auto screen = SettingsScreenRegistry::makeScreen("buoyVC", &preferences);
    auto* buoy = dynamic_cast<buoyVC*>(screen.get());
    ASSERT_TRUE(buoy);
    EXPECT_EQ(buoy->delegate(), &preferences);
}

} // namespace
