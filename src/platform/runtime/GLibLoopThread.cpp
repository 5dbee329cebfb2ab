/*
 * Runs a GLib main loop on a separate thread and passes work to it through its context. start()
 * ends any earlier loop and returns after setUp; stop() asks the loop to quit, joins the thread
 * and only then releases loop and context, which the thread uses until it ends.
 */
#include "platform/runtime/GLibLoopThread.h"

#include "platform/runtime/Thread.h"

#include <glib.h>

#include <future>

namespace zx {

void GLibLoopThread::start(std::function<void()> setUp, std::function<void()> tearDown)
{
    stop();
    std::promise<void> ready;
    auto started = ready.get_future();
    m_context.reset(g_main_context_new());
    m_loop.reset(g_main_loop_new(m_context.get(), FALSE));
    m_thread = Thread::start(m_name, [this, &ready, setUp = std::move(setUp), tearDown = std::move(tearDown)] {
        // Pushed before setUp, so that GDBus subscriptions made there bind to this context, and
        // popped only after tearDown.
        g_main_context_push_thread_default(m_context.get());
        if (setUp)
            setUp();
        ready.set_value();
        g_main_loop_run(m_loop.get());
        if (tearDown)
            tearDown();
        g_main_context_pop_thread_default(m_context.get());
    });
    started.wait();
}

void GLibLoopThread::invoke(std::function<void()> fn)
{
    if (!m_context || !fn)
        return;
    g_main_context_invoke_full(
        m_context.get(), G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(fn)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void GLibLoopThread::stop()
{
    if (m_loop) {
        // The quit is queued on the context, because the loop may not have entered
        // g_main_loop_run() yet, and a direct quit before that would be lost.
        g_main_context_invoke(
            m_context.get(),
            [](gpointer data) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(data));
                return G_SOURCE_REMOVE;
            },
            m_loop.get());
    }
    if (m_thread.joinable())
        m_thread.join();
    m_loop.reset();
    m_context.reset();
}

} // namespace zx
