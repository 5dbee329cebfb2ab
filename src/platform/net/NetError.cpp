/*
 * Builds error values for two domains: transport failures, whose text comes from a fixed table
 * keyed by code, and HTTP statuses, whose text is made from the number.
 */
#include "platform/net/NetError.h"

namespace zx {

// Codes without a case of their own, Unknown among them, get the general sentence at the end, so a
// new code needs a case here to be told apart in words.
std::string NetError::describe(int code)
{
    switch (code) {
    case Cancelled:
        return "The request was cancelled.";
    case BadURL:
        return "The URL is not valid.";
    case TimedOut:
        return "The request timed out.";
    case UnsupportedURL:
        return "The URL is not supported.";
    case CannotFindHost:
        return "A server with the specified host name could not be found.";
    case CannotConnectToHost:
        return "Could not connect to the server.";
    case NetworkConnectionLost:
        return "The network connection was lost.";
    case TooManyRedirects:
        return "There were too many redirects.";
    case NotConnectedToInternet:
        return "The network connection appears to be offline.";
    case CannotDecodeContentData:
        return "The server's answer could not be decoded.";
    case DataLengthExceedsMaximum:
        return "The server's answer is larger than this request accepts.";
    case SecureConnectionFailed:
        return "A secure connection to the server could not be made.";
    case CannotCreateFile:
        return "The downloaded file could not be stored.";
    default:
        return "The request failed.";
    }
}

NetError NetError::transport(int code, std::string detail)
{
    return NetError { transportDomain, code, describe(code), std::move(detail) };
}

NetError NetError::httpStatus(int status)
{
    // The status itself becomes the code and detail stays empty: 404 gives code 404 and "Server
    // returned status code 404".
    return NetError { httpDomain, status, "Server returned status code " + std::to_string(status), {} };
}

} // namespace zx
