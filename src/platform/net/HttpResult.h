#pragma once

#include "platform/net/HttpResponse.h"
#include "platform/net/NetError.h"

#include <optional>
#include <string>

namespace zx {

// What a synchronous request answers: the (decoded) body, the response when
// an HTTP response came, and the error when the exchange failed. An HTTP
// status of 404 is a response with that status and no error; a refused
// connection or a time-out is an error and no response.
struct HttpResult {
    std::string body;
    std::optional<HttpResponse> response;
    std::optional<NetError> error;
    // The request head exactly as it went out on the wire (request line and
    // header lines), for diagnostics and tests.
    std::string sentHead;

    int statusCode() const { return response ? response->statusCode : 0; }
    bool succeeded() const { return !error && response; }
};

} // namespace zx
