#include "platform/net/CurlLibrary.h"

#include "platform/base/SharedLibrary.h"

#include <memory>

namespace zx {

struct CurlLibrary::Opened : SharedLibrary::Table<CurlLibrary> { };

const CurlLibrary::Opened& CurlLibrary::opened()
{
    // The stable binary interface's name first; the unversioned one (a
    // development link) when a system names it differently.
    static const Opened& result = SharedLibrary::openTable<Opened>("libcurl", { "libcurl.so.4", "libcurl.so" },
        std::unique_ptr<CurlLibrary>(new CurlLibrary), [](SharedLibrary& shared, CurlLibrary& library) {
#define ZX_CURL_RESOLVE(name) shared.resolve(library.name, #name);
            ZX_CURL_FUNCTIONS(ZX_CURL_RESOLVE)
#undef ZX_CURL_RESOLVE
            SharedLibrary::keepOpenSslThroughExit();
        });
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
