#include "platform/hosts/X11Activation.h"

#include "platform/hosts/Xlib.h"
#include "platform/sdl/SdlLibrary.h"

#include <SDL_syswm.h>

namespace zx {

namespace {

    struct X11Window {
        const Xlib* x { nullptr };
        Display* display { nullptr };
        ::Window window { 0 };
    };

    X11Window x11Window(const SdlLibrary& sdl, SDL_Window* window)
    {
        SDL_SysWMinfo info {};
        SDL_VERSION(&info.version);
        if (!window || !sdl.SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11
            || !info.info.x11.display)
            return {};
        return { Xlib::get(), info.info.x11.display, info.info.x11.window };
    }

    void setStartupId(const Xlib& x, Display* display, ::Window window, const std::string& startupId)
    {
        Atom property = x.XInternAtom(display, "_NET_STARTUP_ID", False);
        Atom utf8 = x.XInternAtom(display, "UTF8_STRING", False);
        x.XChangeProperty(display, window, property, utf8, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(startupId.data()), int(startupId.size()));
    }

    // A start that handed its request over never maps a window of its own, so
    // the launcher's feedback ends only when told: the message goes to the
    // root window in pieces of 20 bytes, the first typed BEGIN, with its
    // closing nul.
    void broadcastStartupMessage(const Xlib& x, Display* display, ::Window sender, const std::string& message)
    {
        Atom begin = x.XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
        Atom more = x.XInternAtom(display, "_NET_STARTUP_INFO", False);
        ::Window root = x.XDefaultRootWindow(display);
        std::string text = message;
        text.push_back('\0');
        for (size_t at = 0; at < text.size(); at += 20) {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = sender;
            event.xclient.message_type = at == 0 ? begin : more;
            event.xclient.format = 8;
            text.copy(event.xclient.data.b, 20, at);
            x.XSendEvent(display, root, False, PropertyChangeMask, &event);
        }
    }

} // namespace

std::string X11Activation::removeMessage(const std::string& startupId)
{
    std::string value;
    for (char c : startupId) {
        if (c == ' ' || c == '"' || c == '\\')
            value.push_back('\\');
        value.push_back(c);
    }
    return "remove: ID=" + value;
}

bool X11Activation::markStartup(const SdlLibrary& sdl, SDL_Window* window, const std::string& startupId)
{
    auto [x, display, xwindow] = x11Window(sdl, window);
    if (!x)
        return false;
    if (!startupId.empty())
        setStartupId(*x, display, xwindow, startupId);
    x->XFlush(display);
    return true;
}

bool X11Activation::activate(const SdlLibrary& sdl, SDL_Window* window, const Activation& activation)
{
    auto [x, display, xwindow] = x11Window(sdl, window);
    if (!x)
        return false;
    if (!activation.token.empty()) {
        setStartupId(*x, display, xwindow, activation.token);
        broadcastStartupMessage(*x, display, xwindow, removeMessage(activation.token));
    }
    std::uint32_t time = activation.timestamp ? activation.timestamp : Activation::startupIdTime(activation.token);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = x->XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    // 1: the request comes from an application, which the window manager
    // weighs by the time against the user's latest input.
    event.xclient.data.l[0] = 1;
    event.xclient.data.l[1] = long(time ? time : CurrentTime);
    event.xclient.data.l[2] = 0;
    ::Window root = x->XDefaultRootWindow(display);
    x->XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    // Without a window manager the message goes unheard: the window is raised all the same.
    x->XRaiseWindow(display, xwindow);
    x->XFlush(display);
    return true;
}

}
