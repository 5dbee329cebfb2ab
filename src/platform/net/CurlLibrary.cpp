#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>
#include <memory>

namespace zx {

namespace {

    // libcurl's stable binary interface; the unversioned name (a development
    // link) is tried when a system names it differently.
    constexpr const char* kLibraryNames[] = { "libcurl.so.4", "libcurl.so" };

} // namespace

struct CurlLibrary::Opened {
    std::unique_ptr<CurlLibrary> library;
    std::string error;
};

const CurlLibrary::Opened& CurlLibrary::opened()
{
    static const Opened result = [] {
        Opened opened;
        void* handle = nullptr;
        for (const char* name : kLibraryNames) {
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
                break;
            if (const char* why = dlerror(); why && opened.error.empty())
                opened.error = why;
        }
        if (!handle)
            return opened;
        std::unique_ptr<CurlLibrary> library(new CurlLibrary);
        bool complete = true;
#define ZX_CURL_RESOLVE(name)                                                                                          \
    library->name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                         \
    if (!library->name && complete) {                                                                                  \
        opened.error = "libcurl lacks " #name;                                                                         \
        complete = false;                                                                                              \
    }
        ZX_CURL_FUNCTIONS(ZX_CURL_RESOLVE)
#undef ZX_CURL_RESOLVE
        if (complete) {
            opened.error.clear();
            opened.library = std::move(library);
        }
        return opened;
    }();
    return result;
}

const CurlLibrary* CurlLibrary::get()
{
    return opened().library.get();
}

const std::string& CurlLibrary::error()
{
    return opened().error;
}

}
