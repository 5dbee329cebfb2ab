// The share commands of the side menu against the social clients' scripted
// networks, the mail composer and the pictures folder.
#include "app/SideMenuTestSupport.h"

#include "app/PlusShareCode.h"
#include "app/ShareViewController.h"

#include "controls/KVPopoverController.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextView.h"

#include <array>
#include <filesystem>
#include <optional>

using namespace side_menu_test;

namespace {

using Code = ISharingCommands;

// Starts each test with two locations and the menu uncovered. The texts the tests expect name
// Boston, which is in neither location: they come from the main screen's description.
class SharingTest : public SideMenuTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the steps after it work on the objects it prepares.
        SideMenuTest::SetUp();
        setLocations({ { "10001", "New York" }, { "100002643743", "London" } });
        openMenu();
        reveal();
    }

    // Joins title and message so that one comparison checks both. An alert with an empty title
    // starts with the bar, as in "|Access denied", and no alert at all gives "none".
    std::string alertText() const
    {
        auto* alert = menu->lastAlert();
        return alert ? alert->title() + "|" + alert->message() : "none";
    }

    // Gives null both when no popover is open and when it holds another kind of screen, so one
    // ASSERT_NE covers both.
    template<class Screen> Screen* popoverScreen() const
    {
        auto* popover = menu->popoverController();
        return popover ? dynamic_cast<Screen*>(popover->contentViewController().get()) : nullptr;
    }
};

// Returns full paths in whatever order the directory yields them, so tests rely on the count, or
// on an index only when there is one file.
std::vector<std::string> filesIn(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        auto name = entry.path().filename().string();
        // The length test comes first because the sizes are unsigned and the subtraction would
        // wrap for a short name. For "a.png" and ".png" the comparison starts at 5 - 4 = 1.
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

} // namespace

TEST_F(SharingTest, TheShortMessageSheetGetsTheHeaderThePictureAndTheStoreLink)
{
    menu->share(Code::kTwitter);
    EXPECT_EQ(alertText(), "Twitter|Twitter is not available on this computer");
    // Availability is checked before the sheet is made, so a refusal leaves none behind.
    EXPECT_EQ(menu->composeSheet(), nullptr);

    // Builds a context in which the sheet is available and ends with the given result without a
    // user.
    auto account = [](zx::SocialComposeSheet::Result result) {
        return zx::AppContext::amended<zx::SocialComposeSheet::Hooks>(
            [result](zx::SocialComposeSheet::Hooks& hooks) { hooks.scriptedResult = result; });
    };
    // Held in an optional so that the scope can be exchanged halfway through: emplace ends the old
    // one before it starts the new.
    std::optional<zx::AppContext::Scope> scripted(std::in_place, account(zx::SocialComposeSheet::Result::Done));
    menu->share(Code::kTwitter);
    ASSERT_NE(menu->composeSheet(), nullptr);
    // Only the header line is used, not the weather lines. It ends with a space and the suffix
    // begins with one, hence the two spaces before "via".
    EXPECT_EQ(menu->composeSheet()->initialText(), "#Weather #Boston  via #Zephyrix");
    ASSERT_EQ(menu->composeSheet()->urls().size(), 1u);
    EXPECT_NE(menu->composeSheet()->urls()[0].find("mt=8&uo=4&at=7xq2mk&ct=twitter"), std::string::npos);
    ASSERT_EQ(menu->composeSheet()->images().size(), 1u);
    // Decoding the bytes proves that a real picture was attached; the count alone would also pass
    // for an empty one.
    EXPECT_TRUE(zx::Image::fromPNGData(
        std::string(menu->composeSheet()->images()[0].begin(), menu->composeSheet()->images()[0].end())));
    // The sheet's result arrives through the run loop, so the alert is there only after this.
    settle();
    EXPECT_EQ(alertText(), "Twitter|Posted Successfully");
    // Posting must leave the flag alone; only the other results set it.
    EXPECT_FALSE(menu->m_blReturnToCurrentPage);

    // A cancelled sheet makes the next location search return to the current page.
    scripted.emplace(account(zx::SocialComposeSheet::Result::Cancelled));
    menu->share(Code::kTwitter);
    settle();
    EXPECT_TRUE(menu->m_blReturnToCurrentPage);
}

