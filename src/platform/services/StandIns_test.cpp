/*
 * Tests the desktop versions of phone services: mail, social sharing, search index, quick actions,
 * voice shortcuts, watch and altimeter. Most tests follow one path: call the service, run the main
 * loop with runUntilIdle so that queued completion handlers arrive, then compare the results and
 * the service's log of calls. WatchSession differs, since it tells its delegate directly. The
 * shared clients outlive a single test, so the tests that use them begin with resetForTesting.
 * Scripted answers come from test networks or AppContext hooks, while recording delegates and a
 * fake sensor play the other side.
 */
#include "platform/services/Altimeter.h"
#include "platform/services/FacebookClient.h"
#include "platform/services/GooglePlusClient.h"
#include "platform/services/MailComposer.h"
#include "platform/services/QuickActions.h"
#include "platform/services/SearchableIndex.h"
#include "platform/services/SocialComposeSheet.h"
#include "platform/services/VkClient.h"
#include "platform/services/VoiceShortcutCenter.h"
#include "platform/services/WatchSession.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/FileUtil.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace zx;

namespace {

// Puts the main loop and the application back before and after each test. Both are shared by the
// whole process, and tests give them functions that refer to local variables, which must not be
// called once the test has returned.
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        Application::shared().resetForTesting();
    }
    // Reverses the order of SetUp, so the loop is reset last, after the application has let go of
    // what the test gave it.
    void TearDown() override
    {
        Application::shared().resetForTesting();
        RunLoop::main().reset();
    }
};

// Keeps results and errors side by side: entry i of both lists comes from the same callback. A
// missing error is stored as an empty string so that the lists stay the same length.
class RecordingMailDelegate : public MailComposeDelegate {
public:
    void mailComposeControllerDidFinish(
        MailComposer&, MailComposeResult result, const std::optional<std::string>& error) override
    {
        results.push_back(result);
        errors.push_back(error.value_or(""));
    }
    std::vector<MailComposeResult> results;
    std::vector<std::string> errors;
};

// Follows one composer through a successful launch and a failed one, then a second composer that
// is destroyed before its answer arrives.
TEST_F(StandInTest, MailGoesToTheDesktopAsAMailtoLink)
{
    std::vector<std::vector<std::string>> launched;
    // Plays the desktop's URL opener: it copies the arguments and reports success. The link is
    // expected as the last argument, whatever comes before it.
    Application::shared().setURLLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    EXPECT_TRUE(MailComposer::canSendMail());

    // Declared before the composer, so it is destroyed after it and the pointer held by the
    // composer stays valid.
    RecordingMailDelegate delegate;
    MailComposer mail;
    mail.setMailComposeDelegate(&delegate);
    mail.setToRecipients({ "support@example.com" });
    mail.setSubject("Zephyrix data");
    // The body is HTML, but a mailto link carries plain text. The entity becomes an ampersand, the
    // break becomes a newline, and only the text of the link is kept, not its target.
    mail.setMessageBody("Rain &amp; wind<br/><a href='https://example.com/app'>via Zephyrix</a>", true);
    mail.addAttachmentData({ 0x89, 'P', 'N', 'G' }, "image/png", "Zephyrix HD for iPhone and iPad");
    // The converted body is then percent-encoded: the ampersand turns into %26, the newline into
    // %0A and a space into %20 rather than a plus sign. The attachment leaves no trace in the
    // link.
    EXPECT_EQ(mail.mailtoURL(),
        "mailto:support%40example.com?subject=Zephyrix%20data&body=Rain%20%26%20wind%0Avia%20Zephyrix");
    EXPECT_TRUE(mail.present());
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].back(), mail.mailtoURL());
    // present has returned, but the delegate hears nothing until the main loop runs.
    EXPECT_TRUE(delegate.results.empty()) << "told later";
    RunLoop::main().runUntilIdle();
    // A successful launch is reported as Saved: handing the message to a mail program does not
    // show that it was sent.
    EXPECT_EQ(delegate.results, std::vector<MailComposeResult> { MailComposeResult::Saved });
    EXPECT_EQ(mail.attachments().size(), 1u);
    // The log holds the number of recipients, not their addresses. The attachment was named
    // without an extension, and .png was added to match its image/png type.
    EXPECT_EQ(mail.log().calls(),
        (std::vector<std::string> { "setToRecipients 1", "setSubject Zephyrix data", "setMessageBody html",
            "addAttachmentData image/png Zephyrix HD for iPhone and iPad.png", "present " + mail.mailtoURL() }));

    // No mail program: the message fails, honestly.
    Application::shared().setURLLauncher([](const std::vector<std::string>&) { return false; });
    // The same composer can be presented again. A refused launch shows up twice: at once as a
    // false return value, and later as Failed with an error text.
    EXPECT_FALSE(mail.present());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.results.back(), MailComposeResult::Failed);
    EXPECT_FALSE(delegate.errors.back().empty());

    // A composer that goes before its answer tells nobody.
    auto shortLived = std::make_unique<MailComposer>();
    // The composer is destroyed between present and the loop run, so its queued answer must not
    // reach the delegate. The count stays at 2, one Saved and one Failed from before.
    shortLived->setMailComposeDelegate(&delegate);
    shortLived->present();
    shortLived.reset();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.results.size(), 2u);
}

