#pragma once

#include "platform/services/NotificationPresenter.h"

#include <memory>
#include <mutex>
#include <thread>

namespace zx {

// Notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session D-Bus). Signals are received
// on a thread of its own with its own GLib main context. Without a session
// bus or a service on it, isAvailable() answers false and nothing is shown;
// the service is looked for again at each question and each notification
// (a desktop may start its notification server after the application), and
// a notification no server takes is logged. Each notification names the
// application, its desktop entry (so the desktop files it under the
// application's settings) and its icon.
class DesktopNotificationService final : public NotificationPresenter {
public:
    // The desktop entry's id (without ".desktop") is also the themed icon's name.
    explicit DesktopNotificationService(
        std::string applicationName = "ZephyrixClock", std::string desktopEntry = "com.tessaly.ZephyrixClock");
    ~DesktopNotificationService() override;

    bool isAvailable() const override;
    std::optional<Id> show(const DesktopNotification& notification) override;
    void withdraw(Id id) override;
    void setEvents(Events events) override;

private:
    struct Connection;
    bool connect() const;

    std::string m_applicationName;
    std::string m_desktopEntry;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<Connection> m_connection;
    Events m_events;
};

} // namespace zx
