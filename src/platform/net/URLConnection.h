#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/NetError.h"
#include "platform/runtime/TaskGroup.h"

#include <memory>
#include <string>

namespace zx {

class URLConnection;
class RunLoop;

// Hears how an asynchronous request goes, on the run loop of the thread that
// started it: the response head, each piece of the body, then either the end
// or the failure. Nothing is heard after the connection was cancelled.
class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;

    // The response head (any HTTP status, 404 included).
    virtual void connection(URLConnection&, const HttpResponse& response) { }
    // A piece of the decoded body.
    virtual void connection(URLConnection&, const std::string& data) { }
    virtual void connectionDidFinishLoading(URLConnection&) { }
    // The transport failed (refused, timed out, connection lost, ...).
    virtual void connection(URLConnection&, const NetError& error) { }
};

// An asynchronous HTTP request. The exchange runs on a worker thread; the
// delegate is called on the run loop of the thread that called start(), which
// that thread must pump (the main loop does so by itself).
//
// cancel() may be called from any thread: once it returns no delegate call
// runs any more (a call already running on the loop's thread is waited for,
// unless cancel() is called from inside it). Destroying the connection
// cancels it and waits for its worker to end. The delegate is not owned and must outlive the connection or
// its cancellation.
class URLConnection {
public:
    URLConnection(HttpRequest request, URLConnectionDelegate* delegate);
    virtual ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Made and started on the calling thread's loop.
    static std::unique_ptr<URLConnection> start(HttpRequest request, URLConnectionDelegate* delegate);

    // Starts the exchange; a second call does nothing.
    void start();
    void cancel();

    const HttpRequest& originalRequest() const { return m_request; }
    bool isCancelled() const;
    // Done: finished, failed or cancelled.
    bool isFinished() const;

private:
    struct Shared;

    HttpRequest m_request;
    std::shared_ptr<Shared> m_shared;
    TaskGroup m_worker { "zx-net-request" };
};

} // namespace zx
