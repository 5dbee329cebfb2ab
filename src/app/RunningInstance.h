#pragma once

#include <optional>
#include <string>

class SingleInstance;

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

    // Whether the socket, which carries one URL, would drop part of the start.
    bool handsOverMoreThanAURL() const { return action || activity || push || (settings && url); }
};

// One running instance per user. The session bus comes first: a start that
// finds the application's name owned hands its requests to the owner, in
// order, with the launcher's activation token so that the running window
// may come forward; one that does not takes the name (and listens on the
// socket too, for a later start without the bus). Where there is no session bus the private
// socket carries the start's URL alone.
class RunningInstance {
public:
    // The exit status when another instance took this start over (or refused
    // it); nothing when this start runs now: as the running instance, or on
    // its own when the hand-over cannot be used safely.
    static std::optional<int> become(zx::BusApplication& bus, SingleInstance& instance, const StartRequests& requests);
    // Starts that have no session bus hand their URLs over the socket to this
    // instance from now on; false when it cannot listen.
    static bool listenForURLs(SingleInstance& instance);

private:
    static std::optional<int> becomeOverTheSocket(SingleInstance& instance, const StartRequests& requests);
};
