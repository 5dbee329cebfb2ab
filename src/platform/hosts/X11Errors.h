#pragma once

namespace zx {

// Xlib ends the program on any error the X server reports, and reports them
// late: an error comes back with whatever reads the connection next. One
// such error is harmless and cannot be ruled out: SDL wakes a thread waiting
// for events by a message to the window, sent from another thread on a
// connection of its own, and when the window closes just then, the server
// may see the message after the window is gone (BadWindow on SendEvent). The
// message only had nowhere to go. This keeps that one from ending the
// program and hands every other error on as before.
//
// Xlib holds one error handler for the whole process, and SDL puts back the
// one it found when it closes the display, which is also when such a late
// error is read; so this is set before SDL first opens the display and stays.
// Xlib is loaded for it only where the program will show on an X display.
class X11Errors {
public:
    // Once per process, before the video subsystem opens; later calls do
    // nothing. False where there is no X display to use or no Xlib.
    static bool forgiveMessagesToClosedWindows();
};

}
