#include "platform/net/DownloadTask.h"

#include "platform/net/CurlTransfer.h"
#include "platform/net/DownloadSession.h"

namespace zx {

DownloadTask::DownloadTask(std::uint64_t identifier, HttpRequest request)
    : m_identifier(identifier)
    , m_request(std::move(request))
    , m_transfer(std::make_unique<CurlTransfer>(m_request))
{ }

DownloadTask::~DownloadTask() = default;

std::optional<HttpResponse> DownloadTask::response() const
{
    std::lock_guard guard(m_lock);
    return m_response;
}

int DownloadTask::statusCode() const
{
    std::lock_guard guard(m_lock);
    return m_response ? m_response->statusCode : 0;
}

DownloadTask::State DownloadTask::state() const
{
    std::lock_guard guard(m_lock);
    return m_state;
}

std::optional<NetError> DownloadTask::error() const
{
    std::lock_guard guard(m_lock);
    return m_error;
}

void DownloadTask::resume()
{
    auto session = m_session.lock();
    {
        std::lock_guard guard(m_lock);
        if (m_state != State::Suspended || !session)
            return;
        m_state = State::Running;
    }
    session->run(shared_from_this());
}

void DownloadTask::cancel()
{
    State before;
    {
        std::lock_guard guard(m_lock);
        before = m_state;
        if (before == State::Completed || before == State::Canceling)
            return;
        m_state = State::Canceling;
    }
    if (before == State::Running) {
        // The running download ends with Cancelled and completes from its worker.
        m_transfer->cancel();
        return;
    }
    if (auto session = m_session.lock())
        session->complete(shared_from_this(), {}, NetError::transport(NetError::Cancelled));
}

} // namespace zx
