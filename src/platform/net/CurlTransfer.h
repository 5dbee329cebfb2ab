#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResult.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>

namespace zx {

// One HTTP exchange on libcurl, run on the calling thread. The libcurl
// handles are owned for the run and always freed; a failure raised by an
// event handler ends the exchange with an error and never passes through
// libcurl; a failure of libcurl itself is reported as one. Every request kind
// of the net layer (synchronous, asynchronous, download, queued) is built on
// it, so headers, content decoding, proxies, loopback names, time-outs, body
// limits and error reporting behave the same everywhere.
// Every exchange that fails is logged as a warning (URL and reason), every
// answer at the debug level. A log line names a URL by urlForLog().
class CurlTransfer {
public:
    struct Events {
        // The response head, once, before the first piece of the body.
        std::function<void(const HttpResponse&)> response;
        // A piece of the decoded body. When set, the body is not collected.
        std::function<void(std::string_view)> data;
    };

    explicit CurlTransfer(HttpRequest request);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Runs the exchange to its end (or its cancellation or time-out).
    HttpResult run(const Events& events = {});
    // Safe from any thread; the running exchange ends promptly with
    // NetError::Cancelled.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    const HttpRequest& request() const { return m_request; }

    // For tests: the given call (0 the first) of libcurl's transfer step in
    // the next runs on the calling thread fails as libcurl's own failures do
    // (out of memory, internal error); -1 turns it off.
    static void failTransferStepForTesting(int step);

private:
    struct Run;
    class WakeRegistration;

    HttpRequest m_request;
    std::atomic<bool> m_cancelled { false };
    std::mutex m_wakeLock;
    void* m_multi { nullptr };
};

// What a log line may say of a URL: its scheme, host, port and path. Queries
// and user names carry keys and tokens, which stay out of logs.
std::string urlForLog(std::string_view url);

} // namespace zx