TEST_F(SharingTest, MailHandsTheMessageToTheDesktopAndKeepsANewDraftWithThePictureEachTime)
{
    // Records each command line handed to the desktop. Returning true from the launcher stands for
    // a mail program that accepted the message.
    std::vector<std::vector<std::string>> launched;
    zx::Application::shared().setURLLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    // Holds markup, a bare ">" and "\n\r" line ends, to show that the body escapes the first two
    // and turns each line end into one "<br/>".
    main->description = "#Weather #<b>Boston</b> >\n\rSunny\n\r";
    menu->share(Code::kEmail);
    auto* mail = menu->mailComposer();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->subject(), "Weather");
    EXPECT_TRUE(mail->isHTML());
    EXPECT_NE(mail->messageBody().find("#Weather #&lt;b&gt;Boston&lt;/b&gt; &gt;<br/>Sunny<br/>"), std::string::npos);
    // The description's own tag must not survive as markup anywhere in the HTML body.
    EXPECT_EQ(mail->messageBody().find("<b>"), std::string::npos);
    EXPECT_NE(mail->messageBody().find("ct=email'>via Zephyrix HD for iPhone and iPad</a>"), std::string::npos);
    ASSERT_EQ(mail->attachments().size(), 1u);
    EXPECT_EQ(mail->attachments()[0].mimeType, "image/png");
    EXPECT_EQ(mail->attachments()[0].fileName, "Zephyrix HD for iPhone and iPad.png");
    ASSERT_EQ(launched.size(), 1u);
    // The link is the last argument of the command line. A result of 0 from rfind with start 0
    // means that the string begins with the given text.
    EXPECT_EQ(launched[0].back().rfind("mailto:?subject=Weather&body=", 0), 0u);
    auto drafts = filesIn(zx::Paths::pictures(), ".eml");
    // Counts all drafts in the folder, so it relies on none being there when the test starts.
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(menu->mailDraft(), std::optional<std::string>(drafts[0]));
    auto draft = zx::FileUtil::readFile(drafts[0]);
    ASSERT_TRUE(draft);
    // The picture is looked for in the draft file, because the mail link cannot carry it.
    EXPECT_NE(draft->find("Content-Type: image/png"), std::string::npos);
    EXPECT_NE(draft->find("filename=\"Zephyrix HD for iPhone and iPad.png\""), std::string::npos);
    settle();
    EXPECT_EQ(menu->lastAlert(), nullptr) << "the mail program took it: nothing to say";

    // A second mail in the same second leaves a second draft; no mail program
    // to take it is said, with where the draft is.
    zx::Application::shared().setURLLauncher([](const std::vector<std::string>&) { return false; });
    // Sent without waiting, so its draft can get the same time in its name as the first. Two files
    // afterwards show that the name was made different and nothing was overwritten.
    menu->share(Code::kEmail);
    settle();
    drafts = filesIn(zx::Paths::pictures(), ".eml");
    EXPECT_EQ(drafts.size(), 2u);
    ASSERT_TRUE(menu->mailDraft());
    // The path comes from mailDraft(), which by now names the second file; the order of the
    // directory listing does not matter.
    EXPECT_EQ(alertText(), "Mail|No mail program took the message. It was saved as " + *menu->mailDraft());
    for (const auto& file : drafts)
        zx::FileUtil::remove(file);
}

