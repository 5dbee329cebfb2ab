#pragma once

#include "platform/services/NotificationPresenter.h"
#include "platform/services/UserNotification.h"
#include "platform/services/UserNotificationCenterDelegate.h"

#include "platform/base/NoDestructor.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zx {

class Timer;

// The program's notifications: permission, categories, local notifications
// due at a date and shown on the desktop (through the desktop's notification
// service when there is one), and the user's responses. Everything the
// delegate and the handlers hear runs on the main loop.
//
// While the program is active a due notification goes to the delegate, which
// decides whether it is shown; a due notification of the older form goes to
// the local-notification handler instead of the desktop. In the background
// both are shown, and a click reaches the delegate (or the handler).
class UserNotificationCenter {
public:
    using LocalNotificationHandler = std::function<void(const LocalNotification&, bool applicationWasActive)>;
    using RemoteRegistrationHandler
        = std::function<void(const std::optional<std::string>& token, const std::optional<std::string>& error)>;

    // The desktop's sound for a notification that asks for the default
    // sound ("default"), or for one whose file is not there.
    static constexpr const char* kDesktopMessageSound = "message-new-instant";

    static UserNotificationCenter& current();

    UserNotificationCenterDelegate* delegate() const;
    void setDelegate(UserNotificationCenterDelegate* delegate);

    // Granted when the desktop can show notifications; the answer comes on the main loop.
    void requestAuthorization(
        unsigned options, std::function<void(bool granted, const std::optional<std::string>& error)> completion);
    NotificationAuthorizationStatus authorizationStatus() const;

    void setNotificationCategories(std::vector<NotificationCategory> categories);
    std::vector<NotificationCategory> notificationCategories() const;

    void addNotificationRequest(
        NotificationRequest request, std::function<void(const std::optional<std::string>& error)> completion = {});
    std::vector<NotificationRequest> pendingNotificationRequests() const;
    std::vector<UserNotification> deliveredNotifications() const;
    void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();
    void removeAllDeliveredNotifications();

    // The older form, and where it goes while the program is active or when clicked.
    void scheduleLocalNotification(const LocalNotification& notification);
    void setLocalNotificationHandler(LocalNotificationHandler handler);

    // There is no push service here: the handler always hears that no token
    // is available.
    void registerForRemoteNotifications(RemoteRegistrationHandler handler);
    bool isRegisteredForRemoteNotifications() const { return false; }

    // Folders searched for notification sounds (WAV files).
    void setSoundDirectories(std::vector<std::string> directories);
    std::string pathForSound(const std::string& name) const;

    std::shared_ptr<NotificationPresenter> presenter() const;
    // Replaces the desktop presenter (tests: a RecordingNotificationPresenter).
    void setPresenter(std::shared_ptr<NotificationPresenter> presenter);
    void resetForTesting(std::shared_ptr<NotificationPresenter> presenter);

private:
    struct Scheduled {
        NotificationRequest request;
        std::optional<LocalNotification> legacy;
        std::shared_ptr<Timer> timer;
    };
    struct Shown {
        UserNotification notification;
        std::optional<LocalNotification> legacy;
    };
    friend class NoDestructor<UserNotificationCenter>;
    UserNotificationCenter() = default;
    void schedule(NotificationRequest request, std::optional<LocalNotification> legacy);
    void fire(const std::string& identifier);
    void present(const UserNotification& notification, const std::optional<LocalNotification>& legacy);
    void onAction(NotificationPresenter::Id id, const std::string& action);
    void onClosed(NotificationPresenter::Id id, NotificationPresenter::CloseReason reason);
    bool categoryWantsDismissal(const std::string& identifier) const;
    bool actionComesForward(const Shown& shown, const std::string& action) const;
    std::shared_ptr<NotificationPresenter> presenterLocked() const;
    void attachPresenterLocked();

    mutable std::recursive_mutex m_mutex;
    UserNotificationCenterDelegate* m_delegate { nullptr };
    NotificationAuthorizationStatus m_status { NotificationAuthorizationStatus::NotDetermined };
    std::vector<NotificationCategory> m_categories;
    std::map<std::string, Scheduled> m_pending;
    std::vector<UserNotification> m_delivered;
    std::map<NotificationPresenter::Id, Shown> m_shown;
    std::map<NotificationPresenter::Id, std::string> m_activationTokens;
    LocalNotificationHandler m_localHandler;
    std::vector<std::string> m_soundDirectories;
    mutable std::shared_ptr<NotificationPresenter> m_presenter;
    std::uint64_t m_nextIdentifier { 1 };
};

} // namespace zx
