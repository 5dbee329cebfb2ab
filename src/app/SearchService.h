#pragma once

#include "app/ApplicationBusService.h"

#include "platform/services/BusApplication.h"

#include <functional>
#include <memory>
#include <string>

// The program as the session bus starts it for the desktop's search alone
// (the service file's --gapplication-service): it owns the application's
// bus name and answers the search provider from the saved locations and
// their stored forecasts, with no window and none of the application's
// subsystems. The first request that wants the window (Activate, Open, an
// action, a chosen result, "more results") launches the application in this
// same process before it goes where it would in a normal start; from then on
// the process is the running instance. Where no window can be opened (the
// bus started the service with a display that is gone) such a request is
// refused, with the reason in the log, and the service goes on answering the
// search. Without such a request it ends once the bus has been quiet for the
// idle time.
class SearchService {
public:
    static constexpr double kDefaultIdleSeconds = 60;
    // Shortens (or lengthens) the idle time, in seconds.
    static constexpr const char* kIdleVariable = "ZEPHYRIX_SEARCH_IDLE_SECONDS";
    static double idleSecondsFromEnvironment();

    // `launch` opens the display and makes the application on the main
    // thread, once, for the first request that wants the window; it answers
    // false, with the reason in `why`, when no window can be opened, and is
    // asked again by the next such request.
    using Launch = std::function<bool(std::string* why)>;
    SearchService(ApplicationBusService::Routes routes, Launch launch);

    // Publishes the saved locations for the search, then takes the name: the
    // search's first call, which the bus holds until the name is taken, is
    // answered in full.
    zx::BusApplication::Registration registerOn(zx::BusApplication& bus);
    // Pumps the main loop until a request wants the window (true) or no call
    // came for idleSeconds (false).
    bool waitForWindow(double idleSeconds);

    // What the bus calls, each counting as use.
    zx::BusApplication::Handlers handlers() const;
    zx::BusApplication::SearchProvider searchProvider() const;

private:
    struct State;

    std::shared_ptr<State> m_state;
    ApplicationBusService m_service;
};
