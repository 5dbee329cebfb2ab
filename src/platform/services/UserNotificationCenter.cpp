/*
 * Schedules notifications, shows them on the desktop and passes the user's answers back to the
 * application. A request waits in m_pending with a timer; fire moves it to m_delivered, and
 * present shows it, gives it to the local handler or asks the delegate. What is on screen stays in
 * m_shown under the presenter's id until onAction, onClosed or a removal takes it out. Presenter
 * events go through the main loop first. m_mutex guards the shared state, and delegates and
 * handlers are called after it is released.
 */
#include "platform/services/UserNotificationCenter.h"

#include "platform/services/DesktopNotificationService.h"

#include "platform/base/Clock.h"
#include "platform/base/NoDestructor.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/WindowActivation.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace zx {

// Timers and posted events capture a bare this, so the center has to outlive the work it has given
// to the run loop.
UserNotificationCenter& UserNotificationCenter::current()
{
    static NoDestructor<UserNotificationCenter> center;
    return *center;
}

UserNotificationCenterDelegate* UserNotificationCenter::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate;
}

// Keeps only the pointer, so the owner has to set null here before the delegate is destroyed.
void UserNotificationCenter::setDelegate(UserNotificationCenterDelegate* delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = delegate;
}

// Call with m_mutex held. The desktop service is made on first use, so a presenter set beforehand
// keeps it from being created.
std::shared_ptr<NotificationPresenter> UserNotificationCenter::presenterLocked() const
{
    if (!m_presenter) {
        m_presenter = std::make_shared<DesktopNotificationService>();
        const_cast<UserNotificationCenter*>(this)->attachPresenterLocked();
    }
    return m_presenter;
}

std::shared_ptr<NotificationPresenter> UserNotificationCenter::presenter() const
{
    std::lock_guard lock(m_mutex);
    return presenterLocked();
}

// Call with m_mutex held and m_presenter set. The event functions only post, so handling runs on
// the main loop and not inside the presenter's own call.
void UserNotificationCenter::attachPresenterLocked()
{
    NotificationPresenter::Events events;
    events.actionInvoked = [this](NotificationPresenter::Id id, std::string action) {
        RunLoop::main().post([this, id, action = std::move(action)] { onAction(id, action); });
    };
    events.closed = [this](NotificationPresenter::Id id, NotificationPresenter::CloseReason reason) {
        RunLoop::main().post([this, id, reason] { onClosed(id, reason); });
    };
    events.activationToken = [this](NotificationPresenter::Id id, std::string token) {
        RunLoop::main().post([this, id, token = std::move(token)] {
            std::lock_guard lock(m_mutex);
            // A token for an id that is not shown is dropped, as it would have no use. onAction
            // picks up the stored one, so the token has to be posted before its action.
            if (m_shown.contains(id))
                m_activationTokens[id] = token;
        });
    };
    m_presenter->setEvents(std::move(events));
}

// Null is allowed: the next call to presenter() then makes a desktop service.
void UserNotificationCenter::setPresenter(std::shared_ptr<NotificationPresenter> presenter)
{
    std::lock_guard lock(m_mutex);
    // The old presenter may live on elsewhere, and its event functions point to this center, so
    // they are emptied before it is replaced.
    if (m_presenter)
        m_presenter->setEvents({});
    m_presenter = std::move(presenter);
    if (m_presenter)
        attachPresenterLocked();
}

// setPresenter locks m_mutex again while it is held here, so this path needs a mutex that one
// thread may lock twice.
void UserNotificationCenter::resetForTesting(std::shared_ptr<NotificationPresenter> presenter)
{
    std::lock_guard lock(m_mutex);
    for (auto& [identifier, scheduled] : m_pending)
        scheduled.timer->invalidate();
    m_pending.clear();
    m_delivered.clear();
    m_shown.clear();
    m_categories.clear();
    m_delegate = nullptr;
    m_localHandler = nullptr;
    m_status = NotificationAuthorizationStatus::NotDetermined;
    m_soundDirectories.clear();
    setPresenter(std::move(presenter));
}

