#pragma once

#include "platform/net/HttpHeaders.h"

#include <string>

namespace zx {

enum class CachePolicy {
    // Whatever cache the caller's layer keeps may answer.
    Default,
    // Always ask the server. The transport itself keeps no HTTP cache, so the
    // two differ only for layers with their own cache (the request queue).
    IgnoreLocalCache,
};

// Credentials for the proxy taken from the environment. They are handed to
// the proxy only (as proxy authorisation), never to the server, and only when
// a proxy is in use and both texts are non-empty.
struct ProxyCredentials {
    std::string user;
    std::string password;
    bool usable() const { return !user.empty() && !password.empty(); }
};

struct HttpRequest {
    std::string url;
    std::string method { "GET" };
    // Sent in this order. "Accept-Encoding" is not sent as written: it asks the
    // transport to offer and decode that content coding (gzip), so the body
    // always arrives decoded. Without it every coding the transport can decode
    // is offered.
    HttpHeaders headers;
    std::string body;
    CachePolicy cachePolicy { CachePolicy::Default };
    // Seconds without any progress (connecting, or between two pieces of the
    // answer) after which the request fails with NetError::TimedOut.
    double timeoutInterval { 60.0 };
    ProxyCredentials proxyCredentials;
};

} // namespace zx
