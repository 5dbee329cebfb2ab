// The About screen's hand-overs to other programs: the diagnostic mail, which
// may be longer than a link may be, and links no program takes are said.
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/aboutVC.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/runtime/URLLauncher.h"
#include "platform/ui/AlertView.h"

using namespace settings_ui_test;

namespace {

class AboutHandOverTest : public SettingsScreenTest {
protected:
    void TearDown() override
    {
        for (const auto& name : zx::FileUtil::listFolder(zx::Paths::pictures()))
            zx::FileUtil::remove(zx::FileUtil::join(zx::Paths::pictures(), name));
        for (const auto& file : cached)
            zx::FileUtil::remove(file);
        SettingsScreenTest::TearDown();
    }

    // The text of the alert on screen, which then closes (an alert left open would take later tests' touches).
    std::string closeAlert(aboutVC& screen) const
    {
        auto* alert = screen.lastAlert();
        if (!alert || alert->isHidden())
            return "none";
        std::string text = alert->title() + "|" + alert->message();
        alert->dismissWithClickedButtonIndex(0, false);
        return text;
    }

    std::vector<std::string> cached;
};

TEST_F(AboutHandOverTest, ProductDataGoesAsAMailLinkShortenedWhereTooLongAndNoFileIsWritten)
{
    // The cache listing of a program in use makes the data block long.
    for (int i = 0; i < 300; ++i) {
        cached.push_back(zx::FileUtil::join(zx::Paths::documents(), "forecast-" + std::to_string(i) + ".xml"));
        ASSERT_TRUE(zx::FileUtil::writeAtomically(cached.back(), "<forecast/>"));
    }
    auto screen = std::make_shared<aboutVC>();
    show(screen);
    std::string data = cfgService::sharedCfgService()->getAppDebugString();
    ASSERT_GT(zx::percentEncodeQuery(data).size(), zx::URLLauncher::kMaxURLLength);

    screen->sendReportClick();
    settle();
    ASSERT_EQ(openedURLs.size(), 1u) << "the link is handed over, not refused";
    const std::string& url = openedURLs.back();
    EXPECT_LE(url.size(), zx::URLLauncher::kMaxURLLength);
    std::string head = "mailto:support%40zephyrixclock.example?subject=Zephyrix%20data&body=";
    EXPECT_EQ(url.rfind(head + zx::percentEncodeQuery(data.substr(0, 100)), 0), 0u) << url.substr(0, 200);
    EXPECT_EQ(closeAlert(*screen), "Send product data|The message was too long for a mail link and was shortened.");
    EXPECT_TRUE(zx::FileUtil::listFolder(zx::Paths::pictures()).empty()) << "no draft is written";

    // No mail program: said, in the user's language, as for every other link.
    zx::Application::shared().setURLLauncher([](const std::vector<std::string>&) { return false; });
    useLanguage({ "ru", "ru_RU" });
    screen->sendReportClick();
    settle();
    EXPECT_EQ(closeAlert(*screen),
        "|" + CTessalyLanguage::sharedLanguage()->translateFrom("No program on this computer could open the link."));
    EXPECT_TRUE(zx::FileUtil::listFolder(zx::Paths::pictures()).empty());
}

// A short body goes whole, with no notice.
TEST_F(AboutHandOverTest, ShortProductDataGoesWholeWithoutANotice)
{
    auto screen = std::make_shared<aboutVC>();
    show(screen);
    std::string data = cfgService::sharedCfgService()->getAppDebugString();
    if (zx::percentEncodeQuery(data).size() > zx::URLLauncher::kMaxURLLength / 2)
        GTEST_SKIP() << "the data block of this machine is long";
    screen->sendReportClick();
    settle();
    ASSERT_EQ(openedURLs.size(), 1u);
    EXPECT_EQ(openedURLs.back(),
        "mailto:support%40zephyrixclock.example?subject=Zephyrix%20data&body=" + zx::percentEncodeQuery(data));
    EXPECT_EQ(closeAlert(*screen), "none");
}

TEST_F(AboutHandOverTest, ALinkNoProgramTakesIsSaid)
{
    auto screen = std::make_shared<aboutVC>();
    show(screen);
    screen->FAQClick();
    settle();
    EXPECT_EQ(closeAlert(*screen), "none");
    zx::Application::shared().setURLLauncher([](const std::vector<std::string>&) { return false; });
    const std::function<void()> clicks[] = { [&] { screen->FAQClick(); }, [&] { screen->contactClick(); },
        [&] { screen->linkClick(); }, [&] { screen->continueClick(); } };
    for (const auto& click : clicks) {
        click();
        settle();
        EXPECT_EQ(closeAlert(*screen), "|No program on this computer could open the link.");
    }
}

} // namespace
