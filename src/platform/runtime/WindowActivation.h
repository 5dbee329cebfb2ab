#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zx {

// What the desktop handed with a request to bring the program forward: the
// launcher's startup id (X11) or activation token (Wayland), and the time of
// the user's action when the caller gave one. A window manager that prevents
// focus stealing lets a window forward only with a time at least as recent as
// the user's last input elsewhere, which is why they are carried this far.
struct Activation {
    std::string token;
    std::uint32_t timestamp { 0 };

    // The token this process was started with (DESKTOP_STARTUP_ID or
    // XDG_ACTIVATION_TOKEN), for a start that hands its request to the
    // running instance.
    static Activation fromEnvironment();
    // The X server time a startup id carries after "_TIME", else 0.
    static std::uint32_t startupIdTime(const std::string& startupId);
};

// The way a request to come forward reaches whatever shows the program's
// window, without the requester knowing it: the host registers itself, the
// application's entry points ask. Main thread only. A request made before any
// window registered is kept and handed to the first one (the start that made
// the window also asked to see it).
class WindowActivation {
public:
    using Handler = std::function<void(const Activation&)>;

    static void setHandler(Handler handler);
    static void request(const Activation& activation);
    // The request kept for a window not yet registered.
    static std::optional<Activation> pending();
};

}
