/*
 * Drives the shared notification centre with a recording presenter in place of the desktop, a
 * manual clock and the main run loop. A request goes in through the centre, falls due when the
 * loop is run or advanced, and is then looked for in the presenter's shown list or at the delegate
 * or handler, depending on whether the application is active. Clicks and closes go back in through
 * the presenter and come out as recorded responses. Answers arrive through the loop, so a check on
 * their effect has to follow a loop run. Centre, application and loop outlive a single test, so
 * the fixture resets them before and after.
 */
#include "platform/services/RecordingNotificationPresenter.h"
#include "platform/services/UserNotificationCenter.h"

#include "platform/base/Clock.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WindowActivation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace zx;

namespace {

class RecordingCenterDelegate : public UserNotificationCenterDelegate {
public:
    // Completes inside the call with whatever presentOptions holds at that moment, so a test can
    // change the answer between two requests.
    void userNotificationCenterWillPresentNotification(UserNotificationCenter&, const UserNotification& notification,
        std::function<void(unsigned)> completion) override
    {
        willPresent.push_back(notification.request.content.body);
        completion(presentOptions);
    }
    void userNotificationCenterDidReceiveNotificationResponse(
        UserNotificationCenter&, const NotificationResponse& response, std::function<void()> completion) override
    {
        // Tests also invoke actions from a second thread, so this checks that the centre moves the
        // response to the main loop before calling the delegate.
        EXPECT_TRUE(RunLoop::isMainThread());
        // Action and body are joined, as in "wxAlertContent.Details:Storm", so one comparison
        // checks both what was chosen and on which notification.
        responses.push_back(response.actionIdentifier + ":" + response.notification.request.content.body);
        completion();
    }
    unsigned presentOptions { NotificationOption::kAlert | NotificationOption::kSound | NotificationOption::kBadge };
    std::vector<std::string> willPresent;
    std::vector<std::string> responses;
};

class UserNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        Application::shared().resetForTesting();
        presenter = std::make_shared<RecordingNotificationPresenter>();
        center().resetForTesting(presenter);
        center().setDelegate(&delegate);
    }
    void TearDown() override
    {
        center().resetForTesting(nullptr);
        Application::shared().resetForTesting();
        RunLoop::main().reset();
    }
    static UserNotificationCenter& center() { return UserNotificationCenter::current(); }
    // Runs the loop after asking, so the answer is settled before the test goes on. Whether it
    // ends as Authorized or Denied depends on the presenter's availability at that time.
    void authorize()
    {
        center().requestAuthorization(NotificationOption::kAlert, {});
        RunLoop::main().runUntilIdle();
    }
    // The body doubles as the identifier, so requests with different bodies wait side by side. The
    // second argument is seconds from the manual clock's present time; with 0 the request is due
    // at once and runUntilIdle is enough to fire it.
    NotificationRequest alert(const std::string& body, double in)
    {
        NotificationRequest request;
        request.identifier = body;
        request.content.title = "Zephyrix";
        request.content.body = body;
        // Must equal the identifier a test registers its category under, since the buttons and the
        // dismissal option are found through it.
        request.content.categoryIdentifier = "wxAlertContent";
        request.content.userInfo["alocation"] = "ab123";
        request.fireDate = Clock::timeNow() + in;
        return request;
    }

    // Holds time still until a test advances it, so a date 60 seconds ahead is reached without
    // waiting.
    ScopedManualClock clock;
    std::shared_ptr<RecordingNotificationPresenter> presenter;
    // The centre keeps only a raw pointer to this object, so it has to live through every loop run
    // that may deliver to it.
    RecordingCenterDelegate delegate;
};

TEST_F(UserNotificationCenterTest, AuthorisationFollowsTheDesktopService)
{
    std::optional<bool> answer;
    center().requestAuthorization(NotificationOption::kAlert | NotificationOption::kSound,
        [&](bool granted, const std::optional<std::string>& error) {
            EXPECT_FALSE(error);
            answer = granted;
        });
    EXPECT_FALSE(answer) << "answered later";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer, true);
    EXPECT_EQ(center().authorizationStatus(), NotificationAuthorizationStatus::Authorized);

    presenter->setAvailable(false);
    // The answer still holds true from the first request, so reading false below proves that the
    // second callback ran. A permission once granted does not outlast the service: each request
    // looks at availability anew.
    center().requestAuthorization(NotificationOption::kAlert, [&](bool granted, const auto&) { answer = granted; });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(center().authorizationStatus(), NotificationAuthorizationStatus::Denied);
}

