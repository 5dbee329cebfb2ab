#pragma once

#include "platform/foundation/WeakPtr.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Makes the weather service learn changed push settings: they travel only as
// headers of forecast requests, so after a change one forced forecast request
// for the location concerned is sent from a thread of its own, 3 s later (so
// that a quick series of changes reaches the store first). The location code
// and whatever the caller needs to restore are fixed when the update starts:
// an update never reports to a control that a later change chose.
class PushSettingsUpdate {
public:
    using Downloading = std::function<void()>;
    // The error text of a failed request, none on success.
    using Completed = std::function<void(const std::optional<std::string>& error)>;

    static constexpr double kDelaySeconds = 3.0;

    // What the request asks for: only the map part with the forced-push mark
    // (the badge and alert screens), or what the user's settings enable (the
    // advanced badge settings and a location's own panel).
    enum class Request { PushOnly, Defaults };

    PushSettingsUpdate() = delete;

    // Starts one update for `code` (none: the service is asked for nothing
    // and answers at once). Both callbacks run on the main thread without
    // the worker waiting for them; `alive` is asked there first, and a
    // callback whose owner has gone is dropped.
    static void start(std::optional<std::string> code, std::function<bool()> alive, Downloading downloading,
        Completed completed, Request request = Request::PushOnly);
    // The same for a screen, asked through its weak handle on the main thread.
    template<typename Screen>
    static void start(std::optional<std::string> code, const zx::WeakPtr<Screen>& screen, Downloading downloading,
        Completed completed, Request request = Request::PushOnly)
    {
        start(std::move(code), std::function<bool()>([screen] { return screen.get() != nullptr; }),
            std::move(downloading), std::move(completed), request);
    }
    // How many updates have not ended yet (their end is on the main loop by then).
    static int runningCount();
    // What the program hands the updates (zx::AppContext): the delay before
    // the request; tests shorten it.
    struct Hooks {
        double delaySeconds { kDelaySeconds };
    };
    // The current context's delay.
    static double delaySeconds();
};
