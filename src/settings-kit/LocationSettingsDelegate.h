#pragma once

// What a saved location's notification panel tells the location list.
class LocationSettingsDelegate {
public:
    virtual ~LocationSettingsDelegate() = default;
    // A change was sent to the service: the list shows the new badge and alert marks.
    virtual void iconBadgeChanged() = 0;
    // The info button without the push-alerts row: open the home-screen badge screen.
    virtual void infoClick() = 0;
    // The info button with the push-alerts row: open the push part of the options list.
    virtual void infoClickMultiple() = 0;
};
