/*
 * Fetches one answer from an ordered list of hosts, going to the next when one fails. start()
 * prepares a connection per host and runs the first; its callbacks come back to the manager, which
 * forwards them to the delegate or, on an error, a status of 400 or more or a delegate that throws
 * at the end, calls failed(). That cancels the running connection and starts the next, or reports
 * after the last. m_cancelled is never reset, so a manager serves one request. Where both locks
 * are needed, m_lock is taken before m_listLock, never the other way round.
 */
#include "locations/CustomURLRequestManager.h"

#include "locations/LocationServiceHosts.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/base/Log.h"

#include <cstdlib>

namespace {

// A connection of another type gives null, and the callbacks below then drop the event.
CustomURLConnection* tagged(zx::URLConnection& connection)
{
    return dynamic_cast<CustomURLConnection*>(&connection);
}

} // namespace

CustomURLRequestManager::CustomURLRequestManager(
    const std::string& request, int overrideLocationType, CustomURLRequestManagerDelegate* delegate)
    : CustomURLRequestManager(request, overrideLocationType, delegate,
        LocationServiceHosts::hostTable(*cfgService::sharedCfgService(), overrideLocationType))
{ }

CustomURLRequestManager::CustomURLRequestManager(const std::string& request, int overrideLocationType,
    CustomURLRequestManagerDelegate* delegate, const std::vector<std::string>& hosts)
    : m_overrideType(overrideLocationType)
{
    start(request, hosts);
    setDelegate(delegate);
}

CustomURLRequestManager::~CustomURLRequestManager()
{
    // The delegate goes first, so that nothing is forwarded to it while cancel() is still stopping
    // connections.
    setDelegate(nullptr);
    cancel();
}

zx::NetError CustomURLRequestManager::statusError(int status)
{
    zx::NetError error;
    error.domain = "Error";
    error.code = status;
    error.description = zx::format("Server returned status code %d", status);
    return error;
}

// The delegate sees this error only when the last host's reply was the unreadable one; before that
// it just moves the request on.
zx::NetError CustomURLRequestManager::parserError()
{
    zx::NetError error;
    error.domain = "Error";
    error.code = -1;
    error.description = "XML Parser error";
    return error;
}

namespace {

// A delegate's failure ends its callback, never the requests; it is logged.
template<typename Call> bool callDelegate(const char* what, Call&& call)
{
    // The result matters only at the end of the answer, where false asks the next host; an
    // exception on the head or a piece is logged and the answer goes on.
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        zx::logWarning("the place search's delegate failed on %s: %s", what, error.what());
    } catch (...) {
        zx::logWarning("the place search's delegate failed on %s", what);
    }
    return false;
}

} // namespace

// Hosts past the fifth are ignored, and an empty table starts nothing and reports nothing. Index 2
// gets a limit of 60 s and the tag "2", which failed() later reads back as the host's place in the
// list.
void CustomURLRequestManager::start(const std::string& request, const std::vector<std::string>& hosts)
{
    std::vector<std::shared_ptr<CustomURLConnection>> connections;
    for (std::size_t index = 0; index < hosts.size() && index < kHostCount; ++index) {
        zx::HttpRequest http;
        http.url = hosts[index] + request;
        http.cachePolicy = zx::CachePolicy::IgnoreLocalCache;
        // A host's time-out bounds its whole answer, not only its silences:
        // one that trickles its reply hands over to the next in time.
        http.timeoutInterval = timeoutForHost(static_cast<int>(index));
        http.deadlineInterval = http.timeoutInterval;
        connections.push_back(std::make_shared<CustomURLConnection>(std::move(http), this, std::to_string(index)));
    }
    {
        // The list must be in place before the first connection starts, because failed() looks up
        // the next host in it.
        std::lock_guard list(m_listLock);
        m_connections = connections;
    }
    if (!connections.empty())
        connections.front()->start();
}