TEST_F(UserNotificationCenterTest, ALocalNotificationReachesTheDesktopAtItsDateAndClicksComeBack)
{
    authorize();
    center().setNotificationCategories({ { "wxAlertContent",
        { { "wxAlertContent.Ack", "Acknowledge", NotificationActionOption::kNone },
            { "wxAlertContent.Details", "Details", NotificationActionOption::kForeground } },
        {}, NotificationCategoryOption::kCustomDismissAction } });
    Application::shared().dispatchMoveToBackground();

    // Added with the later date first, so finding Flood before Storm shows that the order comes
    // from the dates and not from the calls.
    center().addNotificationRequest(alert("Storm", 60));
    center().addNotificationRequest(alert("Flood", 30));
    EXPECT_EQ(center().pendingNotificationRequests().size(), 2u);
    // At 29 seconds neither request is due. The further 40 takes the clock to 69, past both 30 and
    // 60, and a single run fires the two.
    RunLoop::main().advanceAndRun(29);
    EXPECT_TRUE(presenter->shown().empty());
    RunLoop::main().advanceAndRun(40);
    auto shown = presenter->shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].notification.body, "Flood");
    EXPECT_EQ(shown[1].notification.body, "Storm");
    EXPECT_EQ(shown[0].notification.title, "Zephyrix");
    ASSERT_EQ(shown[0].notification.actions.size(), 2u);
    EXPECT_EQ(shown[0].notification.actions[1],
        (std::pair<std::string, std::string> { "wxAlertContent.Details", "Details" }));
    EXPECT_TRUE(center().pendingNotificationRequests().empty());
    ASSERT_EQ(center().deliveredNotifications().size(), 2u);
    // A delivered notification still carries its whole request, so the program can read its own
    // userInfo back after the desktop has shown it.
    EXPECT_EQ(center().deliveredNotifications()[0].request.content.userInfo.at("alocation").asString(), "ab123");
    EXPECT_TRUE(delegate.willPresent.empty()) << "in the background the desktop shows it directly";

    // The user clicks one (from the desktop's thread), opens the other's action, dismisses nothing else.
    std::thread([&] { presenter->invokeAction(shown[0].id, "default"); }).join();
    // The other thread has been joined by now, so the two actions have a fixed order and the
    // responses must come out as Flood, then Storm.
    presenter->invokeAction(shown[1].id, "wxAlertContent.Details");
    RunLoop::main().runUntilIdle();
    // The desktop's "default" is translated to the centre's own default-action identifier, while a
    // category's action keeps the identifier it was registered with.
    EXPECT_EQ(delegate.responses,
        (std::vector<std::string> {
            std::string(kNotificationDefaultActionIdentifier) + ":Flood", "wxAlertContent.Details:Storm" }));
}

TEST_F(UserNotificationCenterTest, AClickOrAForegroundActionBringsTheWindowForwardWithItsToken)
{
    authorize();
    center().setNotificationCategories({ { "wxAlertContent",
        { { "wxAlertContent.Ack", "Acknowledge", NotificationActionOption::kNone },
            { "wxAlertContent.Details", "Details", NotificationActionOption::kForeground } },
        {}, NotificationCategoryOption::kNone } });
    Application::shared().dispatchMoveToBackground();
    std::vector<std::string> raised;
    WindowActivation::setHandler([&](const Activation& activation) { raised.push_back(activation.token); });
    struct Case {
        const char* action;
        const char* token;
        bool comesForward;
    };
    // A click on the notification itself counts as coming forward, just like an action registered
    // with kForeground. Ack has kNone, so its token must not reach the activation handler even
    // though the desktop supplied one.
    const Case cases[] = {
        { "default", "click-token", true },
        { "wxAlertContent.Details", "details-token", true },
        { "wxAlertContent.Ack", "ack-token", false },
    };
    for (const auto& each : cases) {
        raised.clear();
        // Using the action as the body gives each round its own identifier. It is due after 1
        // second and the clock moves by 2, so it has fired before the presenter is asked.
        center().addNotificationRequest(alert(each.action, 1));
        RunLoop::main().advanceAndRun(2);
        ASSERT_FALSE(presenter->shown().empty());
        // The newest entry is taken with back(), because notifications from earlier rounds can
        // still be in the recorded list.
        std::thread([&] { presenter->invokeAction(presenter->shown().back().id, each.action, each.token); }).join();
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(raised, each.comesForward ? std::vector<std::string> { each.token } : std::vector<std::string> {})
            << each.action;
    }
    // The handler captures a local vector by reference, so it has to be removed before that vector
    // goes out of scope.
    WindowActivation::setHandler(nullptr);
}

