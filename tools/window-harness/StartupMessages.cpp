/*
 * Collects startup-notification texts, which arrive cut into client messages of 20 bytes.
 * received() drains the events queued on its own display connection without blocking, and joins
 * the pieces by sending window.
 */
#include "window-harness/StartupMessages.h"

#include <X11/Xlib.h>

#include <cstring>

namespace zx {

StartupMessages::StartupMessages(const std::string& display)
    : m_display(XOpenDisplay(display.c_str()))
{
    if (!m_display)
        return;
    m_begin = XInternAtom(m_display, "_NET_STARTUP_INFO_BEGIN", False);
    m_more = XInternAtom(m_display, "_NET_STARTUP_INFO", False);
    // Messages to the root window go to the clients that listen for its property changes.
    XSelectInput(m_display, DefaultRootWindow(m_display), PropertyChangeMask);
    XSync(m_display, False);
}

StartupMessages::~StartupMessages()
{
    if (m_display)
        XCloseDisplay(m_display);
}

const std::vector<std::string>& StartupMessages::received()
{
    if (!m_display)
        return m_whole;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != ClientMessage || event.xclient.format != 8)
            continue;
        auto type = event.xclient.message_type;
        if (type != m_begin && type != m_more)
            continue;
        auto sender = event.xclient.window;
        // A begin message drops an unfinished text of the same sender; a continuation without a
        // beginning is ignored.
        if (type == m_begin)
            m_partial[sender].clear();
        else if (!m_partial.count(sender))
            continue;
        const char* bytes = event.xclient.data.b;
        size_t length = strnlen(bytes, 20);
        m_partial[sender].append(bytes, length);
        // A piece with a zero byte in it ends the text: 45 bytes come as 20, 20 and 5, while 40
        // bytes need a third, empty piece.
        if (length < 20) {
            m_whole.push_back(m_partial[sender]);
            m_partial.erase(sender);
        }
    }
    return m_whole;
}

}