void CustomURLRequestManager::cancel()
{
    // This copy is declared before the last guard and so destroyed after it: the connections are
    // released with the list lock free.
    std::vector<std::shared_ptr<CustomURLConnection>> connections;
    {
        std::lock_guard list(m_listLock);
        m_cancelled = true;
        connections = m_connections;
    }
    // Without the manager lock: a callback that is running on the worker may
    // hold it, and cancelling waits for that callback to end.
    for (auto& connection : connections)
        connection->cancel();
    std::lock_guard list(m_listLock);
    m_connections.clear();
}

CustomURLRequestManagerDelegate* CustomURLRequestManager::delegate() const
{
    std::lock_guard guard(m_lock);
    return m_delegate;
}

void CustomURLRequestManager::setDelegate(CustomURLRequestManagerDelegate* delegate)
{
    std::lock_guard guard(m_lock);
    m_delegate = delegate;
}

int CustomURLRequestManager::currentConnectionIndex() const
{
    std::lock_guard guard(m_lock);
    return m_currentIndex;
}

std::size_t CustomURLRequestManager::connectionCount() const
{
    std::lock_guard list(m_listLock);
    return m_connections.size();
}

std::shared_ptr<CustomURLConnection> CustomURLRequestManager::connectionAt(std::size_t index) const
{
    std::lock_guard list(m_listLock);
    return index < m_connections.size() ? m_connections[index] : nullptr;
}

bool CustomURLRequestManager::isCancelled() const
{
    std::lock_guard list(m_listLock);
    return m_cancelled;
}

void CustomURLRequestManager::connection(zx::URLConnection& raw, const zx::HttpResponse& response)
{
    std::lock_guard guard(m_lock);
    auto* connection = tagged(raw);
    if (!m_delegate || !connection || isCancelled())
        return;
    if (response.statusCode >= 400) {
        // failed() locks m_lock again, which works because the mutex is recursive.
        failed(*connection, statusError(response.statusCode));
        return;
    }
    callDelegate("the answer's head", [&] { m_delegate->connection(*connection, response); });
}

void CustomURLRequestManager::connection(zx::URLConnection& raw, const std::string& data)
{
    std::lock_guard guard(m_lock);
    auto* connection = tagged(raw);
    if (!m_delegate || !connection || isCancelled())
        return;
    callDelegate("a piece of the answer", [&] { m_delegate->connection(*connection, data); });
}

void CustomURLRequestManager::connectionDidFinishLoading(zx::URLConnection& raw)
{
    std::lock_guard guard(m_lock);
    auto* connection = tagged(raw);
    if (!m_delegate || !connection || isCancelled())
        return;
    if (!callDelegate("the end of the answer", [&] { m_delegate->connectionDidFinishLoading(*connection); })) {
        failed(*connection, parserError());
        return;
    }
    // The answer is complete, so the hosts still waiting are dropped and a late callback is
    // ignored.
    cancel();
}

void CustomURLRequestManager::connection(zx::URLConnection& raw, const zx::NetError& error)
{
    std::lock_guard guard(m_lock);
    if (auto* connection = tagged(raw))
        failed(*connection, error);
}

// With five hosts, a failure of host 1 finds 1 + 1 < 5, cancels it and starts host 2; a failure of
// host 4 finds 4 + 1 >= 5 and is reported.
void CustomURLRequestManager::failed(CustomURLConnection& connection, const zx::NetError& error)
{
    std::lock_guard guard(m_lock);
    if (isCancelled())
        return;
    // Only the running host (or an earlier one) may move the request on.
    int index = std::atoi(connection.tag().c_str());
    if (index > m_currentIndex)
        return;
    // Emptying the list must not end the connection whose callback this is.
    auto keep = connectionAt(static_cast<std::size_t>(index));
    if (static_cast<std::size_t>(m_currentIndex) + 1 >= connectionCount()) {
        // Cancelling first makes a later failure return at the top, so the delegate gets one
        // report.
        cancel();
        if (m_delegate) {
            callDelegate("the failure", [&] { m_delegate->connection(connection, error); });
        }
        return;
    }
    if (auto running = connectionAt(static_cast<std::size_t>(m_currentIndex)))
        running->cancel();
    ++m_currentIndex;
    if (auto next = connectionAt(static_cast<std::size_t>(m_currentIndex)))
        next->start();
}