TEST_F(UserNotificationCenterTest, ForegroundPresentationAndDismissal)
{
    authorize();
    Application::shared().dispatchMoveToForeground();
    // The delegate is asked about presentation only while the program is active, so the rest of
    // the test means nothing unless this state was reached.
    ASSERT_EQ(Application::shared().applicationState(), ApplicationState::Active);

    delegate.presentOptions = 0;
    center().addNotificationRequest(alert("Quiet", 0));
    RunLoop::main().runUntilIdle();
    // The delegate was asked even though its answer of 0 then kept the notification off the
    // desktop.
    EXPECT_EQ(delegate.willPresent, std::vector<std::string> { "Quiet" });
    EXPECT_TRUE(presenter->shown().empty());

    delegate.presentOptions = NotificationOption::kAlert;
    center().addNotificationRequest(alert("Loud", 0));
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(presenter->shown().size(), 1u);

    // Dismissals are reported only for a category that asks for them.
    presenter->close(presenter->shown()[0].id);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(delegate.responses.empty());
    // Registered only after "Loud" was closed, so that close found no category asking for
    // dismissals, while the next one does.
    center().setNotificationCategories(
        { { "wxAlertContent", {}, {}, NotificationCategoryOption::kCustomDismissAction } });
    center().addNotificationRequest(alert("Again", 0));
    RunLoop::main().runUntilIdle();
    // Closing does not take an entry out of the recorded list: "Loud" stays at index 0 and "Again"
    // is at 1.
    presenter->close(presenter->shown()[1].id);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(
        delegate.responses, std::vector<std::string> { std::string(kNotificationDismissActionIdentifier) + ":Again" });
}