// Uses plain TEST, as the conversion is a static function that needs neither the loop nor the
// application.
TEST(MailComposerTest, PlainTextFromHTML)
{
    // Tag names are matched in either case. The opening p tag after c gives one newline and the
    // closing tag after d another, hence the newline at the end.
    EXPECT_EQ(MailComposer::plainTextFromHTML("a<br/>b<BR>c<p>d</p>"), "a\nb\nc\nd\n");
    EXPECT_EQ(MailComposer::plainTextFromHTML("&lt;5&gt; &quot;x&quot; &amp;&nbsp;y &copy;"), "<5> \"x\" & y &copy;");
    // A tag that is never closed swallows the rest of the text.
    EXPECT_EQ(MailComposer::plainTextFromHTML("open <b"), "open ");
}

// Without a scripted network, a call is logged and its handler still gets an answer, but that
// answer is a failure or a cancellation. Callers can therefore rely on being told.
TEST_F(StandInTest, SocialNetworksKeepWhatTheyAreGivenAndAnswerNotAvailable)
{
    EXPECT_FALSE(SocialComposeSheet::isAvailableForServiceType("twitter"));
    SocialComposeSheet sheet("twitter");
    std::optional<SocialComposeSheet::Result> sheetResult;
    // The handler writes to a local variable by reference, so the loop has to run before this test
    // returns. The same holds for the other handlers below.
    sheet.setCompletionHandler([&](SocialComposeSheet::Result result) { sheetResult = result; });
    sheet.setInitialText("Sunny via #Zephyrix");
    sheet.addImage({ 1, 2, 3 });
    sheet.addURL("https://example.com/app?ct=twitter");
    sheet.present();
    RunLoop::main().runUntilIdle();
    // The optional starts empty, so this also proves that the handler was called at all.
    EXPECT_EQ(sheetResult, SocialComposeSheet::Result::Cancelled);
    EXPECT_EQ(sheet.log().calls(),
        (std::vector<std::string> { "setInitialText Sunny via #Zephyrix", "addImage 3",
            "addURL https://example.com/app?ct=twitter", "present" }));

    auto& facebook = FacebookClient::shared();
    // The fixture does not touch the shared clients, so permissions, handlers and log entries from
    // an earlier test would otherwise show up here.
    facebook.resetForTesting();
    EXPECT_FALSE(facebook.hasAccessToken());
    EXPECT_FALSE(facebook.hasGrantedPermission("publish_actions"));
    std::optional<FacebookClient::LoginResult> login;
    facebook.logInWithPublishPermissions({ "publish_actions" }, [&](const auto& result) { login = result; });
    std::optional<FacebookClient::RequestError> requestError;
    facebook.startGraphRequest(
        "me/photos", { { "message", "Sunny" } }, "POST", [&](const auto& result, const auto& error) {
            EXPECT_FALSE(result);
            requestError = error;
        });
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(login);
    // The login handler is called even though the login fails: the result carries an error and no
    // permissions.
    EXPECT_TRUE(login->error);
    EXPECT_TRUE(login->grantedPermissions.empty());
    ASSERT_TRUE(requestError);
    // hasAccessToken was called as well but leaves no entry, while hasGrantedPermission does. The
    // last entry ends with 1 for the single request parameter.
    EXPECT_EQ(facebook.log().calls(),
        (std::vector<std::string> { "hasGrantedPermission publish_actions",
            "logInWithPublishPermissions publish_actions", "startGraphRequest POST me/photos 1" }));

    auto& plus = GooglePlusClient::shared();
    plus.resetForTesting();
    std::optional<std::string> signInError;
    plus.setSignInHandler([&](const auto& error) { signInError = error; });
    // The repeated scope is dropped: it appears once in scopes and once in the log.
    plus.addScope("login");
    plus.addScope("login");
    plus.authenticate();
    plus.nativeShareDialog().setPrefillText("Sunny via Zephyrix");
    // Opening the dialog without being signed in fails at once through the return value. Neither
    // the prefill text nor the attempt appears in the client's log.
    EXPECT_FALSE(plus.nativeShareDialog().open());
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(signInError);
    EXPECT_EQ(plus.scopes(), std::vector<std::string> { "login" });
    EXPECT_EQ(plus.log().calls(), (std::vector<std::string> { "addScope login", "authenticate" }));

    auto& vk = VkClient::shared();
    vk.resetForTesting();
    vk.initialize("1234567");
    std::optional<VkClient::SessionState> state;
    std::string failure;
    // wakeUpSession answers through the function passed to it, while authorize reports failure
    // through this handler, so the two are checked separately.
    vk.setAuthorizationFailedHandler([&](const std::string& error) { failure = error; });
    vk.wakeUpSession({ "wall", "photos" }, [&](VkClient::SessionState s, const auto& error) {
        state = s;
        EXPECT_TRUE(error);
    });
    vk.authorize({ "wall", "photos" });
    EXPECT_FALSE(vk.presentShareDialog({ "Sunny", { { 1 } } }));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(state, VkClient::SessionState::Error);
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(vk.log().calls(),
        (std::vector<std::string> { "initialize 1234567", "wakeUpSession wall,photos", "authorize wall,photos",
            "presentShareDialog Sunny 1" }));
}