TEST_F(SharingTest, ThePhotoPostAsksForThePermissionAndOpensItsScreen)
{
    // The stand-in network: the login fails.
    menu->share(Code::kFacebook);
    // The login answers through the run loop, so the alert is read after it has run.
    settle();
    EXPECT_EQ(alertText(), "Facebook|Facebook is not available on this computer");
    EXPECT_EQ(menu->popoverController(), nullptr);

    // A login that grants nothing.
    auto& client = zx::FacebookClient::shared();
    // Left at its defaults this network reports neither an error nor a cancel, and its login
    // grants nothing, so the command reaches its last branch.
    zx::FacebookClient::TestNetwork refusing;
    client.setTestNetwork(refusing);
    menu->share(Code::kFacebook);
    settle();
    EXPECT_EQ(alertText(), "Facebook|No permission");
    EXPECT_EQ(menu->popoverController(), nullptr);

    // With the permission already granted the screen opens without a login.
    client.resetForTesting();
    zx::FacebookClient::TestNetwork granted;
    // A token that already holds the permission makes the command skip the login.
    granted.hasToken = true;
    granted.tokenPermissions = { "publish_actions" };
    client.setTestNetwork(granted);
    menu->share(Code::kFacebook);
    settle();
    auto* post = popoverScreen<ShareViewController>();
    ASSERT_NE(post, nullptr);
    // The post takes the whole description, unlike the short message, with single carriage returns
    // as line ends.
    EXPECT_EQ(post->pInitialString, std::optional<std::string>("#Weather #Boston >\rSunny, 20\u00B0\rWind 10 km/h\r"));
    EXPECT_TRUE(post->pInitialImage);
    // Through this pointer the screen can ask the menu to close the popover.
    EXPECT_EQ(post->dissmissDelegate, menu);
    for (const auto& call : client.log().calls())
        EXPECT_EQ(call.find("logIn"), std::string::npos);

    // The share button again closes the open popover.
    menu->share(Code::kFacebook);
    // Needs no settling: dismissPopover empties the member before the dismissal itself runs.
    EXPECT_EQ(menu->popoverController(), nullptr);
}

TEST_F(SharingTest, PostingSendsTheTypedMessageAndEndsInOneAlertThatClosesThePopover)
{
    auto& client = zx::FacebookClient::shared();
    zx::FacebookClient::TestNetwork network;
    // The token and its permission let the command open the screen directly, so the scripted error
    // can only strike the post itself.
    network.hasToken = true;
    network.tokenPermissions = { "publish_actions" };
    network.requestError = zx::FacebookClient::RequestError { 190, 0, "expired" };
    client.setTestNetwork(network);
    menu->share(Code::kFacebook);
    settle();
    auto* post = popoverScreen<ShareViewController>();
    ASSERT_NE(post, nullptr);
    // Replaces the prefilled text, to show that the request sends what the field holds and not the
    // initial string.
    post->postMessageTextView()->setText("Lovely day in Boston");
    post->shareButtonAction();
    settle();
    EXPECT_EQ(client.lastRequestParameters().at("name").asString(), "Lovely day in Boston");
    EXPECT_EQ(client.lastRequestParameters().at("privacy").asString(), "{'value':'SELF'}");
    EXPECT_TRUE(client.lastRequestParameters().count("picture"));
    ASSERT_NE(post->lastAlert(), nullptr);
    // Both numbers come from the scripted error: code 190, subcode 0.
    EXPECT_EQ(post->lastAlert()->message(), "Unable to share error code:190 subcode:0");
    // The popover stays until this alert is dismissed; only then does the screen ask the menu to
    // close it.
    post->lastAlert()->dismissWithClickedButtonIndex(0, false);
    settle();
    EXPECT_EQ(menu->popoverController(), nullptr);

    // Success.
    network.requestError.reset();
    client.setTestNetwork(network);
    menu->share(Code::kFacebook);
    settle();
    // Fetched again, because the earlier screen went with its popover and the old pointer must not
    // be used.
    post = popoverScreen<ShareViewController>();
    ASSERT_NE(post, nullptr);
    post->shareButtonAction();
    settle();
    ASSERT_NE(post->lastAlert(), nullptr);
    EXPECT_EQ(post->lastAlert()->message(), "Posted successfully");
    // The text was not edited this time, so the message sent equals the initial one.
    EXPECT_EQ(client.lastRequestParameters().at("name").asString(), *post->pInitialString);

    // Without a token "Post" does nothing.
    client.resetForTesting();
    post->shareButtonAction();
    settle();
    EXPECT_TRUE(client.log().calls().empty());
}

