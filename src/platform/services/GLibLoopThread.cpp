/*
 * Runs a GLib main loop on a thread it creates, and hands control back and forth in a fixed order.
 * start() waits for setUp on the new thread, and stop() asks the loop to quit, joins the thread
 * and only then releases the loop and context.
 */
#include "platform/services/GLibLoopThread.h"

#include <glib.h>

#include <future>

namespace zx {

void GLibLoopThread::start(std::function<void()> setUp, std::function<void()> tearDown)
{
    // A thread still running is joined first; assigning over a joinable std::thread would end the
    // program.
    stop();
    std::promise<void> ready;
    auto started = ready.get_future();
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    m_thread = std::thread([this, &ready, setUp = std::move(setUp), tearDown = std::move(tearDown)] {
        g_main_context_push_thread_default(m_context);
        if (setUp)
            setUp();
        ready.set_value();
        g_main_loop_run(m_loop);
        if (tearDown)
            tearDown();
        g_main_context_pop_thread_default(m_context);
    });
    // Blocks the caller until setUp has run, so setUp must not wait for the calling thread.
    started.wait();
}

void GLibLoopThread::stop()
{
    if (m_loop) {
        // Quitting goes through the context because the thread may not have reached
        // g_main_loop_run yet. A direct g_main_loop_quit at that moment would be lost when the run
        // begins; a queued source waits for it.
        g_main_context_invoke(
            m_context,
            [](gpointer data) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(data));
                return G_SOURCE_REMOVE;
            },
            m_loop);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_loop)
        g_main_loop_unref(m_loop);
    if (m_context)
        g_main_context_unref(m_context);
    m_loop = nullptr;
    m_context = nullptr;
}

} // namespace zx