// The same clients with answers set by the test. Installing a network only decides what later
// calls are told; the test still has to log in or authorize before a token exists.
TEST_F(StandInTest, ScriptedNetworksAnswerAsTheTestTellsThem)
{
    // Held by pointer so that the scope can be ended in the middle of the test. Availability is
    // read from the current context: true while the scope lives and false again after
    // account.reset().
    auto account = std::make_unique<AppContext::Scope>(AppContext::amended<SocialComposeSheet::Hooks>(
        [](SocialComposeSheet::Hooks& hooks) { hooks.scriptedResult = SocialComposeSheet::Result::Done; }));
    EXPECT_TRUE(SocialComposeSheet::isAvailableForServiceType("twitter"));
    SocialComposeSheet sheet("twitter");
    std::optional<SocialComposeSheet::Result> sheetResult;
    sheet.setCompletionHandler([&](SocialComposeSheet::Result result) { sheetResult = result; });
    sheet.present();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(sheetResult, SocialComposeSheet::Result::Done);
    account.reset();
    EXPECT_FALSE(SocialComposeSheet::isAvailableForServiceType("twitter"));

    // A login grants what the network says; the token then carries it.
    auto& facebook = FacebookClient::shared();
    facebook.resetForTesting();
    // The login part succeeds with one permission while the request part fails, so one network
    // covers both a good login and a refused request.
    FacebookClient::TestNetwork network;
    network.login.grantedPermissions = { "publish_actions" };
    network.requestError = FacebookClient::RequestError { 190, 460, "expired" };
    facebook.setTestNetwork(network);
    // The network is in place, but nobody has logged in yet, so there is no token.
    EXPECT_FALSE(facebook.hasAccessToken());
    std::optional<FacebookClient::LoginResult> login;
    facebook.logInWithPublishPermissions({ "publish_actions" }, [&](const auto& result) { login = result; });
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->error);
    EXPECT_TRUE(facebook.hasAccessToken());
    EXPECT_TRUE(facebook.hasGrantedPermission("publish_actions"));
    std::optional<FacebookClient::RequestError> requestError;
    facebook.startGraphRequest(
        "me/photos", { { "name", "Sunny" } }, "POST", [&](const auto&, const auto& error) { requestError = error; });
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(requestError);
    EXPECT_EQ(requestError->subcode, 460);
    // The parameters of the last request are kept even though that request was answered with an
    // error.
    EXPECT_EQ(facebook.lastRequestParameters().at("name").asString(), "Sunny");
    facebook.resetForTesting();
    EXPECT_FALSE(facebook.hasAccessToken());

    // Signed in, the share dialog opens and reports its result to the share handler.
    auto& plus = GooglePlusClient::shared();
    plus.resetForTesting();
    plus.setTestNetwork(GooglePlusClient::TestNetwork {});
    // Success is reported as an empty optional, which is also the default value. Starting from a
    // text tells a handler that reported success from one that was never called.
    std::optional<std::string> signInError { "none yet" };
    std::optional<std::string> shareError { "none yet" };
    plus.setSignInHandler([&](const auto& error) { signInError = error; });
    plus.setShareHandler([&](const auto& error) { shareError = error; });
    // A working network is not enough: the dialog refuses to open before sign-in.
    EXPECT_FALSE(plus.nativeShareDialog().open());
    plus.authenticate();
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(signInError);
    EXPECT_TRUE(plus.isSignedIn());
    plus.nativeShareDialog().setPrefillText("Sunny");
    EXPECT_TRUE(plus.nativeShareDialog().open());
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(shareError);
    // Counts only the dialog that opened; the refused attempt before sign-in is not included.
    EXPECT_EQ(plus.nativeShareDialog().openCount(), 1);
    plus.resetForTesting();

    // A stored login wakes authorised; without one, authorising hands out a token.
    auto& vk = VkClient::shared();
    vk.resetForTesting();
    // This network has no stored login, so waking the session ends at Initialized without an
    // error, and the token handler is told after authorize.
    vk.setTestNetwork(VkClient::TestNetwork { false, true });
    std::optional<VkClient::SessionState> state;
    bool token = false;
    vk.setAccessTokenHandler([&] { token = true; });
    vk.wakeUpSession({ "wall" }, [&](VkClient::SessionState s, const auto& error) {
        state = s;
        EXPECT_FALSE(error);
    });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(state, VkClient::SessionState::Initialized);
    vk.authorize({ "wall" });
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(token);
    EXPECT_TRUE(vk.presentShareDialog({ "Sunny", { { 1, 2 } } }));
    // Stops the test here if no dialog was recorded, because the next line dereferences the value.
    ASSERT_TRUE(vk.lastShareDialog());
    EXPECT_EQ(vk.lastShareDialog()->text, "Sunny");
    vk.resetForTesting();
}

