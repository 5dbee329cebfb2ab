#include "platform/foundation/CryptoLibrary.h"

#include "platform/base/SharedLibrary.h"

#include <memory>

namespace zx {

struct CryptoLibrary::Opened {
    std::unique_ptr<CryptoLibrary> library;
    std::string error;
};

const CryptoLibrary::Opened& CryptoLibrary::opened()
{
    // Never destroyed: another thread may still call through the table while
    // the process exits.
    static const Opened& result = *[] {
        auto* opened = new Opened;
        // OpenSSL 3's stable binary interface; the unversioned name (a
        // development link) when a system names it differently.
        SharedLibrary shared("libcrypto", { "libcrypto.so.3", "libcrypto.so" });
        std::unique_ptr<CryptoLibrary> library(new CryptoLibrary);
#define ZX_CRYPTO_RESOLVE(name) shared.resolve(library->name, #name);
        ZX_CRYPTO_FUNCTIONS(ZX_CRYPTO_RESOLVE)
#undef ZX_CRYPTO_RESOLVE
        opened->error = shared.error();
        if (opened->error.empty())
            opened->library = std::move(library);
        SharedLibrary::keepOpenSslThroughExit();
        return opened;
    }();
    return result;
}

const CryptoLibrary* CryptoLibrary::get()
{
    return opened().library.get();
}

const std::string& CryptoLibrary::error()
{
    return opened().error;
}

}
