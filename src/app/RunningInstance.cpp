#include "app/RunningInstance.h"

#include "app/ApplicationBusService.h"
#include "app/SingleInstance.h"
#include "app/ZephyrixClockAppDelegate.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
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

} // namespace

bool RunningInstance::listenForURLs(SingleInstance& instance)
{
    return instance.listen([](const std::string& received) {
        zx::RunLoop::main().post([received] { zx::Application::shared().dispatchOpenURL(received); });
    });
}

std::optional<int> RunningInstance::become(
    zx::BusApplication& bus, SingleInstance& instance, const StartRequests& arguments)
{
    using Bus = zx::BusApplication;
    bool busUsable = Bus::isSessionBusAvailable();
    for (int attempt = 0; busUsable && attempt < 2; ++attempt) {
        std::string refused;
        switch (handOverOnTheBus(arguments, refused)) {
        case Bus::Call::Taken:
            return 0;
        case Bus::Call::Refused:
            std::fprintf(stderr, "zephyrixclock: the running instance refused %s\n", refused.c_str());
            return 1;
        case Bus::Call::NoBus:
            busUsable = false;
            continue;
        case Bus::Call::NoInstance:
            break;
        }
        ApplicationBusService service(ApplicationBusService::routesToApplicationDelegate());
        switch (bus.registerOnBus(service.handlers(), service.searchProvider())) {
        case Bus::Registration::Owner:
            // A later start without the bus (another login's environment)
            // still finds this instance by its socket.
            listenForURLs(instance);
            return std::nullopt;
        case Bus::Registration::NoBus:
            busUsable = false;
            break;
        case Bus::Registration::Elsewhere:
            // Another start won the race to the name: hand over to it instead.
            break;
        }
    }
    if (busUsable) {
        std::fprintf(stderr, "zephyrixclock: could not reach or become the running instance\n");
        return 1;
    }
    return becomeOverTheSocket(instance, arguments);
}

// Where there is no session bus: the socket carries URLs only.
std::optional<int> RunningInstance::becomeOverTheSocket(SingleInstance& instance, const StartRequests& arguments)
{
    std::string handed
        = arguments.url.value_or(arguments.settings ? ZephyrixClockAppDelegate::settingsURL(*arguments.settings)
                                                    : std::string(ZephyrixClockAppDelegate::kURLScheme) + "://");
    auto runAlone = [&instance] {
        std::fprintf(stderr, "zephyrixclock: %s; running without handing over to a running instance\n",
            instance.unusableReason().c_str());
        return std::nullopt;
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (instance.handOff(handed)) {
        case SingleInstance::HandOff::Taken:
            if (!arguments.handsOverMoreThanAURL())
                return 0;
            std::fprintf(stderr,
                "zephyrixclock: without a session bus the running instance takes one URL only, not "
                "--action, --activity, --push or --settings with a URL\n");
            return 1;
        case SingleInstance::HandOff::Refused:
            std::fprintf(stderr, "zephyrixclock: the running instance refused %s\n", handed.c_str());
            return 1;
        case SingleInstance::HandOff::Unusable:
            return runAlone();
        case SingleInstance::HandOff::NoInstance:
            break;
        }
        if (listenForURLs(instance))
            return std::nullopt;
        if (!instance.unusableReason().empty())
            return runAlone();
        // Another start won the race to listen: hand the URL to it instead.
    }
    std::fprintf(stderr, "zephyrixclock: could not reach or become the running instance\n");
    return 1;
}
