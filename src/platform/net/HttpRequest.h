#pragma once

#include "platform/net/HttpHeaders.h"

#include <cstddef>
#include <string>

namespace zx {

class HTTPCookieStorage;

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

// How many bytes of decoded body a kind of request takes in: documents
// (forecasts, layer indexes, place searches, pages) a few megabytes, images
// (map tiles, radar frames) more. Both leave ample room above what a service
// sends, and neither lets a compressed answer that expands without end (or a
// plain one that never ends) take the memory or the disk.
struct BodyLimit {
    static constexpr std::size_t document = std::size_t(8) << 20;
    static constexpr std::size_t image = std::size_t(32) << 20;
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
    // Seconds for the whole exchange, from connecting to the last byte of the
    // answer, after which it fails with NetError::TimedOut however steadily
    // bytes still arrive: a service that trickles its answer never resets it.
    // 0: only the idle limit above applies.
    double deadlineInterval { 0.0 };
    // Seconds from connecting until the answer's head (its status and header
    // lines) has come whole, after which it fails with NetError::TimedOut: a
    // service that has not begun to answer by then is not waited for, however
    // steadily it trickles. 0: no limit of its own.
    double headInterval { 0.0 };
    // Counted on the decoded body as it arrives: one byte more and the exchange
    // stops with NetError::DataLengthExceedsMaximum. Documents unless the
    // caller knows it asks for an image.
    std::size_t bodyLimit { BodyLimit::document };
    ProxyCredentials proxyCredentials;
    // The cookies the exchange sends and keeps (those its answers set,
    // redirects included); none are sent or kept without.
    HTTPCookieStorage* cookies { nullptr };
};

} // namespace zx
