#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResult.h"

namespace zx {

// Synchronous HTTP: blocks the calling thread (never the main thread) until
// the answer has arrived, failed or timed out.
//
// The proxy named by the environment (http_proxy, https_proxy, all_proxy,
// no_proxy) is used; loopback names never go through it. Host names under
// ".localhost" reach 127.0.0.1.
class HttpClient {
public:
    static HttpResult sendSynchronousRequest(const HttpRequest& request);
};

} // namespace zx
