#pragma once

// The functions are called through the table below, never by name.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <string>

namespace zx {

// Every libcurl function the transfers call; each is a member of the same
// name: curl->curl_easy_init().
#define ZX_CURL_FUNCTIONS(X)                                                                                           \
    X(curl_easy_cleanup)                                                                                               \
    X(curl_easy_getinfo)                                                                                               \
    X(curl_easy_init)                                                                                                  \
    X(curl_easy_setopt)                                                                                                \
    X(curl_easy_strerror)                                                                                              \
    X(curl_global_init)                                                                                                \
    X(curl_multi_add_handle)                                                                                           \
    X(curl_multi_cleanup)                                                                                              \
    X(curl_multi_info_read)                                                                                            \
    X(curl_multi_init)                                                                                                 \
    X(curl_multi_perform)                                                                                              \
    X(curl_multi_poll)                                                                                                 \
    X(curl_multi_remove_handle)                                                                                        \
    X(curl_multi_strerror)                                                                                             \
    X(curl_multi_wakeup)                                                                                               \
    X(curl_share_cleanup)                                                                                              \
    X(curl_share_init)                                                                                                 \
    X(curl_share_setopt)                                                                                               \
    X(curl_slist_append)                                                                                               \
    X(curl_slist_free_all)

// libcurl, opened by the first transfer rather than when the program starts:
// it brings two dozen libraries of its own (TLS, name lookup, compression,
// HTTP/2, directory access) that a program answering from its caches, drawing
// into a file, never uses. It stays open until the process ends.
class CurlLibrary {
public:
    // The opened library, or nullptr when it cannot be opened or lacks one of
    // the functions (error() then says why). Any thread; opened once.
    static const CurlLibrary* get();
    static const std::string& error();

#define ZX_CURL_MEMBER(name) decltype(&::name) name { nullptr };
    ZX_CURL_FUNCTIONS(ZX_CURL_MEMBER)
#undef ZX_CURL_MEMBER

private:
    CurlLibrary() = default;
    struct Opened;
    static const Opened& opened();
};

}
