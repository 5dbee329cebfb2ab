#pragma once

#include <string>

namespace zx {

// A failed exchange: a domain, a code and a readable description. Transport
// failures use the domain "zx.net" and the negative codes below; layers above
// use their own domain (the request queue reports HTTP statuses as "zx.http"
// with the status as code).
struct NetError {
    static constexpr const char* transportDomain = "zx.net";
    static constexpr const char* httpDomain = "zx.http";

    enum Code : int {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        TooManyRedirects = -1007,
        NotConnectedToInternet = -1009,
        CannotDecodeContentData = -1016,
        DataLengthExceedsMaximum = -1103,
        SecureConnectionFailed = -1200,
        CannotCreateFile = -3000,
    };

    std::string domain { transportDomain };
    int code { Unknown };
    std::string description;
    // The transport's own wording of the failure, for diagnostics only.
    std::string detail;

    static NetError transport(int code, std::string detail = {});
    static NetError httpStatus(int status);
    // The readable description of a transport code.
    static std::string describe(int code);
};

} // namespace zx
