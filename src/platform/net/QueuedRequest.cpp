/*
 * Takes one download from cache or network to a single report on the main thread. perform() runs
 * on a worker, answers from the cache or runs a transfer and fills the cache, and its outcome then
 * goes to report(). cancel() can come from another thread at any point between. m_lock guards the
 * delegate and the two end flags, and whichever of cancel() and report() sets m_reported first
 * decides what the delegate hears.
 */
#include "platform/net/QueuedRequest.h"

#include "platform/net/CurlTransfer.h"
#include "platform/net/DownloadCache.h"
#include "platform/runtime/RunLoop.h"

namespace zx {

QueuedRequest::QueuedRequest(std::string url, QueuedRequestDelegate* delegate)
    : m_delegate(delegate)
    , m_cache(DownloadCache::sharedCache())
{
    m_request.url = std::move(url);
    m_request.bodyLimit = BodyLimit::image;
}

QueuedRequest::~QueuedRequest() = default;

void QueuedRequest::clearDelegate()
{
    std::lock_guard guard(m_lock);
    m_delegate = nullptr;
}

bool QueuedRequest::isFinished() const
{
    std::lock_guard guard(m_lock);
    return m_reported;
}

bool QueuedRequest::isCancelled() const
{
    std::lock_guard guard(m_lock);
    return m_cancelled;
}

void QueuedRequest::cancel()
{
    {
        std::lock_guard guard(m_lock);
        if (m_cancelled || m_reported)
            return;
        m_cancelled = true;
        // Claims the one report before the worker can: an outcome that reaches report() later
        // finds m_reported set and is dropped, results and all.
        m_reported = true;
        if (m_transfer)
            m_transfer->cancel();
    }
    RunLoop::main().post([self = shared_from_this()] {
        QueuedRequestDelegate* delegate;
        {
            // Read when the task runs, not when it is posted, so a clearDelegate() in between
            // still silences the call.
            std::lock_guard guard(self->m_lock);
            delegate = self->m_delegate;
        }
        if (delegate)
            delegate->requestCancelled(*self);
    });
}

QueuedRequest::Outcome QueuedRequest::perform()
{
    Outcome outcome;
    if (m_cache && m_request.cachePolicy == CachePolicy::Default) {
        if (auto cached = m_cache->cachedDataForURL(m_request.url)) {
            outcome.data = std::move(*cached);
            outcome.usedCache = true;
            return outcome;
        }
    }
    // Made here, so that it carries the headers, policy and time-out the
    // caller set before adding the request.
    {
        std::lock_guard guard(m_lock);
        // A cancel() that came first found no transfer to stop, so it is noticed here; a later one
        // finds m_transfer, as both sides hold the lock.
        if (m_cancelled)
            return outcome;
        m_transfer = std::make_unique<CurlTransfer>(m_request);
    }
    HttpResult result = m_transfer->run();
    outcome.response = result.response;
    outcome.error = result.error;
    // A status such as 404 becomes an error here, which keeps its body out of the cache;
    // outcome.response stays set.
    if (!outcome.error && result.statusCode() >= 400)
        outcome.error = NetError::httpStatus(result.statusCode());
    if (!outcome.error) {
        outcome.data = std::move(result.body);
        if (m_cache)
            m_cache->storeData(m_request.url, outcome.data);
    }
    return outcome;
}

void QueuedRequest::report(Outcome outcome)
{
    QueuedRequestDelegate* delegate;
    {
        std::lock_guard guard(m_lock);
        if (m_reported)
            return;
        m_reported = true;
        delegate = m_delegate;
    }
    m_responseData = std::move(outcome.data);
    m_response = std::move(outcome.response);
    m_error = std::move(outcome.error);
    m_usedCache = outcome.usedCache;
    if (!delegate)
        return;
    if (m_error)
        delegate->requestFailed(*this, *m_error);
    else
        delegate->requestFinished(*this);
}

} // namespace zx