TEST_F(UserNotificationCenterTest, OlderLocalNotificationsAndSounds)
{
    authorize();
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("zx-sounds-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of the statement, so the file exists before the
    // lookup. Its content does not matter, as only paths are compared.
    std::ofstream(folder / "attention2.wav") << "RIFF";
    center().setSoundDirectories({ folder.string() });
    // The name is accepted with or without its extension, and both forms give the same full path.
    EXPECT_EQ(center().pathForSound("attention2"), (folder / "attention2.wav").string());
    EXPECT_EQ(center().pathForSound("attention2.wav"), (folder / "attention2.wav").string());
    // An empty string is the answer for no usable file, here for a name that climbs out of the
    // folder and below for an unknown one.
    EXPECT_EQ(center().pathForSound("../attention2.wav"), "");
    EXPECT_EQ(center().pathForSound("missing"), "");

    std::vector<std::string> handled;
    center().setLocalNotificationHandler([&](const LocalNotification& notification, bool wasActive) {
        handled.push_back(notification.alertBody + (wasActive ? " active" : " opened"));
    });
    LocalNotification local;
    local.alertBody = "New alerts";
    local.soundName = "attention2";
    local.fireDate = Clock::timeNow() + 1;
    local.userInfo["localNotificationIndex"] = 3;

    Application::shared().dispatchMoveToForeground();
    center().scheduleLocalNotification(local);
    RunLoop::main().advanceAndRun(1);
    EXPECT_EQ(handled, std::vector<std::string> { "New alerts active" });
    EXPECT_TRUE(presenter->shown().empty()) << "while active the program shows it itself";

    Application::shared().dispatchMoveToBackground();
    // The same object is used again. Its date was one second ahead and the clock has since moved
    // by one, so this time it is already due when scheduled.
    center().scheduleLocalNotification(local);
    RunLoop::main().advanceAndRun(1);
    ASSERT_EQ(presenter->shown().size(), 1u);
    EXPECT_EQ(presenter->shown()[0].notification.soundFile, (folder / "attention2.wav").string());
    // A click on the older form comes back through the handler with the active flag false, which
    // is recorded as "opened".
    presenter->invokeAction(presenter->shown()[0].id, "default");
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(handled, (std::vector<std::string> { "New alerts active", "New alerts opened" }));
    std::filesystem::remove_all(folder);
}

// A pushed alert's "sound":"default" is the desktop's own message sound, as is
// a sound whose file is not there; no sound asks the desktop for silence.
TEST_F(UserNotificationCenterTest, TheDefaultSoundIsTheDesktopsMessageSound)
{
    authorize();
    auto folder = std::filesystem::temp_directory_path() / ("zx-sounds-hint-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "attention2.wav") << "RIFF";
    center().setSoundDirectories({ folder.string() });
    struct Case {
        std::string sound;
        std::string file;
        std::string name;
        bool silent;
    };
    // A sound reaches the desktop either as a file or as a name, never both here. Only the empty
    // sound sets the silent flag; a missing file falls back to the named sound.
    const Case cases[] = {
        { "default", "", UserNotificationCenter::kDesktopMessageSound, false },
        { "missing", "", UserNotificationCenter::kDesktopMessageSound, false },
        { "attention2", (folder / "attention2.wav").string(), "", false },
        { "", "", "", true },
    };
    Application::shared().dispatchMoveToBackground();
    for (const auto& each : cases) {
        // The sound is part of the body, and so of the identifier, which lets the check on the
        // body confirm that the last entry belongs to this round.
        auto request = alert("sound " + each.sound, 0);
        request.content.sound = each.sound;
        center().addNotificationRequest(request);
        RunLoop::main().runUntilIdle();
        ASSERT_FALSE(presenter->shown().empty()) << each.sound;
        auto shown = presenter->shown().back().notification;
        EXPECT_EQ(shown.body, "sound " + each.sound);
        EXPECT_EQ(shown.soundFile, each.file) << each.sound;
        EXPECT_EQ(shown.soundName, each.name) << each.sound;
        EXPECT_EQ(shown.silent, each.silent) << each.sound;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(UserNotificationCenterTest, RemoteRegistrationHasNoToken)
{
    // Token starts filled and error starts empty, so the checks below fail if the handler is never
    // called.
    std::optional<std::string> token = "x";
    std::optional<std::string> error;
    center().registerForRemoteNotifications([&](const auto& t, const auto& e) {
        token = t;
        error = e;
    });
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(token);
    ASSERT_TRUE(error);
    EXPECT_FALSE(center().isRegisteredForRemoteNotifications());
}

TEST_F(UserNotificationCenterTest, ADesktopServiceThatComesLaterShowsTheNextAlert)
{
    presenter->setAvailable(false);
    authorize();
    EXPECT_EQ(center().authorizationStatus(), NotificationAuthorizationStatus::Denied);
    Application::shared().dispatchMoveToBackground();
    // This alert is dropped, not kept for later: once the service appears, "Heard" is the only
    // entry shown.
    center().addNotificationRequest(alert("Unheard", 0));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(presenter->shown().empty());

    presenter->setAvailable(true);
    center().addNotificationRequest(alert("Heard", 0));
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(presenter->shown().size(), 1u);
    EXPECT_EQ(presenter->shown()[0].notification.body, "Heard");
    // The status recovered without a second request for permission, because presenting the alert
    // found the service available again.
    EXPECT_EQ(center().authorizationStatus(), NotificationAuthorizationStatus::Authorized);
}

// Permission is never asked for here, so the status is still undetermined, and an available
// presenter alone is not enough. The notification counts as delivered all the same.
TEST_F(UserNotificationCenterTest, WithoutPermissionNothingIsShown)
{
    Application::shared().dispatchMoveToBackground();
    center().addNotificationRequest(alert("Unasked", 0));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(presenter->shown().empty());
    EXPECT_EQ(center().deliveredNotifications().size(), 1u);
}

} // namespace
