#pragma once

#include "platform/net/HttpRequest.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Small JSON web requests: a GET request for an address, sent on a worker
// with the answer handed back on the main loop, and JSON answer data turned
// into a document. Only an answer of status 200 counts as data; any other
// status, a failed exchange or no network at all gives no data. Class
// operations only.
class WebServiceManager {
public:
    struct Error {
        std::string domain;
        int code { 0 };
        std::string description;
    };
    using Data = std::optional<std::string>;
    using Completion = std::function<void(const Data& data, const std::optional<Error>& error)>;

    // The domain of the error given when there is no network at all.
    static constexpr const char* kNoNetworkDomain = "Network is not available!";
    // The domain of the errors of the exchange itself (NetError codes).
    static constexpr const char* kTransportDomain = "zx.net";

    WebServiceManager() = delete;

    // A new GET request for the address.
    static std::shared_ptr<zx::HttpRequest> requestWithUrlString(const std::string& url);
    // Without a network the completion runs at once, before this returns;
    // otherwise it runs later on the main loop, never before this returns.
    static void sendRequest(std::shared_ptr<zx::HttpRequest> request, Completion completion);
    // The JSON document of UTF-8 data; nullopt for missing data, text that
    // is not UTF-8 or not JSON.
    static std::optional<nlohmann::json> JSONData(const Data& data);

    // Requests on their way (the desktop has no activity indicator to show).
    static int networkActivityCount() { return s_inFlight.load(); }

private:
    static inline std::atomic<int> s_inFlight { 0 };
};
