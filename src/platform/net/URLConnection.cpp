#include "platform/net/URLConnection.h"

#include "platform/foundation/ThreadId.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/ThreadRunLoop.h"
#include "platform/runtime/RunLoop.h"

#include <mutex>

namespace zx {

// What the worker thread and the posted deliveries share with the connection;
// it outlives the connection object while deliveries wait on the loop.
struct URLConnection::Shared {
    URLConnection* owner { nullptr };
    URLConnectionDelegate* delegate { nullptr };
    // Weak: the deliveries posted to the loop hold this state, so a strong
    // reference back would keep a worker thread's loop, and all it holds,
    // alive for good once that thread had ended.
    std::weak_ptr<RunLoop> loop;
    std::unique_ptr<CurlTransfer> transfer;
    // Held while a delegate call runs, so that cancel() can wait for it.
    std::recursive_mutex deliveryLock;
    std::mutex stateLock;
    bool started { false };
    bool cancelled { false };
    bool finished { false };
    // The thread whose loop runs the delegate calls (the one that started).
    ThreadId deliveryThread;

    // Whether the caller must wait for a delegate call running elsewhere. On
    // the delivering thread none runs but the caller's own, and taking the
    // delivery lock there would only tie it to whatever locks the caller
    // holds (a delegate that cancels under its own lock, which its calls take).
    bool callsRunElsewhere()
    {
        std::lock_guard state(stateLock);
        return started && deliveryThread != ThreadId::current();
    }

    // Runs a delegate call on the loop unless the connection has been cancelled.
    void deliver(
        std::shared_ptr<Shared> self, std::function<void(URLConnection&, URLConnectionDelegate&)> call, bool last)
    {
        auto target = loop.lock();
        if (!target)
            return;
        target->post([self = std::move(self), call = std::move(call), last] {
            std::lock_guard delivery(self->deliveryLock);
            {
                std::lock_guard state(self->stateLock);
                if (self->cancelled || !self->owner)
                    return;
                if (last)
                    self->finished = true;
            }
            if (self->delegate)
                call(*self->owner, *self->delegate);
        });
    }
};

URLConnection::URLConnection(HttpRequest request, URLConnectionDelegate* delegate)
    : m_request(std::move(request))
    , m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    m_shared->delegate = delegate;
    m_shared->transfer = std::make_unique<CurlTransfer>(m_request);
}

URLConnection::~URLConnection()
{
    cancel();
    // The worker leaves its cancelled exchange at once; nothing of the
    // connection's runs after this.
    m_worker.stopAndWait();
    std::unique_lock delivery(m_shared->deliveryLock, std::defer_lock);
    if (m_shared->callsRunElsewhere())
        delivery.lock();
    std::lock_guard state(m_shared->stateLock);
    m_shared->owner = nullptr;
}

std::unique_ptr<URLConnection> URLConnection::start(HttpRequest request, URLConnectionDelegate* delegate)
{
    auto connection = std::make_unique<URLConnection>(std::move(request), delegate);
    connection->start();
    return connection;
}

void URLConnection::start()
{
    auto shared = m_shared;
    {
        std::lock_guard state(shared->stateLock);
        if (shared->started || shared->cancelled)
            return;
        shared->started = true;
        shared->loop = ThreadRunLoop::current();
        shared->deliveryThread = ThreadId::current();
    }
    m_worker.post([shared] {
        CurlTransfer::Events events;
        events.response = [shared](const HttpResponse& response) {
            shared->deliver(
                shared, [response](URLConnection& c, URLConnectionDelegate& d) { d.connection(c, response); }, false);
        };
        events.data = [shared](std::string_view piece) {
            shared->deliver(
                shared,
                [data = std::string(piece)](URLConnection& c, URLConnectionDelegate& d) { d.connection(c, data); },
                false);
        };
        HttpResult result = shared->transfer->run(events);
        if (result.error) {
            if (result.error->code == NetError::Cancelled)
                return;
            shared->deliver(
                shared, [error = *result.error](URLConnection& c, URLConnectionDelegate& d) { d.connection(c, error); },
                true);
        } else {
            shared->deliver(
                shared, [](URLConnection& c, URLConnectionDelegate& d) { d.connectionDidFinishLoading(c); }, true);
        }
    });
}

void URLConnection::cancel()
{
    {
        std::lock_guard state(m_shared->stateLock);
        if (m_shared->cancelled)
            return;
        m_shared->cancelled = true;
        m_shared->finished = true;
    }
    m_shared->transfer->cancel();
    // Wait for a delegate call that is running right now on another thread.
    if (m_shared->callsRunElsewhere()) {
        std::lock_guard delivery(m_shared->deliveryLock);
    }
}

bool URLConnection::isCancelled() const
{
    std::lock_guard state(m_shared->stateLock);
    return m_shared->cancelled;
}

bool URLConnection::isFinished() const
{
    std::lock_guard state(m_shared->stateLock);
    return m_shared->finished;
}

} // namespace zx