// The answer depends only on whether the presenter is available now, not on the options asked for.
// A refusal is granted false without an error text, and the completion comes later from the main
// loop.
void UserNotificationCenter::requestAuthorization(
    unsigned, std::function<void(bool granted, const std::optional<std::string>& error)> completion)
{
    bool granted = presenter()->isAvailable();
    {
        std::lock_guard lock(m_mutex);
        m_status = granted ? NotificationAuthorizationStatus::Authorized : NotificationAuthorizationStatus::Denied;
    }
    if (completion)
        RunLoop::main().post([completion, granted] { completion(granted, std::nullopt); });
}

NotificationAuthorizationStatus UserNotificationCenter::authorizationStatus() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

void UserNotificationCenter::setNotificationCategories(std::vector<NotificationCategory> categories)
{
    std::lock_guard lock(m_mutex);
    m_categories = std::move(categories);
}

std::vector<NotificationCategory> UserNotificationCenter::notificationCategories() const
{
    std::lock_guard lock(m_mutex);
    return m_categories;
}

// Passes no older form along, which later leads to the delegate instead of the local handler. The
// completion means that the request was taken, not that it was shown.
void UserNotificationCenter::addNotificationRequest(
    NotificationRequest request, std::function<void(const std::optional<std::string>& error)> completion)
{
    schedule(std::move(request), std::nullopt);
    if (completion)
        RunLoop::main().post([completion] { completion(std::nullopt); });
}

// Keeps the original beside the request because the local handler is given that form. The request
// has no identifier, so schedule numbers it, and two equal notifications can both be pending.
void UserNotificationCenter::scheduleLocalNotification(const LocalNotification& notification)
{
    NotificationRequest request;
    request.content.title = notification.alertTitle;
    request.content.body = notification.alertBody;
    request.content.sound = notification.soundName;
    request.content.userInfo = notification.userInfo;
    // Zero stands for no badge here. Passed on as a value, it would set the icon's number to 0
    // when the notification fires.
    if (notification.applicationIconBadgeNumber)
        request.content.badge = notification.applicationIconBadgeNumber;
    request.fireDate = notification.fireDate;
    schedule(std::move(request), notification);
}

// The handler's second argument is true when the notification came due while the application was
// active, and false when the user acted on a shown one.
void UserNotificationCenter::setLocalNotificationHandler(LocalNotificationHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_localHandler = std::move(handler);
}

void UserNotificationCenter::schedule(NotificationRequest request, std::optional<LocalNotification> legacy)
{
    std::lock_guard lock(m_mutex);
    if (request.identifier.empty())
        request.identifier = "zx-local-" + std::to_string(m_nextIdentifier++);
    // A request with a pending identifier replaces the earlier one. The old timer is stopped
    // first, since it would look up the same identifier and fire the replacement at the wrong
    // time.
    if (auto existing = m_pending.find(request.identifier); existing != m_pending.end()) {
        existing->second.timer->invalidate();
        m_pending.erase(existing);
    }
    // A missing date counts as 0 and so lies in the past. With the clock at 1000, a date of 1030
    // waits 30 seconds, while 990 or no date gives 0.
    double delay = std::max(0.0, request.fireDate.value_or(0) - Clock::timeNow());
    // Copied before request is moved into the map. The timer holds the name, not the entry, so
    // fire can check whether the request is still pending.
    std::string identifier = request.identifier;
    auto timer = Timer::scheduled(delay, false, [this, identifier] { fire(identifier); });
    m_pending.emplace(identifier, Scheduled { std::move(request), std::move(legacy), std::move(timer) });
}

std::vector<NotificationRequest> UserNotificationCenter::pendingNotificationRequests() const
{
    std::lock_guard lock(m_mutex);
    std::vector<NotificationRequest> requests;
    for (const auto& [identifier, scheduled] : m_pending)
        requests.push_back(scheduled.request);
    return requests;
}

std::vector<UserNotification> UserNotificationCenter::deliveredNotifications() const
{
    std::lock_guard lock(m_mutex);
    return m_delivered;
}

void UserNotificationCenter::removePendingNotificationRequests(const std::vector<std::string>& identifiers)
{
    std::lock_guard lock(m_mutex);
    for (const auto& identifier : identifiers) {
        if (auto it = m_pending.find(identifier); it != m_pending.end()) {
            it->second.timer->invalidate();
            m_pending.erase(it);
        }
    }
}

void UserNotificationCenter::removeAllPendingNotificationRequests()
{
    std::lock_guard lock(m_mutex);
    for (auto& [identifier, scheduled] : m_pending)
        scheduled.timer->invalidate();
    m_pending.clear();
}

