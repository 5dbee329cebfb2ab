/*
 * Opens libcrypto on first use and keeps the outcome until the process ends. Both accessors read
 * one function-local static, so whichever is called first does the loading, and the library
 * pointer and error text come from the same attempt.
 */
#include "platform/foundation/CryptoLibrary.h"

#include "platform/base/SharedLibrary.h"

#include <memory>

namespace zx {

struct CryptoLibrary::Opened : SharedLibrary::Table<CryptoLibrary> { };

const CryptoLibrary::Opened& CryptoLibrary::opened()
{
    // OpenSSL 3's stable binary interface; the unversioned name (a
    // development link) when a system names it differently.
    static const Opened& result = SharedLibrary::openTable<Opened>("libcrypto", { "libcrypto.so.3", "libcrypto.so" },
        std::unique_ptr<CryptoLibrary>(new CryptoLibrary), [](SharedLibrary& shared, CryptoLibrary& library) {
// The symbol looked up is spelled from the member's own name, so the two cannot differ.
#define ZX_CRYPTO_RESOLVE(name) shared.resolve(library.name, #name);
            ZX_CRYPTO_FUNCTIONS(ZX_CRYPTO_RESOLVE)
#undef ZX_CRYPTO_RESOLVE
            SharedLibrary::keepOpenSslThroughExit();
        });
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
