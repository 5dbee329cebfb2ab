#pragma once

#include "platform/net/HttpHeaders.h"

#include <string>

namespace zx {

// The HTTP response head of a finished or running request.
struct HttpResponse {
    // The URL that answered (after redirects).
    std::string url;
    int statusCode { 0 };
    HttpHeaders headers;
    // From Content-Length; -1 when the server did not say.
    long long expectedContentLength { -1 };
};

} // namespace zx
