#include "app/ZephyrixClockWiring.h"

#include "app/SlidingRightVC.h"

#include "feeds/tideParser.h"
#include "i18n/CTessalyLanguage.h"
#include "locations/LocationServiceGeocoder.h"
#include "settings/IAlertTypeTable.h"
#include "settings/cfgService.h"

#include "platform/foundation/TestHome.h"
#include "platform/location/LocationServices.h"
#include "platform/runtime/Application.h"
#include "platform/ui/LayoutLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

class WiringTest : public ::testing::Test {
protected:
    // The program's one test home, whichever test makes the shared settings first.
    void SetUp() override { zx::useProgramTestHome("zx-app-screen"); }
    void TearDown() override
    {
        m_context.reset();
        cfgService::sharedCfgService()->setLanguage(std::nullopt);
        CTessalyLanguage::resetCache();
        zx::LocationServices::shared().setReverseGeocodingProvider(nullptr);
        // The wiring registers the photo network's screens and plugs the
        // forecast pages together; other tests see a program without them
        // unless they set their own.
        SlidingRightVC::registerShareScreen("IGLoginViewController", nullptr);
        SlidingRightVC::registerShareScreen("IGPublishViewController", nullptr);
        zx::Application::shared().setURLScheme({});
    }

    // The wiring into a context made current for the test.
    void install()
    {
        zx::AppContext context;
        ZephyrixClockWiring::install(context);
        m_context.emplace(std::move(context));
    }

    // The names of the hooks whose state is not `set`, or "none".
    static std::string hooksNot(bool set)
    {
        std::string names;
        for (const auto& hook : ZephyrixClockWiring::hooks()) {
            if (hook.isSet() != set)
                names += (names.empty() ? "" : ", ") + hook.name;
        }
        return names.empty() ? "none" : names;
    }

    std::optional<zx::AppContext::Scope> m_context;
};

} // namespace

// Run in a process of its own, where no other test has set a hook: none is
// set before the wiring and every one is after it.
TEST_F(WiringTest, LeavesNoHookOfTheApplicationUnset)
{
    EXPECT_GE(ZephyrixClockWiring::hooks().size(), 20u);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string setBefore = hooksNot(false);
            install();
            std::fprintf(stderr, "set before: %s; unset after: %s\n", setBefore.c_str(), hooksNot(true).c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "set before: none; unset after: none");
}

TEST_F(WiringTest, TheTranslatorFollowsTheLanguageSetting)
{
    install();
    auto cfg = cfgService::sharedCfgService();
    auto language = CTessalyLanguage::sharedLanguage();
    for (const char* chosen : { "ar", "ja", "ru" }) {
        cfg->setLanguage(std::string(chosen));
        EXPECT_NE(language->translateFrom("Now"), "Now") << chosen;
    }
    cfg->setLanguage(std::string("en"));
    EXPECT_EQ(language->translateFrom("Now"), "Now");
}

TEST_F(WiringTest, ScreensFromLayoutFilesReadTheWayTheChosenLanguageDoes)
{
    install();
    auto cfg = cfgService::sharedCfgService();
    using Direction = zx::LayoutLoader::Direction;
    for (auto [chosen, direction] :
        { std::pair { "ar", Direction::RightToLeft }, std::pair { "ru", Direction::LeftToRight },
            std::pair { "he", Direction::RightToLeft }, std::pair { "en", Direction::LeftToRight } }) {
        cfg->setLanguage(std::string(chosen));
        EXPECT_EQ(zx::LayoutLoader::direction(), direction) << chosen;
    }
}

TEST_F(WiringTest, TheStoreKnowsTheAlertTypesAndTheTideHost)
{
    install();
    ASSERT_NE(IAlertTypeTable::shared(), nullptr);
    EXPECT_GT(IAlertTypeTable::shared()->getCountByType(0), 0);
    EXPECT_EQ(tideParser::serviceHost(), cfgService::sharedCfgService()->getServiceHost("tide", 4));
    // Positions are named by the program's own location service.
    auto namer = zx::LocationServices::shared().reverseGeocodingProvider();
    EXPECT_NE(std::dynamic_pointer_cast<LocationServiceGeocoder>(namer), nullptr);
}