TEST_F(SharingTest, TheSecondNetworkOpensItsPreparedDialogAfterSigningIn)
{
    auto& client = zx::GooglePlusClient::shared();
    std::vector<std::string> previous;
    // A handler installed before the command, as another part of the program might have. The
    // activity puts its own in place while it runs and must pass the answer on and restore this
    // one.
    client.setSignInHandler([&](const auto& error) { previous.push_back(error ? "sign-in error" : "signed in"); });

    // The stand-in cannot sign in: the activity ends, the earlier handler hears it and is back.
    menu->share(Code::kGooglePlus);
    settle();
    ASSERT_NE(menu->m_pPlusShareCode(), nullptr);
    // The optional holds false for an activity that ended uncompleted; without a value it would
    // not have ended yet.
    EXPECT_EQ(menu->m_pPlusShareCode()->finishedCompleted(), std::optional<bool>(false));
    EXPECT_EQ(previous, std::vector<std::string> { "sign-in error" });
    EXPECT_EQ(client.nativeShareDialog().openCount(), 0);
    EXPECT_EQ(alertText(), "Google+|Google+ sign-in is not available on this computer");

    // A default network signs in successfully, so the same command now gets as far as opening the
    // dialog.
    client.setTestNetwork(zx::GooglePlusClient::TestNetwork {});
    menu->share(Code::kGooglePlus);
    settle();
    EXPECT_EQ(menu->m_pPlusShareCode()->finishedCompleted(), std::optional<bool>(true));
    EXPECT_EQ(client.nativeShareDialog().openCount(), 1);
    // The prefilled text must begin with the full description, directly followed by the suffix.
    EXPECT_EQ(
        client.nativeShareDialog().prefillText().rfind(main->description + " via #Zephyrix HD - weather app", 0), 0u);
    EXPECT_NE(client.nativeShareDialog().prefillText().find("at=7xq2m&ct=gpp"), std::string::npos)
        << client.nativeShareDialog().prefillText();
    EXPECT_FALSE(client.nativeShareDialog().image().empty());
    EXPECT_EQ(previous.back(), "signed in");
    // Signs in outside any activity. The third entry, after "sign-in error" and "signed in", can
    // only come from the restored handler.
    client.authenticate();
    settle();
    EXPECT_EQ(previous.size(), 3u) << "the earlier sign-in handler is installed again";
}

TEST_F(SharingTest, TheThirdNetworkSharesTheWholeTextOnceAuthorised)
{
    auto& client = zx::VkClient::shared();
    menu->share(Code::kVK);
    settle();
    // This network's alerts have no title, so the text starts with the bar.
    EXPECT_EQ(alertText(), "|VK is not available on this computer");
    // The id is set before the session is tried, so it is there even though the attempt failed.
    EXPECT_EQ(client.applicationId(), "5912347");

    // The first flag stands for a stored login, the second for a user who agrees to authorise.
    // With a stored login the dialog comes without asking.
    client.setTestNetwork(zx::VkClient::TestNetwork { true, false });
    menu->share(Code::kVK);
    settle();
    ASSERT_TRUE(client.lastShareDialog());
    EXPECT_EQ(client.lastShareDialog()->text, main->description);
    EXPECT_EQ(client.lastShareDialog()->uploadImages.size(), 1u);

    // No stored login: the user authorises and the dialog follows 0.6 s later.
    client.resetForTesting();
    client.setTestNetwork(zx::VkClient::TestNetwork { false, true });
    menu->share(Code::kVK);
    // Time is moved by hand here to look inside the wait: at 0.3 s the timer of 0.6 s has not
    // fired, and at 0.3 + 0.4 = 0.7 s it has.
    zx::RunLoop::main().advanceAndRun(0.3);
    EXPECT_FALSE(client.lastShareDialog());
    zx::RunLoop::main().advanceAndRun(0.4);
    EXPECT_TRUE(client.lastShareDialog());

    client.resetForTesting();
    // Neither a stored login nor consent: the authorisation fails and the failure handler speaks.
    client.setTestNetwork(zx::VkClient::TestNetwork { false, false });
    menu->share(Code::kVK);
    settle();
    EXPECT_EQ(alertText(), "|Access denied");
}