// m_shown is emptied before anything is withdrawn, so a closed event that follows finds no entry
// and is not taken for a dismissal.
void UserNotificationCenter::removeAllDeliveredNotifications()
{
    std::map<NotificationPresenter::Id, Shown> shown;
    std::shared_ptr<NotificationPresenter> presenter;
    {
        std::lock_guard lock(m_mutex);
        m_delivered.clear();
        shown.swap(m_shown);
        // Read directly, because presenter() would create a desktop service when there is none and
        // so nothing to withdraw.
        presenter = m_presenter;
    }
    if (presenter) {
        for (const auto& [id, entry] : shown)
            presenter->withdraw(id);
    }
}

// A request removed in the meantime is not found, and nothing happens. It counts as delivered
// before present runs, so it is listed even if nothing appears on screen.
void UserNotificationCenter::fire(const std::string& identifier)
{
    UserNotification notification;
    std::optional<LocalNotification> legacy;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_pending.find(identifier);
        if (it == m_pending.end())
            return;
        notification = { std::move(it->second.request), Clock::timeNow() };
        legacy = std::move(it->second.legacy);
        m_pending.erase(it);
        m_delivered.push_back(notification);
    }
    // Set whatever the authorization or the delegate's options say. A badge of 0 is passed on;
    // only an absent one leaves the number alone.
    if (notification.request.content.badge)
        Application::shared().setApplicationIconBadgeNumber(*notification.request.content.badge);
    present(notification, legacy);
}

// An application that is not active gets the notification on the desktop with every option. In an
// active one the older form goes to the local handler without being shown, and the rest is up to
// the delegate; with no delegate nothing appears.
void UserNotificationCenter::present(
    const UserNotification& notification, const std::optional<LocalNotification>& legacy)
{
    bool active = Application::shared().applicationState() == ApplicationState::Active;
    UserNotificationCenterDelegate* delegate = this->delegate();
    // Holds copies, since the delegate may keep the function and answer after present has
    // returned.
    auto show = [this, notification, legacy](unsigned options) {
        // Refused only because no desktop service answered when asked: the
        // presenter looks for one again now, and one that answers authorises.
        auto status = authorizationStatus();
        if (!(options & NotificationOption::kAlert) || status == NotificationAuthorizationStatus::NotDetermined)
            return;
        const auto& content = notification.request.content;
        DesktopNotification shown { content.title, content.body, {}, {} };
        if (options & NotificationOption::kSound)
            shown.soundFile = pathForSound(content.sound);
        // "default", or a sound that is not there, is the desktop's own
        // sound for a message; no sound at all asks the desktop for silence.
        if (shown.soundFile.empty() && !content.sound.empty() && (options & NotificationOption::kSound))
            shown.soundName = kDesktopMessageSound;
        // With options 6, alert and sound, a named sound gives a file or the desktop's own sound.
        // With 4, alert alone, both fields stay empty and the notification is silent.
        shown.silent = shown.soundFile.empty() && shown.soundName.empty();
        for (const auto& category : notificationCategories()) {
            if (category.identifier != content.categoryIdentifier)
                continue;
            for (const auto& action : category.actions)
                shown.actions.emplace_back(action.identifier, action.title);
        }
        // No id means nothing was shown, so neither the status nor m_shown changes.
        auto id = presenter()->show(shown);
        if (!id)
            return;
        std::lock_guard lock(m_mutex);
        m_status = NotificationAuthorizationStatus::Authorized;
        m_shown[*id] = { notification, legacy };
    };
    constexpr unsigned everything
        = NotificationOption::kAlert | NotificationOption::kSound | NotificationOption::kBadge;
    if (!active) {
        show(everything);
        return;
    }
    if (legacy) {
        LocalNotificationHandler handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_localHandler;
        }
        if (handler)
            handler(*legacy, true);
        return;
    }
    if (delegate) {
        // The delegate may answer from another thread; showing is then moved to the main loop.
        delegate->userNotificationCenterWillPresentNotification(*this, notification, [show](unsigned options) {
            if (RunLoop::isMainThread())
                show(options);
            else
                RunLoop::main().post([show, options] { show(options); });
        });
    }
}

