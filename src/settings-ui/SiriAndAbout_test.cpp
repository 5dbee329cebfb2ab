/*
 * Drives the Siri shortcuts screen, the about screen with its privacy page, and the widget icon
 * set popover, without a visible window. The tests call the screens' handlers directly, then let
 * the run loop go idle or settle before they read the views, because the rows are refreshed after
 * the call has returned. Results show up in three places: the views' texts, the list of opened
 * URLs, and recording delegates. The voice shortcuts live in one shared center that outlasts a
 * test, so the fixture resets it on both sides of each test.
 */
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/aboutVC.h"
#include "settings-ui/iconsetCellType.h"
#include "settings-ui/iconsetPopover.h"
#include "settings-ui/privacyPolicyVC.h"
#include "settings-ui/siriVC.h"

#include "platform/services/VoiceShortcutCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

using namespace settings_ui_test;

namespace {

class SiriAndAboutTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        // The center is a process-wide object: a phrase left there by another test would make a
        // row start as "Added to Siri".
        zx::VoiceShortcutCenter::shared().resetForTesting();
        SettingsScreens::registerAll();
    }

    void TearDown() override
    {
        zx::VoiceShortcutCenter::shared().resetForTesting();
        // The base goes down last, mirroring SetUp, so the shortcuts are reset while its
        // environment still stands.
        SettingsScreenTest::TearDown();
    }

    static zx::Button* rowButton(siriVC& screen, int tag)
    {
        // The button carries its row's own tag and is looked up below that row's view. A view of
        // another type gives null, which the tests assert on, but the row view itself must exist
        // for the tag.
        return dynamic_cast<zx::Button*>(screen.rowView(tag)->viewWithTag(tag));
    }

    static zx::Label* phrase(siriVC& screen, int tag)
    {
        // The phrase label's tag is the row's plus 10, which keeps it apart from the button: row 7
        // has button 7 and label 17.
        return dynamic_cast<zx::Label*>(screen.rowView(tag)->viewWithTag(tag + 10));
    }
};

TEST_F(SiriAndAboutTest, ARowShowsItsVoiceShortcutAndEditingItAway)
{
    auto screen = std::make_shared<siriVC>();
    show(screen);
    zx::RunLoop::main().runUntilIdle();
    for (int tag = 1; tag <= 7; ++tag) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(rowButton(*screen, tag));
        EXPECT_EQ(rowButton(*screen, tag)->currentTitle(), "Add to Siri");
        EXPECT_EQ(phrase(*screen, tag)->text(), "");
    }
    // The days and maps activities carry no search picture; the other five do.
    EXPECT_FALSE(screen->shortCut(1).userActivity->contentAttributeSet);
    EXPECT_FALSE(screen->shortCut(2).userActivity->contentAttributeSet);
    EXPECT_TRUE(screen->shortCut(7).userActivity->contentAttributeSet);

    // The shortcut is put straight into the center, past the screen, so the screen has to be told
    // to read the shortcuts again.
    zx::VoiceShortcutCenter::shared().addVoiceShortcut(screen->shortCut(7), "tides please");
    screen->updateVoiceShortcuts();
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(rowButton(*screen, 7)->currentTitle(), "Added to Siri");
    EXPECT_EQ(phrase(*screen, 7)->text(), "\"tides please\"");

    // The same call serves both cases: a row that has a phrase opens the edit screen, one without
    // opens the add screen. The cast below tells which of the two came up.
    screen->addToSiri(*rowButton(*screen, 7));
    settle();
    auto* edit = dynamic_cast<zx::EditVoiceShortcutViewController*>(screen->customEditShortCutViewController());
    ASSERT_TRUE(edit);
    // No updateVoiceShortcuts() follows this time: the row has to return to its first state
    // through the edit screen's own report.
    edit->deleteShortcut();
    settle();
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(rowButton(*screen, 7)->currentTitle(), "Add to Siri");
    EXPECT_EQ(phrase(*screen, 7)->text(), "");

    // Refreshing again keeps one button and one phrase label per row.
    screen->updateControls();
    screen->updateControls();
    for (int tag = 1; tag <= 7; ++tag)
        EXPECT_EQ(screen->rowView(tag)->subviews().size(), 2u);
    EXPECT_EQ(screen->m_plblAlertInfo()->text(), "Siri status restricted");
}

