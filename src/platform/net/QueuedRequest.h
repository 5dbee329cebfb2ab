#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/NetError.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zx {

class CurlTransfer;
class DownloadCache;
class QueuedRequest;
class RequestQueue;

// Hears how a queued request ends, on the main thread, exactly once.
class QueuedRequestDelegate {
public:
    virtual ~QueuedRequestDelegate() = default;

    virtual void requestFinished(QueuedRequest&) { }
    virtual void requestCancelled(QueuedRequest&) { }
    // A transport error (domain "zx.net"), or an HTTP status of 400 or more
    // (domain "zx.http", the status as code: a missing tile fails with 404).
    virtual void requestFailed(QueuedRequest&, const NetError& error) { }
};

// A GET request for a RequestQueue, with a delegate, a cache policy and 64-bit
// user data. With the default cache policy a current entry of its download
// cache answers it without any network access; every successful download is
// stored in the cache under the request's URL.
class QueuedRequest : public std::enable_shared_from_this<QueuedRequest> {
public:
    QueuedRequest(std::string url, QueuedRequestDelegate* delegate);
    ~QueuedRequest();

    static std::shared_ptr<QueuedRequest> create(std::string url, QueuedRequestDelegate* delegate)
    {
        return std::make_shared<QueuedRequest>(std::move(url), delegate);
    }

    const std::string& url() const { return m_request.url; }
    QueuedRequestDelegate* delegate() const { return m_delegate; }
    // Forgets the delegate: nothing more is reported.
    void clearDelegate();

    std::uint64_t userData() const { return m_userData; }
    void setUserData(std::uint64_t userData) { m_userData = userData; }
    CachePolicy cachePolicy() const { return m_request.cachePolicy; }
    void setCachePolicy(CachePolicy policy) { m_request.cachePolicy = policy; }
    // The cache the request reads and fills (by default the shared cache,
    // taken when the request is made; none: no caching).
    const std::shared_ptr<DownloadCache>& downloadCache() const { return m_cache; }
    void setDownloadCache(std::shared_ptr<DownloadCache> cache) { m_cache = std::move(cache); }
    void setTimeoutInterval(double seconds) { m_request.timeoutInterval = seconds; }
    // The queue fetches map tiles and radar frames, so a request takes
    // BodyLimit::image unless told otherwise.
    std::size_t bodyLimit() const { return m_request.bodyLimit; }
    void setBodyLimit(std::size_t bytes) { m_request.bodyLimit = bytes; }
    HttpHeaders& headers() { return m_request.headers; }

    // Results, valid once the delegate has heard the end.
    const std::string& responseData() const { return m_responseData; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    int responseStatusCode() const { return m_response ? m_response->statusCode : 0; }
    bool didUseCachedResponse() const { return m_usedCache; }
    const std::optional<NetError>& error() const { return m_error; }
    bool isFinished() const;
    bool isCancelled() const;

    // From any thread: stops the request; the delegate hears requestCancelled
    // (unless the end was already reported) and nothing else.
    void cancel();

private:
    friend class RequestQueue;

    struct Outcome {
        std::string data;
        std::optional<HttpResponse> response;
        std::optional<NetError> error;
        bool usedCache { false };
    };
    // Runs on a worker thread of the queue.
    Outcome perform();
    // Runs on the main thread.
    void report(Outcome outcome);

    HttpRequest m_request;
    QueuedRequestDelegate* m_delegate { nullptr };
    std::shared_ptr<DownloadCache> m_cache;
    std::uint64_t m_userData { 0 };
    std::unique_ptr<CurlTransfer> m_transfer;

    mutable std::mutex m_lock;
    bool m_cancelled { false };
    bool m_reported { false };

    std::string m_responseData;
    std::optional<HttpResponse> m_response;
    std::optional<NetError> m_error;
    bool m_usedCache { false };
};

} // namespace zx
