// Xlib's error handler as the SDL host leaves it, on a private X display:
// the late answer to a message sent to a window that has closed passes, and
// every other error still reaches the handler that was there before.

#include "platform/hosts/X11Errors.h"

#include "window-harness/WindowHarness.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

// Last: Xlib's macros (None, Bool) would reach the headers above.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

using namespace zx;

namespace {

struct Seen {
    int error;
    int request;
};
std::vector<Seen> seen;

int recording(Display*, XErrorEvent* error)
{
    seen.push_back({ error->error_code, error->request_code });
    return 0;
}

}

TEST(X11ErrorsWindow, AMessageToAClosedWindowPassesAndOtherErrorsAreHandedOn)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    setenv("DISPLAY", harness.display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    // The handler before: Xlib's own would end the test at the first error.
    XSetErrorHandler(recording);
    ASSERT_TRUE(X11Errors::forgiveMessagesToClosedWindows());
    Display* display = XOpenDisplay(harness.display().c_str());
    ASSERT_NE(display, nullptr);
    Window root = DefaultRootWindow(display);
    Window closed = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, closed);

    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = closed;
    wake.xclient.format = 32;
    XSendEvent(display, closed, False, NoEventMask, &wake);
    XSync(display, False);
    EXPECT_TRUE(seen.empty());

    // The same window named by another request is a fault of the caller's.
    XMapWindow(display, closed);
    XSync(display, False);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].error, BadWindow);
    EXPECT_EQ(seen[0].request, X_MapWindow);
    XCloseDisplay(display);
}
