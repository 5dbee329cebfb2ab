#include "platform/net/CurlLibrary.h"

#include "platform/base/SharedLibrary.h"

#include <memory>

namespace zx {

struct CurlLibrary::Opened {
    std::unique_ptr<CurlLibrary> library;
    std::string error;
};

const CurlLibrary::Opened& CurlLibrary::opened()
{
    // Never destroyed: another thread may still call through the table while
    // the process exits.
    static const Opened& result = *[] {
        auto* opened = new Opened;
        // The stable binary interface's name first; the unversioned one (a
        // development link) when a system names it differently.
        SharedLibrary shared("libcurl", { "libcurl.so.4", "libcurl.so" });
        std::unique_ptr<CurlLibrary> library(new CurlLibrary);
#define ZX_CURL_RESOLVE(name) shared.resolve(library->name, #name);
        ZX_CURL_FUNCTIONS(ZX_CURL_RESOLVE)
#undef ZX_CURL_RESOLVE
        opened->error = shared.error();
        if (opened->error.empty())
            opened->library = std::move(library);
        SharedLibrary::keepOpenSslThroughExit();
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
