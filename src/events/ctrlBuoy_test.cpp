// The buoy tab: placeholder and card, and the companion button that opens the
// companion application or, when it is not installed, its store page.
#include "events/ctrlBuoy.h"

#include "events/EventsTestSupport.h"
#include "events/buoyCtrl.h"
#include "feeds/weatherMapItem.h"
#include "i18n/CTessalyLanguage.h"

#include "platform/runtime/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// The list of launches is a member of the fixture, so each test starts with an empty one, while
// the application object is shared and has to be put back by hand.
class BuoyTabTest : public EventsTest {
protected:
    void TearDown() override
    {
        // The recording launcher holds a pointer to this fixture, so it is taken out of the shared
        // application before the fixture is destroyed.
        auto& application = zx::Application::shared();
        application.setURLLauncher({});
        application.resetForTesting();
        EventsTest::TearDown();
    }

    std::shared_ptr<ctrlBuoy> tab()
    {
        return ctrlBuoy::create({ 0, 0, 375, 4500 }, CTessalyLanguage::sharedLanguage(), 0, 0);
    }

    // A tile whose day carries a station item, which is what makes the tab show its card; the
    // station's name and readings are sample values that no test here compares.
    static std::shared_ptr<ctrlItem> buoyTile()
    {
        return stationTile(cityCode::kCurrent, [](cityDay& day) {
            auto r = std::make_shared<weatherMapItem>(weatherMapItem::kStation);
            r->setM_fWDIR(90);
            r->setM_fWSPD(5);
            r->setM_fWVHT(1.5);
            r->setM_fPRES(1013.2);
            r->setM_fATMP(18.4);
            r->setM_fWaterTempC(16.5);
            r->setM_fTempF(61.7);
            r->setStation(std::string("123"));
            r->setFullName(std::string("Station 123 - Bay Entrance"));
            day.setM_pSST(r);
        });
    }

    // Records what the platform was asked to start.
    void recordLaunches()
    {
        // Returning true tells the application that the start succeeded, though no process is run.
        zx::Application::shared().setURLLauncher([this](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            return true;
        });
    }

    std::vector<std::vector<std::string>> launches;
};

TEST_F(BuoyTabTest, WithoutAStationThePlaceholderShowsAndTheButtonKeepsItsPlace)
{
    // One tab is loaded twice, first with a station and then without, so the second load has to
    // undo what the first one showed.
    auto t = tab();
    auto station = buoyTile();
    ASSERT_TRUE(station->m_pSST());
    t->loadBuoy(*station);
    EXPECT_FALSE(t->card()->isEmpty());
    EXPECT_FALSE(t->card()->isHidden());
    EXPECT_FALSE(t->adImage()->isHidden());
    EXPECT_FALSE(t->placeholder().isShown());
    // Taken while the card is shown, to prove below that the switch to the placeholder does not
    // move the button.
    zx::Rect button = t->adButton()->frame();

    t->loadBuoy(*tile());
    EXPECT_TRUE(t->placeholder().isShown());
    EXPECT_EQ(t->placeholder().label()->text(), "Buoy data are not available for this location");
    EXPECT_TRUE(t->placeholder().picture()->image()) << "nobuoy";
    EXPECT_TRUE(t->card()->isHidden());
    EXPECT_TRUE(t->adImage()->isHidden()) << "the companion picture hides with the card";
    EXPECT_FALSE(t->adButton()->isHidden());
    EXPECT_EQ(t->adButton()->frame(), button);
    // The picture has no words: the button reads as where it leads.
    EXPECT_EQ(t->adButton()->accessibilityName(), "More apps by Tessaly");
    // With the placeholder up the tab reports half the card's height, although the hidden card
    // keeps its full frame.
    EXPECT_DOUBLE_EQ(t->getHeight(), t->card()->frame().height() / 2);
}

TEST_F(BuoyTabTest, TheButtonOpensAnInstalledCompanionByItsScheme)
{
    auto cfg = cfgService::sharedCfgService();
    cfg->setTextSetting(Setting::CompanionScheme, std::string("seabuoys://open"));
    recordLaunches();
    // The program is registered under the bare scheme, the part of the setting before "://", while
    // the whole setting is expected as the last argument.
    zx::Application::shared().setProgramForScheme("seabuoys", { "/opt/seabuoys/bin/seabuoys" });
    tab()->onAdButton();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].front(), "/opt/seabuoys/bin/seabuoys");
    EXPECT_EQ(launches[0].back(), "seabuoys://open");
}

TEST_F(BuoyTabTest, WithoutTheCompanionTheButtonOpensItsStorePage)
{
    auto cfg = cfgService::sharedCfgService();
    // No program is registered for a scheme here, which leads the button to the store page. Only
    // the id is looked for in the address, so the test does not depend on the rest of it.
    recordLaunches();
    tab()->onAdButton();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_NE(launches[0].back().find(std::to_string(ctrlBuoy::companionStoreID())), std::string::npos);

    // The second launch comes from a newly made tab and is appended to the first, hence the count
    // of two.
    cfg->setIntSetting(Setting::CompanionStoreID, 424242);
    tab()->onAdButton();
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_NE(launches[1].back().find("424242"), std::string::npos) << "the store id is a setting";
}

} // namespace