// Checks the full message text, which, unlike the mailto link, holds the HTML body and the
// attachment, and then the file written from it.
TEST_F(StandInTest, MailComposerWritesTheWholeMessageAsADraftFile)
{
    MailComposer mail;
    // A line break inside a recipient would start a new header line in the message. The name of
    // the attachment below gets the same treatment, with a quote added that would end the quoted
    // file name early.
    mail.setToRecipients({ "a@example.com\r\nBcc: b@example.com" });
    mail.setSubject("Погода");
    mail.setMessageBody("<p>Sunny</p>", true);
    mail.addAttachmentData({ 0x89, 'P', 'N', 'G' }, "image/png", "pic\"ture\r\n.png");
    std::string eml = mail.emlText();
    // No header can be added through a recipient or a file name.
    EXPECT_EQ(eml.find("\r\nBcc:"), std::string::npos);
    // Only the line break is removed, so the rest of the recipient stays on the To line as one
    // piece of text.
    EXPECT_NE(eml.find("To: a@example.comBcc: b@example.com\r\n"), std::string::npos);
    // Mail headers are ASCII, so a subject in Cyrillic is written as a Base64 encoded word in
    // UTF-8.
    EXPECT_NE(eml.find("Subject: =?UTF-8?B?"), std::string::npos);
    EXPECT_NE(eml.find("Content-Type: text/html; charset=UTF-8"), std::string::npos);
    EXPECT_NE(eml.find("Content-Type: image/png\r\nContent-Disposition: attachment; filename=\"picture.png\""),
        std::string::npos);
    // The same four bytes as the attachment. The hex escape ends before P, which is not a
    // hexadecimal digit, so the string starts with the single byte 0x89.
    EXPECT_NE(eml.find(base64Encode(std::string("\x89PNG"))), std::string::npos);
    // The process id keeps test programs running at the same time from writing to the same file.
    std::string path = std::filesystem::temp_directory_path() / ("zx-mail-" + std::to_string(::getpid()) + ".eml");
    ASSERT_TRUE(mail.saveAsEml(path));
    // emlText was called before saveAsEml, so this also requires the text to be the same from one
    // call to the next for an unchanged message.
    EXPECT_EQ(FileUtil::readFile(path), eml);
    FileUtil::remove(path);
}

