/*
 * Checks the start-up wiring through its effects on objects the whole process shares: the settings
 * store, the translator, the layout loader and the location services. Each test calls
 * connectServices itself, then changes the language setting or reads a registration back. As those
 * objects outlive a test, the fixture clears the language, the hooks and the photo network's
 * screens afterwards.
 */
#include "app/ZephyrixClockStartup.h"

#include "app/SlidingRightVC.h"

#include "feeds/tideParser.h"
#include "i18n/CTessalyLanguage.h"
#include "locations/LocationServiceGeocoder.h"
#include "settings/IAlertTypeTable.h"
#include "settings/cfgService.h"

#include "platform/foundation/TestHome.h"
#include "platform/location/LocationServices.h"
#include "platform/ui/LayoutLoader.h"

#include <gtest/gtest.h>

namespace {

class StartupTest : public ::testing::Test {
protected:
    // The program's one test home, whichever test makes the shared settings first.
    void SetUp() override { zx::useProgramTestHome("zx-app-screen"); }
    void TearDown() override
    {
        cfgService::sharedCfgService()->setLanguage(std::nullopt);
        CTessalyLanguage::resetCache();
        zx::LayoutLoader::setDirectionProvider({});
        zx::LocationServices::shared().setReverseGeocodingProvider(nullptr);
        // The start-up registers the photo network's screens; other tests
        // see a computer without them unless they register their own.
        SlidingRightVC::registerShareScreen("IGLoginViewController", nullptr);
        SlidingRightVC::registerShareScreen("IGPublishViewController", nullptr);
        cfgService::setSpotlightHook({});
    }
};

TEST_F(StartupTest, TheTranslatorFollowsTheLanguageSetting)
{
    ZephyrixClockStartup::connectServices();
    auto cfg = cfgService::sharedCfgService();
    auto language = CTessalyLanguage::sharedLanguage();
    // The translator object is fetched once, before the loop, so this also proves that it follows
    // later changes of the setting.
    for (const char* chosen : { "ar", "ja", "ru" }) {
        cfg->setLanguage(std::string(chosen));
        EXPECT_NE(language->translateFrom("Now"), "Now") << chosen;
    }
    cfg->setLanguage(std::string("en"));
    EXPECT_EQ(language->translateFrom("Now"), "Now");
}

TEST_F(StartupTest, ScreensFromLayoutFilesReadTheWayTheChosenLanguageDoes)
{
    ZephyrixClockStartup::connectServices();
    auto cfg = cfgService::sharedCfgService();
    using Direction = zx::LayoutLoader::Direction;
    // The directions alternate, so each step has to flip the last one: a provider that read the
    // language just once would fail at "ru".
    for (auto [chosen, direction] :
        { std::pair { "ar", Direction::RightToLeft }, std::pair { "ru", Direction::LeftToRight },
            std::pair { "he", Direction::RightToLeft }, std::pair { "en", Direction::LeftToRight } }) {
        cfg->setLanguage(std::string(chosen));
        EXPECT_EQ(zx::LayoutLoader::direction(), direction) << chosen;
    }
}

TEST_F(StartupTest, TheStoreKnowsTheAlertTypesAndTheTideHost)
{
    ZephyrixClockStartup::connectServices();
    ASSERT_NE(IAlertTypeTable::shared(), nullptr);
    EXPECT_GT(IAlertTypeTable::shared()->getCountByType(0), 0);
    // The 4 must match kTideDomain in the start-up code. Comparing with the store's answer keeps
    // the test independent of the host name itself.
    EXPECT_EQ(tideParser::serviceHost(), cfgService::sharedCfgService()->getServiceHost("tide", 4));
    // Positions are named by the program's own location service.
    auto namer = zx::LocationServices::shared().reverseGeocodingProvider();
    // The cast gives null both for a missing provider and for one of another type.
    EXPECT_NE(std::dynamic_pointer_cast<LocationServiceGeocoder>(namer), nullptr);
}

}
