/*
 * Passes a request to come forward to the registered handler, or keeps it until one is set. Both
 * sides meet in one State shared by the process, which holds a single kept request. The time that
 * goes with a request is read out of the token's own text.
 */
#include "platform/runtime/WindowActivation.h"

#include <cstdlib>
#include <cstring>

namespace zx {

namespace {

    struct State {
        WindowActivation::Handler handler;
        std::optional<Activation> pending;
    };

    State& state()
    {
        static State shared;
        return shared;
    }

    std::string environmentText(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? value : "";
    }

} // namespace

Activation Activation::fromEnvironment()
{
    Activation activation;
    activation.token = environmentText("XDG_ACTIVATION_TOKEN");
    if (activation.token.empty())
        activation.token = environmentText("DESKTOP_STARTUP_ID");
    activation.timestamp = startupIdTime(activation.token);
    return activation;
}

std::uint32_t Activation::startupIdTime(const std::string& startupId)
{
    auto at = startupId.rfind("_TIME");
    if (at == std::string::npos)
        return 0;
    const char* digits = startupId.c_str() + at + std::strlen("_TIME");
    char* end = nullptr;
    // On overflow strtoull gives its largest value, which the range check below also turns into 0.
    unsigned long long time = std::strtoull(digits, &end, 10);
    // A time that does not fit the server's 32 bits is no time at all.
    if (end == digits || time > 0xffffffffull)
        return 0;
    return std::uint32_t(time);
}

void WindowActivation::setHandler(Handler handler)
{
    state().handler = std::move(handler);
    if (!state().handler || !state().pending)
        return;
    // Copied out and cleared before the call, so a handler that itself calls setHandler does not
    // get the same request twice.
    auto pending = *state().pending;
    state().pending.reset();
    state().handler(pending);
}

void WindowActivation::request(const Activation& activation)
{
    if (!state().handler) {
        // A second early request replaces the first.
        state().pending = activation;
        return;
    }
    state().handler(activation);
}

std::optional<Activation> WindowActivation::pending()
{
    return state().pending;
}

}
