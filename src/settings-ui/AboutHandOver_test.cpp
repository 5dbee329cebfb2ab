// The About screen's hand-overs to other programs: the diagnostic mail, far
// longer than a link may be, and links no program takes are said, never lost.
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/aboutVC.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/runtime/URLLauncher.h"
#include "platform/ui/AlertView.h"

using namespace settings_ui_test;

namespace {

// The message body of a draft file (its first part, base64 in lines).
std::string draftBody(const std::string& eml)
{
    const std::string start = "Content-Transfer-Encoding: base64\r\n\r\n";
    auto from = eml.find(start);
    if (from == std::string::npos)
        return "";
    from += start.size();
    std::string encoded = eml.substr(from, eml.find("\r\n--", from) - from);
    std::erase(encoded, '\r');
    std::erase(encoded, '\n');
    return zx::base64Decode(encoded).value_or("");
}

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

TEST_F(AboutHandOverTest, ProductDataTooLongForALinkGoesShortenedAndWholeAsADraft)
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
    auto draft = screen->productDataDraft();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->rfind(zx::Paths::pictures() + "/Zephyrix data ", 0), 0u) << *draft;
    auto eml = zx::FileUtil::readFile(*draft);
    ASSERT_TRUE(eml);
    EXPECT_NE(eml->find("To: support@zephyrixclock.example\r\n"), std::string::npos);
    EXPECT_EQ(draftBody(*eml), data) << "the draft holds all of it";
    EXPECT_EQ(closeAlert(*screen),
        "Send product data|The message was too long for a mail link and was shortened. The whole message was saved as "
            + *draft);

    // No mail program: said, in the user's language, with a new draft.
    zx::Application::shared().setURLLauncher([](const std::vector<std::string>&) { return false; });
    useLanguage({ "ru", "ru_RU" });
    screen->sendReportClick();
    settle();
    auto second = screen->productDataDraft();
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *draft);
    EXPECT_TRUE(zx::FileUtil::exists(*draft));
    EXPECT_EQ(closeAlert(*screen),
        "Отправлять данные о продукте|Ни одна почтовая программа не приняла письмо. Оно сохранено: " + *second);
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
