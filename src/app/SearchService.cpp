/*
 * Wraps the handlers and search provider of an ApplicationBusService so that each call from the
 * bus restarts an idle clock, and a call that needs the window launches the application first. The
 * closures and waitForWindow() share one State: the closures move lastCall and set windowWanted,
 * and the wait loop reads both. Search queries go straight to the inner service, while window
 * requests reach it only after a launch has succeeded.
 */
#include "app/SearchService.h"

#include "settings/cfgService.h"

#include "platform/base/Log.h"
#include "platform/runtime/RunLoop.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

// Held by shared_ptr and captured by value in every closure, so it lives as long as the bus keeps
// a handler, even past the SearchService itself.
struct SearchService::State {
    using Time = std::chrono::steady_clock::time_point;

    SearchService::Launch launch;
    Time lastCall { std::chrono::steady_clock::now() };
    // Turns true only once a launch has succeeded and is never reset, so it both prevents a second
    // launch and ends waitForWindow().
    bool windowWanted { false };

    void used() { lastCall = std::chrono::steady_clock::now(); }

    // Whether the window is there for the request: the application is
    // launched before the request goes on, as the application's entry
    // points serve it.
    bool wantWindow()
    {
        used();
        if (windowWanted)
            return true;
        std::string why;
        // An empty launch counts as success. A refusal returns before windowWanted is set, so the
        // next request calls launch again.
        if (launch && !launch(&why)) {
            zx::logWarning("a request for the window was refused: %@", why);
            return false;
        }
        windowWanted = true;
        return true;
    }
};

double SearchService::idleSecondsFromEnvironment()
{
    const char* text = std::getenv(kIdleVariable);
    if (!text || !*text)
        return kDefaultIdleSeconds;
    char* end = nullptr;
    double seconds = std::strtod(text, &end);
    // Text left after the number, as in "5s", makes *end non-zero. strtod also accepts "inf" and
    // "nan", hence the finite check. Zero passes and means no waiting at all.
    if (*end || !std::isfinite(seconds) || seconds < 0) {
        zx::logWarning("the search provider's %@=%@ is no number of seconds; %d used", kIdleVariable, text,
            int(kDefaultIdleSeconds));
        return kDefaultIdleSeconds;
    }
    return seconds;
}

SearchService::SearchService(ApplicationBusService::Routes routes, Launch launch)
    : m_state(std::make_shared<State>())
    , m_service(std::move(routes))
{
    m_state->launch = std::move(launch);
}

zx::BusApplication::Registration SearchService::registerOn(zx::BusApplication& bus)
{
    auto store = cfgService::sharedCfgService();
    store->loadPrefs();
    // At once rather than in the background as a launch does: the name must
    // not be taken before the places can be found.
    cfgService::setupSpotlightEx(true);
    return bus.registerOnBus(handlers(), searchProvider());
}

bool SearchService::waitForWindow(double idleSeconds)
{
    auto& loop = zx::RunLoop::main();
    auto idle = std::chrono::duration<double>(idleSeconds);
    while (!m_state->windowWanted) {
        // Worked out afresh on each pass, because calls served inside runUntil() move lastCall.
        // With 60 idle seconds and a call at second 50, the wait that runs out at 60 finds 50
        // seconds left and goes on to 110.
        std::chrono::duration<double> left = m_state->lastCall + idle - std::chrono::steady_clock::now();
        if (left.count() <= 0)
            return false;
        loop.runUntil([state = m_state] { return state->windowWanted; }, left.count());
    }
    return true;
}

zx::BusApplication::Handlers SearchService::handlers() const
{
    auto inner = m_service.handlers();
    zx::BusApplication::Handlers handlers;
    handlers.activate = [state = m_state, inner](const zx::Activation& activation) {
        // The && keeps a refused launch from reaching the inner handler; the caller gets false.
        return state->wantWindow() && inner.activate(activation);
    };
    handlers.open = [state = m_state, inner, service = m_service](
                        const std::vector<std::string>& uris, const zx::Activation& activation) {
        // A refused call leaves the service as it was: nothing asked for the window.
        if (!service.takes(uris)) {
            // wantWindow() is not reached on this path, so the use has to be recorded here.
            state->used();
            return false;
        }
        return state->wantWindow() && inner.open(uris, activation);
    };
    handlers.activateAction = [state = m_state, inner](const std::string& name,
                                  const std::optional<std::string>& parameter, const zx::Activation& activation) {
        return state->wantWindow() && inner.activateAction(name, parameter, activation);
    };
    return handlers;
}

zx::BusApplication::SearchProvider SearchService::searchProvider() const
{
    auto inner = m_service.searchProvider();
    zx::BusApplication::SearchProvider provider;
    provider.results = [state = m_state, inner](const std::vector<std::string>& terms) {
        state->used();
        return inner.results(terms);
    };
    provider.resultMetas = [state = m_state, inner](const std::vector<std::string>& identifiers) {
        state->used();
        return inner.resultMetas(identifiers);
    };
    provider.activateResult = [state = m_state, inner, service = m_service](const std::string& identifier,
                                  const std::vector<std::string>& terms, const zx::Activation& activation) {
        // As with Open: a refused call asks for no window.
        if (!service.knowsResult(identifier)) {
            state->used();
            return false;
        }
        return state->wantWindow() && inner.activateResult(identifier, terms, activation);
    };
    provider.launchSearch
        = [state = m_state, inner](const std::vector<std::string>& terms, const zx::Activation& activation) {
              return state->wantWindow() && inner.launchSearch(terms, activation);
          };
    return provider;
}
