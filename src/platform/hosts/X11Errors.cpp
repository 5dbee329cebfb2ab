/*
 * Puts a handler in front of the process's Xlib error handler that swallows one kind of error and
 * forwards the rest.
 */
#include "platform/hosts/X11Errors.h"

#include "platform/hosts/Xlib.h"

#include <X11/Xproto.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace zx {

namespace {

    std::atomic<XErrorHandler> handedOn { nullptr };

    int forgiving(Display* display, XErrorEvent* error)
    {
        // Both codes must match: BadWindow from XMapWindow, for example, is still handed on.
        if (error->error_code == BadWindow && error->request_code == X_SendEvent)
            return 0;
        XErrorHandler next = handedOn.load();
        return next ? next(display, error) : 0;
    }

    // Where SDL will pick the X11 driver: an X display is named and no other
    // driver is asked for.
    bool showsOnX()
    {
        // An empty variable counts as unset.
        const char* display = std::getenv("DISPLAY");
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        return display && *display && (!driver || !*driver || std::string_view(driver) == "x11");
    }

} // namespace

bool X11Errors::forgiveMessagesToClosedWindows()
{
    // The static runs this once, and its answer, false included, stays even if the environment
    // changes later.
    static const bool set = [] {
        if (!showsOnX())
            return false;
        const Xlib* xlib = Xlib::get();
        if (!xlib)
            return false;
        handedOn = xlib->XSetErrorHandler(forgiving);
        return true;
    }();
    return set;
}

}
