#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/NetError.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace zx {

class CurlTransfer;
class DownloadSession;

// One download of a DownloadSession: made suspended, started by resume(),
// ended by its completion or by cancel().
class DownloadTask : public std::enable_shared_from_this<DownloadTask> {
public:
    enum class State { Suspended, Running, Canceling, Completed };

    DownloadTask(std::uint64_t identifier, HttpRequest request);
    ~DownloadTask();

    std::uint64_t taskIdentifier() const { return m_identifier; }
    const HttpRequest& originalRequest() const { return m_request; }
    // The response head once it has arrived.
    std::optional<HttpResponse> response() const;
    // The HTTP status, or 0 before (or without) a response.
    int statusCode() const;
    State state() const;
    std::optional<NetError> error() const;

    void resume();
    void cancel();

private:
    friend class DownloadSession;

    const std::uint64_t m_identifier;
    const HttpRequest m_request;
    std::weak_ptr<DownloadSession> m_session;
    std::unique_ptr<CurlTransfer> m_transfer;
    mutable std::mutex m_lock;
    State m_state { State::Suspended };
    std::optional<HttpResponse> m_response;
    std::optional<NetError> m_error;
};

} // namespace zx