TEST_F(SharingTest, ThePhotoNetworkScreensToggleInAPopoverAndThePictureIsSavedWithoutThem)
{
    menu->share(Code::kInstagramLogin);
    EXPECT_EQ(alertText(), "Instagram|Instagram is not available on this computer");

    // With no publish screen registered this command saves the picture instead. It does so before
    // returning, so the folder can be read at once.
    menu->share(Code::kInstagramPublish);
    auto saved = filesIn(zx::Paths::pictures(), ".png");
    ASSERT_EQ(saved.size(), 1u);
    auto picture = zx::Image::load(saved[0]);
    ASSERT_TRUE(picture);
    // At least as wide and not equal, since a capture may hold more pixels than the view has
    // points.
    EXPECT_GE(picture->size().width, main->view()->bounds().width());
    EXPECT_NE(alertText().find(saved[0]), std::string::npos);
    zx::FileUtil::remove(saved[0]);

    // Keeps a copy of every request a factory gets, so the number of screens made and their
    // contents can be checked.
    std::vector<SlidingRightVC::ShareScreenRequest> requests;
    auto factory = [&](const SlidingRightVC::ShareScreenRequest& request) {
        requests.push_back(request);
        auto screen = std::make_shared<zx::ViewController>();
        // A width above 0 makes the menu take this size for the popover.
        screen->setPreferredContentSize({ 280, 300 });
        return screen;
    };
    SlidingRightVC::registerShareScreen("IGLoginViewController", factory);
    SlidingRightVC::registerShareScreen("IGPublishViewController", factory);
    menu->share(Code::kInstagramLogin);
    EXPECT_NE(menu->popoverController(), nullptr);
    menu->share(Code::kInstagramLogin);
    EXPECT_EQ(menu->popoverController(), nullptr) << "a second tap closes the popover";
    // Leaves the login popover open on purpose: the publish command that follows must close it and
    // open its own.
    menu->share(Code::kInstagramLogin);
    menu->share(Code::kInstagramPublish);
    ASSERT_NE(menu->popoverController(), nullptr);
    // Four commands but three requests: the second login tap closed the popover without making a
    // screen.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].dismissDelegate, menu);
    // The caption is the header line alone, with its trailing space.
    EXPECT_EQ(requests[2].text, std::optional<std::string>("#Weather #Boston "));
    EXPECT_TRUE(requests[2].image);
    // A tap outside leaves the popover open; its screen closes it.
    EXPECT_FALSE(menu->popoverControllerShouldDismissPopover(*menu->popoverController()));
    requests[2].dismissDelegate->dismissPopover();
    EXPECT_EQ(menu->popoverController(), nullptr);
    // The registry outlives the test, and the factory refers to the local request list, so both
    // entries must be emptied before the test ends.
    SlidingRightVC::registerShareScreen("IGLoginViewController", nullptr);
    SlidingRightVC::registerShareScreen("IGPublishViewController", nullptr);
}

TEST_F(SharingTest, UnknownCodesDoNothingAndFailuresAreReported)
{
    menu->share(8);
    menu->share(-1);
    EXPECT_EQ(menu->lastAlert(), nullptr);
    // Called directly because no command here throws. The tag comes before the description in the
    // text.
    menu->reportException("boom", "Twitter login");
    EXPECT_EQ(alertText(), "Sharing error|Error Twitter login: boom");
}

TEST(PlusShareCode, PreparingTakesTheFirstDialogOrTheTextAndTheFirstMedia)
{
    auto& client = zx::GooglePlusClient::shared();
    // The client is shared by the whole process, so a network or call log from an earlier test
    // would otherwise show here.
    client.resetForTesting();
    auto picture = zx::Image::filled({ 4, 4 }, 1, zx::Color::white());
    {
        // A text, then a picture, then a web address: the address is not taken.
        PlusShareCode activity;
        // The text fills the message and the picture takes the one place for media, so the address
        // that comes later finds it filled.
        activity.prepareWithActivityItems({ PlusShareCode::Item::makeText("Sunny"),
            PlusShareCode::Item::makeImage(picture), PlusShareCode::Item::makeURL("https://example.com") });
        ASSERT_NE(activity.shareBuilder(), nullptr);
        EXPECT_EQ(activity.shareBuilder()->prefillText(), "Sunny");
        EXPECT_FALSE(activity.shareBuilder()->image().empty());
        EXPECT_EQ(activity.shareBuilder()->urlToShare(), "");
    }
    client.resetForTesting();
    {
        // A file that is no picture is skipped and a later picture is still attached.
        PlusShareCode activity;
        // The path does not exist, so the item must not use up the place for media that the
        // picture needs.
        activity.prepareWithActivityItems(
            { PlusShareCode::Item::makeURL("file:///nonexistent/x.txt"), PlusShareCode::Item::makeImage(picture) });
        EXPECT_FALSE(activity.shareBuilder()->image().empty());
    }
    client.resetForTesting();
    {
        // A ready dialog ends the preparing: later items are not looked at.
        zx::GooglePlusClient::ShareDialog ready;
        PlusShareCode activity;
        activity.prepareWithActivityItems(
            { PlusShareCode::Item::makeDialog(&ready), PlusShareCode::Item::makeText("later") });
        EXPECT_EQ(activity.customShareBuilder(), &ready);
        // With a ready dialog no builder is made, which also shows that the later text was not
        // used.
        EXPECT_EQ(activity.shareBuilder(), nullptr);
    }
    {
        // Nothing prepared: performing ends at once, not completed.
        PlusShareCode activity;
        // No dialog and no builder exist, so the end comes within the call itself, with no
        // settling and no call to the client.
        activity.performActivity();
        EXPECT_EQ(activity.finishedCompleted(), std::optional<bool>(false));
        EXPECT_TRUE(client.log().calls().empty());
    }
    client.resetForTesting();
}