TEST_F(SiriAndAboutTest, CancellingTheAddScreenLeavesTheRow)
{
    auto screen = std::make_shared<siriVC>();
    show(screen);
    zx::RunLoop::main().runUntilIdle();
    // Row 2 has no phrase, since the fixture emptied the center, so this opens the add screen.
    screen->addToSiri(*rowButton(*screen, 2));
    settle();
    auto* add = dynamic_cast<zx::AddVoiceShortcutViewController*>(screen->customAddShortCutViewController());
    ASSERT_TRUE(add);
    add->cancel();
    settle();
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(rowButton(*screen, 2)->currentTitle(), "Add to Siri");
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(SiriAndAboutTest, AboutShowsTheVersionAndOpensOurPages)
{
    auto screen = std::make_shared<aboutVC>();
    screen->setDelegate(&preferences);
    auto navigation = show(screen);
    EXPECT_EQ(screen->view()->tag(), commonView::kCloudBackgroundTag);
    EXPECT_EQ(screen->m_ptell()->currentTitle(), "Tell a friend");
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // version number itself is left open.
    EXPECT_EQ(screen->m_pVersion()->text().rfind("Version: ", 0), 0u);

    const std::string site = "https://www.zephyrixclock.localhost";
    screen->contactClick();
    EXPECT_EQ(openedURLs.back(), site + "/contactus.aspx?model=" + cfgService::getAppID());
    // A token with a space shows that it is percent-encoded, "t o" becoming "t%20o". Without a
    // token the parameter was missing altogether, as the check above has it.
    cfgService::sharedCfgService()->setPushToken(std::string("t o"));
    screen->contactClick();
    EXPECT_EQ(openedURLs.back(), site + "/contactus.aspx?model=" + cfgService::getAppID() + "&token=t%20o");
    // The locale parameter follows the interface language: Russian gives 1049 here and in the
    // privacy page's address below.
    useLanguage({ "ru", "ru_RU" });
    screen->FAQClick();
    EXPECT_EQ(openedURLs.back(), site + "/zxfaq.aspx?model=" + cfgService::getAppID() + "&locale=1049");
    screen->continueClick();
    EXPECT_EQ(openedURLs.back().rfind("mailto:?subject=", 0), 0u);
    // The store link sits inside the mailto query, so its own ampersands must be written as %26,
    // or the mail's text would end at the first of them.
    EXPECT_NE(openedURLs.back().find("?mt=8%26uo=4%26at=7xq2m%26ct=tellf"), std::string::npos);

    screen->privacyClick();
    settle();
    auto* privacy = dynamic_cast<privacyPolicyVC*>(navigation->topViewController());
    ASSERT_TRUE(privacy);
    EXPECT_EQ(privacy->delegate(), &preferences);
    std::string page = privacyPolicyVC::pageURL();
    EXPECT_NE(page.find("zephyrix-hd-ios-privacy-policy.aspx?@model=ios&apptype=32&locale=1049&hw="), std::string::npos)
        << page;
    // The about screen hands its delegate on to the privacy screen, so closing from there reports
    // to the same preferences object.
    privacy->navigationItem().rightBarButtonItem()->trigger();
    EXPECT_EQ(preferences.reports, std::vector<std::string> { "finish" });
}

// Keeps the reported sets in order, so a missing report and a doubled one both show.
class RecordingIconsets : public iconsetPopoverDelegate {
public:
    void selectedIconset(int iconset) override { chosen.push_back(iconset); }
    std::vector<int> chosen;
};

TEST_F(SiriAndAboutTest, TheWidgetIconSetPopover)
{
    auto popover = std::make_shared<iconsetPopover>();
    EXPECT_EQ(popover->preferredContentSize(), zx::Size(150, 180));
    popover->loadViewIfNeeded();
    auto* table = popover->myTableView();
    // The table is filled and laid out before its cells are asked for; the assertion below stops
    // the test if either cell is absent.
    table->reloadData();
    table->layoutIfNeeded();
    auto* standard = dynamic_cast<iconsetCellType*>(table->cellForRowAtIndexPath(zx::IndexPath(0, 0)));
    auto* photo = dynamic_cast<iconsetCellType*>(table->cellForRowAtIndexPath(zx::IndexPath(0, 2)));
    ASSERT_TRUE(standard && photo);
    EXPECT_EQ(standard->textLabel()->text(), "Standard");
    EXPECT_FALSE(standard->m_blSelected);
    EXPECT_TRUE(photo->m_blSelected) << "photo is the widgets' set by default";
    // A choice made before a delegate is set must do no harm, and it is not delivered later: the
    // recorder ends with a single entry.
    table->tableDelegate()->didSelectRowAtIndexPath(*table, zx::IndexPath(0, 1));
    RecordingIconsets recorder;
    popover->setDelegate(&recorder);
    table->tableDelegate()->didSelectRowAtIndexPath(*table, zx::IndexPath(0, 1));
    // Rows count from 0 and icon sets from 1, so row 1 reports set 2, and the photo row, 2, is the
    // stored default 3.
    EXPECT_EQ(recorder.chosen, std::vector<int> { 2 });
    EXPECT_EQ(cfgService::sharedCfgService()->getIconsetWidget(), 3) << "the popover stores nothing";
}

} // namespace