// Items are stored during the call itself, while completions wait for the loop. That is why the
// list can be checked before runUntilIdle.
TEST_F(StandInTest, SpotlightIndexKeepsItemsByIdentifierAndDomain)
{
    auto& index = SearchableIndex::defaultSearchableIndex();
    index.resetForTesting();
    // Indexing is reported as unavailable, yet the calls below still keep their items so that they
    // can be inspected.
    EXPECT_FALSE(SearchableIndex::isIndexingAvailable());
    auto item = [](std::string id, std::string domain, std::string title) {
        return SearchableItem { std::move(id), std::move(domain), { kContentTypeImage, std::move(title), "", {}, {} } };
    };
    std::vector<std::string> completions;
    index.indexSearchableItems({ item("A", "app", "Rome"), item("B", "app", "New York"), item("C", "other", "x") },
        [&](const auto& error) { completions.push_back(error ? "error" : "indexed"); });
    // B is already there, so it is replaced in its old place: three items remain, and B is still
    // at position 1 with the new title.
    index.indexSearchableItems({ item("B", "app", "New York City") });
    EXPECT_EQ(index.items().size(), 3u);
    EXPECT_EQ(index.items()[1].attributeSet.title, "New York City");

    // Remove the domain, then index again from the completion, as a rebuild does.
    index.deleteSearchableItemsWithDomainIdentifiers({ "app" }, [&](const auto&) {
        completions.push_back("deleted");
        index.indexSearchableItems({ item("D", "app", "Lyon") });
    });
    RunLoop::main().runUntilIdle();
    // Completions arrive in the order of the calls. D is indexed inside the second one, after A
    // and B are gone, so it ends up behind C.
    EXPECT_EQ(completions, (std::vector<std::string> { "indexed", "deleted" }));
    ASSERT_EQ(index.items().size(), 2u);
    EXPECT_EQ(index.items()[0].uniqueIdentifier, "C");
    EXPECT_EQ(index.items()[1].uniqueIdentifier, "D");
    index.deleteSearchableItemsWithIdentifiers({ "C" });
    EXPECT_EQ(index.items().size(), 1u);
    index.deleteAllSearchableItems();
    EXPECT_TRUE(index.items().empty());
    // Three calls to index, counting the one inside the completion, and three to delete: by
    // domain, by identifier and everything.
    EXPECT_EQ(index.log().calls().size(), 6u);
}

