#include "app/RunningInstance.h"

#include "app/ApplicationBusService.h"
#include "app/ZephyrixClockAppDelegate.h"

#include "platform/base/Log.h"
#include "platform/runtime/WindowActivation.h"
#include "platform/services/BusApplication.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Everything this start asks of the running instance on the bus, in order;
// `refused` names what was not taken.
zx::BusApplication::Call handOverOnTheBus(const StartRequests& arguments, std::string& refused)
{
    using Bus = zx::BusApplication;
    const std::string id = ApplicationBusService::kApplicationId;
    const zx::Activation activation = zx::Activation::fromEnvironment();
    struct Request {
        std::string what;
        std::function<Bus::Call(std::string*)> call;
    };
    std::vector<Request> requests;
    if (arguments.url) {
        requests.push_back(
            { *arguments.url, [&](std::string* e) { return Bus::open(id, { *arguments.url }, activation, e); } });
    }
    if (arguments.settings) {
        std::string url = ZephyrixClockAppDelegate::settingsURL(*arguments.settings);
        requests.push_back({ "--settings " + *arguments.settings,
            [&, url](std::string* e) { return Bus::open(id, { url }, activation, e); } });
    }
    if (arguments.action) {
        requests.push_back({ "--action " + *arguments.action, [&](std::string* e) {
                                return Bus::activateAction(
                                    id, ApplicationBusService::kQuickActionAction, arguments.action, activation, e);
                            } });
    }
    if (arguments.activity) {
        requests.push_back({ "--activity " + *arguments.activity, [&](std::string* e) {
                                return Bus::activateAction(
                                    id, ApplicationBusService::kActivityAction, arguments.activity, activation, e);
                            } });
    }
    // A push leaves the window where it is: it only asks to be shown as a notification.
    if (arguments.push) {
        requests.push_back({ "--push", [&](std::string* e) {
                                return Bus::activateAction(
                                    id, ApplicationBusService::kPushAction, arguments.push, activation, e);
                            } });
    }
    if (requests.empty())
        requests.push_back({ "activation", [&](std::string* e) { return Bus::activate(id, activation, e); } });
    for (const auto& request : requests) {
        std::string error;
        auto answer = request.call(&error);
        if (answer != Bus::Call::Taken) {
            refused = request.what;
            return answer;
        }
    }
    return Bus::Call::Taken;
}

// Without a session bus there is no one to hand over to, and no way for a
// later start to find this one: the window still opens.
std::optional<int> runAlone()
{
    zx::logWarning("no session bus: running as a lone instance; later starts will not hand over to this one");
    return std::nullopt;
}

} // namespace

std::optional<int> RunningInstance::become(zx::BusApplication& bus, const StartRequests& arguments)
{
    using Bus = zx::BusApplication;
    for (int attempt = 0; Bus::isSessionBusAvailable() && attempt < 2; ++attempt) {
        std::string refused;
        switch (handOverOnTheBus(arguments, refused)) {
        case Bus::Call::Taken:
            return 0;
        case Bus::Call::Refused:
            std::fprintf(stderr, "zephyrixclock: the running instance refused %s\n", refused.c_str());
            return 1;
        case Bus::Call::NoBus:
            return runAlone();
        case Bus::Call::NoInstance:
            break;
        }
        ApplicationBusService service(ApplicationBusService::routesToApplicationDelegate());
        switch (bus.registerOnBus(service.handlers(), service.searchProvider())) {
        case Bus::Registration::Owner:
            return std::nullopt;
        case Bus::Registration::NoBus:
            return runAlone();
        case Bus::Registration::Elsewhere:
            // Another start won the race to the name: hand over to it instead.
            break;
        }
    }
    if (!Bus::isSessionBusAvailable())
        return runAlone();
    std::fprintf(stderr, "zephyrixclock: could not reach or become the running instance\n");
    return 1;
}
