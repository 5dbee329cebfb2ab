#pragma once

// Xlib's headers: include this only from a source of its own that the unity
// build leaves out, as their macros (None, Status, Bool) clash with others.
#include <X11/Xlib.h>

namespace zx {

// Every Xlib function the hosts call: the library SDL shows its X11 windows
// through, looked up while the program runs, so that nothing loads it for a
// program that shows on another display system. A function is a member of
// the same name: xlib->XFlush(display).
#define ZX_XLIB_FUNCTIONS(X)                                                                                           \
    X(XOpenDisplay)                                                                                                    \
    X(XCloseDisplay)                                                                                                   \
    X(XResourceManagerString)                                                                                          \
    X(XInternAtom)                                                                                                     \
    X(XChangeProperty)                                                                                                 \
    X(XSendEvent)                                                                                                      \
    X(XRaiseWindow)                                                                                                    \
    X(XDefaultRootWindow)                                                                                              \
    X(XFlush)                                                                                                          \
    X(XSetErrorHandler)

struct Xlib {
#define ZX_XLIB_MEMBER(name) decltype(&::name) name { nullptr };
    ZX_XLIB_FUNCTIONS(ZX_XLIB_MEMBER)
#undef ZX_XLIB_MEMBER

    // The table, loading Xlib the first time; nullptr when Xlib cannot be
    // loaded or lacks one of the functions.
    static const Xlib* get();
};

}