// A plain click and the older form bring the window forward. Other actions need the foreground
// bit: options 5 contain 4 and give true, options 2 give false. An unknown action gives false.
bool UserNotificationCenter::actionComesForward(const Shown& shown, const std::string& action) const
{
    if (action == "default" || shown.legacy)
        return true;
    std::lock_guard lock(m_mutex);
    for (const auto& category : m_categories) {
        if (category.identifier != shown.notification.request.content.categoryIdentifier)
            continue;
        for (const auto& each : category.actions) {
            if (each.identifier == action)
                return each.options & NotificationActionOption::kForeground;
        }
    }
    return false;
}

bool UserNotificationCenter::categoryWantsDismissal(const std::string& identifier) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_categories.begin(), m_categories.end(), [&](const NotificationCategory& category) {
        return category.identifier == identifier
            && (category.options & NotificationCategoryOption::kCustomDismissAction);
    });
}

// Taking the entry out makes an id good for one answer: a second action, or the close that follows
// a click, finds nothing.
void UserNotificationCenter::onAction(NotificationPresenter::Id id, const std::string& action)
{
    Shown shown;
    UserNotificationCenterDelegate* delegate;
    LocalNotificationHandler handler;
    Activation activation;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_shown.find(id);
        if (it == m_shown.end())
            return;
        shown = std::move(it->second);
        m_shown.erase(it);
        delegate = m_delegate;
        handler = m_localHandler;
        // When no token came, the lookup adds an empty one, which is passed on and erased with its
        // entry.
        activation.token = std::exchange(m_activationTokens[id], {});
        m_activationTokens.erase(id);
    }
    // What the user clicked opens the application, as it would on a phone.
    if (actionComesForward(shown, action))
        WindowActivation::request(activation);
    if (shown.legacy) {
        if (handler)
            handler(*shown.legacy, false);
        return;
    }
    if (!delegate)
        return;
    std::string identifier = action == "default" ? kNotificationDefaultActionIdentifier : action;
    delegate->userNotificationCenterDidReceiveNotificationResponse(*this, { shown.notification, identifier }, [] {});
}

// Clears the records for whatever reason the notification closed. The delegate hears only of a
// dismissal by the user, and only if the category asked for it.
void UserNotificationCenter::onClosed(NotificationPresenter::Id id, NotificationPresenter::CloseReason reason)
{
    Shown shown;
    UserNotificationCenterDelegate* delegate;
    {
        std::lock_guard lock(m_mutex);
        m_activationTokens.erase(id);
        auto it = m_shown.find(id);
        if (it == m_shown.end())
            return;
        shown = std::move(it->second);
        m_shown.erase(it);
        delegate = m_delegate;
    }
    if (reason != NotificationPresenter::CloseReason::DismissedByUser || shown.legacy || !delegate)
        return;
    if (!categoryWantsDismissal(shown.notification.request.content.categoryIdentifier))
        return;
    delegate->userNotificationCenterDidReceiveNotificationResponse(
        *this, { shown.notification, kNotificationDismissActionIdentifier }, [] {});
}

// Answers with an error through the main loop, so the handler is not called before this returns.
void UserNotificationCenter::registerForRemoteNotifications(RemoteRegistrationHandler handler)
{
    if (!handler)
        return;
    RunLoop::main().post(
        [handler] { handler(std::nullopt, std::string("Remote notifications are not available on this computer")); });
}

void UserNotificationCenter::setSoundDirectories(std::vector<std::string> directories)
{
    std::lock_guard lock(m_mutex);
    m_soundDirectories = std::move(directories);
}

// Returns an empty string when no file is found. File system errors count as not found, because
// the error_code forms do not throw them.
std::string UserNotificationCenter::pathForSound(const std::string& name) const
{
    if (name.empty())
        return {};
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::path(name).is_absolute())
        return fs::is_regular_file(name, error) ? name : std::string();
    // A sound name is one file name: nothing from outside may walk the folders.
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return {};
    std::lock_guard lock(m_mutex);
    for (const auto& directory : m_soundDirectories) {
        // The exact name goes before the one with .wav, and a folder is finished before the next:
        // for rain, first/rain, first/rain.wav, then second/rain.
        for (const auto& candidate : { name, name + ".wav" }) {
            fs::path path = fs::path(directory) / candidate;
            if (fs::is_regular_file(path, error))
                return path.string();
        }
    }
    return {};
}

} // namespace zx
