#pragma once

#include "platform/runtime/WindowActivation.h"

#include <string>

struct SDL_Window;

namespace zx {

class SdlLibrary;

// Brings an X11 window forward the way the desktop's window managers expect
// of an application: the window carries the launcher's startup id
// (_NET_STARTUP_ID), which ends the launch feedback and dates the request,
// and the window manager is asked to activate it (_NET_ACTIVE_WINDOW, from an
// application, with the user's time), which restores a minimised window,
// raises it and gives it the focus where the window manager allows. Xlib is
// the one SDL already loaded; nothing here loads it when SDL runs on another
// video driver. Xlib's headers stay in this file's own translation unit: its
// macros (None, Status, Bool) would clash with the others'.
class X11Activation {
public:
    // False when the window is not an X11 one (the caller falls back on SDL's own raise).
    static bool activate(const SdlLibrary& sdl, SDL_Window* window, const Activation& activation);
    // Only the startup id, for a window about to be shown for the first time.
    static bool markStartup(const SdlLibrary& sdl, SDL_Window* window, const std::string& startupId);
    // The startup-notification message that ends the launcher's feedback for
    // `startupId` ("remove: ID=..."), its value quoted where it must be.
    static std::string removeMessage(const std::string& startupId);
};

}
