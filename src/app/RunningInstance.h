#pragma once

#include <optional>
#include <string>

namespace zx {
class BusApplication;
}

// What a start asks of the application beyond opening its window, as the
// command line gave it.
struct StartRequests {
    std::optional<std::string> url;
    // A quick action's type ("com.tessaly.ZephyrixClock.map") and a user
    // activity's type ("TideIntent"), as the desktop's launcher starts them.
    std::optional<std::string> action;
    std::optional<std::string> activity;
    // A push payload (a property list file's text), delivered as the push
    // service would deliver it: the desktop has no push service.
    std::optional<std::string> push;
    // A settings screen by class name, shown over the main screen; handed
    // over as its URL (ZephyrixClockAppDelegate::settingsURL).
    std::optional<std::string> settings;
};

// One running instance per user, found on the session bus: a start that
// finds the application's name owned hands its requests to the owner, in
// order, with the launcher's activation token so that the running window
// may come forward, and exits; one that does not takes the name. Where no
// session bus is reachable a start runs as a lone instance and says so once:
// it can neither hand over nor be handed to.
class RunningInstance {
public:
    // The exit status when another instance took this start over (or refused
    // it); nothing when this start runs now: as the running instance, or
    // alone without a session bus.
    static std::optional<int> become(zx::BusApplication& bus, const StartRequests& requests);
};