TEST_F(SharingTest, SharingAlertsSpeakTheInterfaceLanguage)
{
    // One row per language, each with the full alerts as alertText() joins them, so a missing
    // translation shows up as English text.
    struct Case {
        const char* code;
        const char* locale;
        // Facebook, Twitter, Instagram, Google+, VK: each says it is not available here.
        std::array<const char*, 5> notAvailable;
        // Only the beginning of the alert, because the path that follows changes. In the Japanese
        // text the path stands inside the sentence, so the part before it is compared.
        const char* saved;
        const char* sharingError;
        const char* button;
    };
    const Case cases[] = {
        { "ar", "ar_EG",
            { "Facebook|Facebook غير متاح على هذا الحاسوب", "Twitter|Twitter غير متاح على هذا الحاسوب",
                "Instagram|إنستغرام غير متاح على هذا الحاسوب",
                "Google+|تسجيل الدخول إلى Google+ غير متاح على هذا الحاسوب", "|VK غير متاح على هذا الحاسوب" },
            "Instagram|تم حفظ الصورة باسم ", "خطأ في المشاركة|خطأ Twitter login: boom", "موافق" },
        { "ru", "ru_RU",
            { "Facebook|Facebook недоступен на этом компьютере", "Twitter|Twitter недоступен на этом компьютере",
                "Instagram|Instagram недоступен на этом компьютере",
                "Google+|Вход в Google+ недоступен на этом компьютере", "|VK недоступен на этом компьютере" },
            "Instagram|Изображение сохранено: ", "Ошибка публикации|Ошибка Twitter login: boom", "ОК" },
        { "ja", "ja_JP",
            { "Facebook|このコンピューターでは Facebook を利用できません",
                "Twitter|このコンピューターでは Twitter を利用できません",
                "Instagram|このコンピューターでは Instagram を利用できません",
                "Google+|このコンピューターでは Google+ にサインインできません",
                "|このコンピューターでは VK を利用できません" },
            "Instagram|画像を ", "共有エラー|エラー Twitter login: boom", "OK" },
    };
    const int networks[] = { Code::kFacebook, Code::kTwitter, Code::kInstagramLogin, Code::kGooglePlus, Code::kVK };
    for (const auto& c : cases) {
        // Adds the language code to every failure in this round; the rows share the same checks
        // and could not be told apart otherwise.
        SCOPED_TRACE(c.code);
        useLanguage(c.code, c.locale);
        for (size_t i = 0; i < std::size(networks); ++i) {
            // No network is scripted here, so each command ends in its "not available" alert.
            menu->share(networks[i]);
            settle();
            EXPECT_EQ(alertText(), c.notAvailable[i]);
        }
        // Without the photo network's screens the picture is saved instead.
        menu->share(Code::kInstagramPublish);
        // The language's opening words must stand at position 0; the whole alert is printed when
        // they do not.
        EXPECT_EQ(alertText().rfind(c.saved, 0), 0u) << alertText();
        for (const auto& file : filesIn(zx::Paths::pictures(), ".png"))
            zx::FileUtil::remove(file);
        menu->reportException("boom", "Twitter login");
        // The title and the word for "Error" change with the language, while the tag and the
        // description go in untouched.
        EXPECT_EQ(alertText(), c.sharingError);
        ASSERT_NE(menu->lastAlert(), nullptr);
        // The commands pass "Ok" as the button's text, so this shows that buttons are translated
        // too.
        EXPECT_EQ(menu->lastAlert()->buttonTitleAtIndex(0), c.button);
        menu->lastAlert()->dismissWithClickedButtonIndex(0, false);
    }
}