// An action is accepted only when a handler is set and its type is among the shortcut items. The
// handler then runs from the main loop.
TEST_F(StandInTest, QuickActionsAreKeptAndPerformedOnTheMainLoop)
{
    auto& actions = QuickActions::shared();
    actions.resetForTesting();
    actions.setShortcutItems({ { "com.tessaly.ZephyrixClock.map", "Weather maps", "", "icon-3d-map", {} },
        { "com.tessaly.ZephyrixClock.hour", "Hourly weather", "", "icon-3d-hour", {} } });
    std::vector<std::string> performed;
    // A refused action is not saved for later: the map type does not turn up in performed after a
    // handler is set.
    EXPECT_FALSE(actions.performActionForType("com.tessaly.ZephyrixClock.map")) << "no handler yet";
    actions.setActionHandler([&](const ShortcutItem& item) {
        EXPECT_TRUE(RunLoop::isMainThread());
        performed.push_back(item.type);
        return true;
    });
    // Called from another thread and joined before the main loop runs. The true value therefore
    // means the action was accepted, not that it was done; waiting for the handler here would
    // block forever.
    std::thread([&] { EXPECT_TRUE(actions.performActionForType("com.tessaly.ZephyrixClock.hour")); }).join();
    EXPECT_FALSE(actions.performActionForType("com.tessaly.ZephyrixClock.day"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(performed, std::vector<std::string> { "com.tessaly.ZephyrixClock.hour" });
    EXPECT_EQ(actions.shortcutItems()[0].localizedTitle, "Weather maps");
    EXPECT_EQ(
        actions.log().calls().front(), "setShortcutItems com.tessaly.ZephyrixClock.map,com.tessaly.ZephyrixClock.hour");
}

// Shortcuts are stored, changed, listed and deleted in the center although authorization is
// answered with Restricted.
TEST_F(StandInTest, VoiceShortcutsAreKeptWithoutAVoiceAssistant)
{
    auto& center = VoiceShortcutCenter::shared();
    center.resetForTesting();
    std::optional<SiriAuthorizationStatus> status;
    VoiceShortcutCenter::requestSiriAuthorization([&](SiriAuthorizationStatus s) { status = s; });

    UserActivity tide;
    tide.activityType = "TideIntent";
    tide.title = "Tide times and tide charts";
    tide.eligibleForPrediction = true;
    tide.suggestedInvocationPhrase = "Show me tide times";
    tide.persistentIdentifier = "TideIntent";
    // A shortcut holds either a user activity or the class name of an intent; this one and the
    // next cover both kinds. The identifier made here is the key for the later update and
    // deletion.
    auto added = center.addVoiceShortcut({ tide, "" }, "Tides please");
    center.addVoiceShortcut({ std::nullopt, "NowIntent" }, "Weather now");
    EXPECT_FALSE(added.identifier.empty());
    EXPECT_TRUE(center.updateVoiceShortcut(added.identifier, "Show the tides"));
    // An unknown identifier changes nothing and adds nothing: the list below still has two
    // entries.
    EXPECT_FALSE(center.updateVoiceShortcut("unknown", "x"));

    std::vector<VoiceShortcut> listed;
    center.getAllVoiceShortcuts([&](const auto& shortcuts, const auto& error) {
        EXPECT_FALSE(error);
        listed = shortcuts;
    });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(status, SiriAuthorizationStatus::Restricted);
    // Checked with ASSERT because the lines below index into the list. Entries come in the order
    // they were added, and the update did not move the first one.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].invocationPhrase, "Show the tides");
    EXPECT_EQ(listed[0].shortcut.userActivity->activityType, "TideIntent");
    EXPECT_EQ(listed[1].shortcut.intentClassName, "NowIntent");

    EXPECT_TRUE(center.deleteVoiceShortcut(added.identifier));
    // The second deletion finds nothing and says so with false.
    EXPECT_FALSE(center.deleteVoiceShortcut(added.identifier));
    EXPECT_EQ(center.voiceShortcuts().size(), 1u);
    EXPECT_EQ(center.log().calls().front(), "requestSiriAuthorization");
}

// Writes each callback as a short text into one list, so a test can compare the order across
// different callbacks as well as their content.
class RecordingWatchDelegate : public WatchSessionDelegate {
public:
    void sessionActivationDidComplete(
        WatchSession&, WatchSessionActivationState state, const std::optional<std::string>& error) override
    {
        calls.push_back("activation " + std::to_string(static_cast<int>(state)) + " " + error.value_or(""));
    }
    void sessionDidBecomeInactive(WatchSession&) override { calls.push_back("inactive"); }
    void sessionDidDeactivate(WatchSession&) override { calls.push_back("deactivated"); }
    void sessionWatchStateDidChange(WatchSession& session) override
    {
        calls.push_back(std::string("watch state ") + (session.isPaired() ? "paired" : "unpaired"));
    }
    void sessionDidReceiveMessage(WatchSession&, const PlistDict& message, ReplyHandler reply) override
    {
        calls.push_back("message " + message.at("request").asString());
        // receiveMessage can be called without a reply function, and calling an empty
        // std::function would throw.
        if (reply)
            reply({ { "answer", PlistValue(std::string("ok")) } });
    }
    void sessionDidReceiveUserInfo(WatchSession&, const PlistDict& userInfo) override
    {
        calls.push_back("user info " + std::to_string(userInfo.size()));
    }
    void sessionDidReceiveFile(WatchSession&, const WatchSessionFile& file) override
    {
        calls.push_back("file " + file.path);
    }
    std::vector<std::string> calls;
};

// Plays the watch by calling the receive functions on the session. The delegate is told within
// those calls, so this test does not run the main loop.
TEST_F(StandInTest, WatchSessionTellsItsDelegateWhatTheWatchDoes)
{
    auto session = std::make_shared<WatchSession>();
    RecordingWatchDelegate delegate;
    session->setDelegate(&delegate);
    // No watch on a desktop: activation fails, honestly.
    session->activateSession();
    EXPECT_FALSE(session->isActivated());
    // State 0 comes with the error text. The successful activation below gives state 2 and an
    // empty error, which leaves the trailing space in its entry.
    EXPECT_EQ(delegate.calls.back(), std::string("activation 0 ") + WatchSession::kNotSupportedError);

    // A test playing a paired watch.
    session->setSupported(true);
    session->activateSession();
    EXPECT_EQ(session->activationState(), WatchSessionActivationState::Activated);
    // Setting the paired flag alone tells the delegate nothing; the single watch state entry comes
    // from notifyWatchStateChanged.
    session->setPaired(true);
    session->notifyWatchStateChanged();
    PlistDict answer;
    session->receiveMessage(
        { { "request", PlistValue(std::string("getConfig")) } }, [&](const PlistDict& reply) { answer = reply; });
    session->receiveUserInfo({ { "a", PlistValue(std::string("1")) }, { "b", PlistValue(std::string("2")) } });
    session->receiveFile({ "/tmp/incoming.log", {} });
    // Gives two callbacks in a fixed order, inactive and then deactivated.
    session->deactivate();
    EXPECT_FALSE(session->isActivated());
    EXPECT_EQ(delegate.calls,
        (std::vector<std::string> { std::string("activation 0 ") + WatchSession::kNotSupportedError, "activation 2 ",
            "watch state paired", "message getConfig", "user info 2", "file /tmp/incoming.log", "inactive",
            "deactivated" }));
    EXPECT_EQ(answer.at("answer").asString(), "ok");

    // With no delegate the message is dropped without failing, and the list stays at its eight
    // entries.
    session->setDelegate(nullptr);
    session->receiveMessage({ { "request", PlistValue(std::string("getConfig")) } });
    EXPECT_EQ(delegate.calls.size(), 8u) << "nobody to tell";
}

// A sensor driven by hand. emit calls the reading function on the caller's own thread, which lets
// a test deliver readings from elsewhere, and does nothing before start or after stop.
class FakePressureSensor : public AltimeterSource {
public:
    bool isAvailable() const override { return true; }
    void start(std::function<void(double)> reading) override { m_reading = std::move(reading); }
    void stop() override { m_reading = nullptr; }
    void emit(double kilopascals)
    {
        if (m_reading)
            m_reading(kilopascals);
    }

private:
    std::function<void(double)> m_reading;
};

TEST_F(StandInTest, AltimeterIsAbsentUnlessASensorIsConfigured)
{
    EXPECT_FALSE(Altimeter::isRelativeAltitudeAvailable());
    Altimeter altimeter;
    std::vector<std::string> events;
    // On an error there is no reading to look at, so data is dereferenced only in the other case.
    altimeter.startRelativeAltitudeUpdates([&](const auto& data, const auto& error) {
        events.push_back(error ? "error" : std::to_string(static_cast<int>(std::lround(data->relativeAltitude))));
    });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(events, std::vector<std::string> { "error" });
    EXPECT_FALSE(altimeter.isRunning());

    auto sensor = std::make_shared<FakePressureSensor>();
    // The hook stays in force until the end of the test. The altimeter made before it can use the
    // sensor too, since it is looked up when updates start.
    AppContext::Scope barometer(
        AppContext::amended<Altimeter::Hooks>([&](Altimeter::Hooks& hooks) { hooks.sensor = sensor; }));
    EXPECT_TRUE(Altimeter::isRelativeAltitudeAvailable());
    altimeter.startRelativeAltitudeUpdates([&](const auto& data, const auto& error) {
        EXPECT_FALSE(error);
        events.push_back(std::to_string(static_cast<int>(std::lround(data->relativeAltitude))));
    });
    // The first reading sets the zero point, so its relative altitude is 0 whatever the pressure.
    sensor->emit(101.325);
    // About 12 Pa less per metre near sea level: 1.2 kPa is roughly 100 m up.
    std::thread([&] { sensor->emit(100.125); }).join();
    RunLoop::main().runUntilIdle();
    // One error from the first start and two readings from the second. Both readings arrive
    // through the main loop, though one was sent from another thread.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], "0");
    EXPECT_NEAR(std::stoi(events[2]), 100, 2);

    // This reading is already queued when the updates stop, so the check has to be made at
    // delivery, not only when the sensor reports.
    sensor->emit(99.0);
    altimeter.stopRelativeAltitudeUpdates();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(events.size(), 3u) << "a reading on its way when stopped is dropped";
}

// Every URL that none of the application's routes takes ends here; what the
// client keeps of them stays small however many come.
TEST_F(StandInTest, TheSignInClientKeepsOnlyTheLastURLsItCouldNotUse)
{
    auto& plus = GooglePlusClient::shared();
    plus.resetForTesting();
    plus.authenticate();
    constexpr int kHanded = 10000;
    for (int i = 0; i < kHanded; ++i)
        plus.handleURL("ZephyrixClock://nowhere/" + std::to_string(i));
    // Refused URLs stay out of the log, which would otherwise grow with each one.
    EXPECT_EQ(plus.log().calls(), std::vector<std::string> { "authenticate" });
    auto kept = plus.refusedURLs();
    ASSERT_EQ(kept.size(), GooglePlusClient::kKeptURLs);
    // The oldest are dropped first: the last URL ends in 9999, and the first one kept ends in
    // 10000 minus kKeptURLs.
    EXPECT_EQ(kept.front(), "ZephyrixClock://nowhere/" + std::to_string(kHanded - GooglePlusClient::kKeptURLs));
    EXPECT_EQ(kept.back(), "ZephyrixClock://nowhere/" + std::to_string(kHanded - 1));

    // The number of URLs is limited and so is their length: this one is kept, but cut to
    // kMaxKeptURLLength.
    EXPECT_FALSE(plus.handleURL("ZephyrixClock://nowhere?" + std::string(100000, 'a')));
    EXPECT_EQ(plus.refusedURLs().back().size(), GooglePlusClient::kMaxKeptURLLength);
    plus.resetForTesting();
    EXPECT_TRUE(plus.refusedURLs().empty());
}

} // namespace
