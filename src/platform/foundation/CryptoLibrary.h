#pragma once

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>

namespace zx {

// Every libcrypto function the digests and random identifiers call;
// each is a member of the same name: crypto->EVP_md5().
#define ZX_CRYPTO_FUNCTIONS(X)                                                                                         \
    X(EVP_Digest)                                                                                                      \
    X(EVP_md5)                                                                                                         \
    X(RAND_bytes)

// libcrypto, opened by the first digest or identifier rather than when the
// program starts: it is a large library (its loading, relocations and the
// pages they touch cost several milliseconds) that a program answering from
// its caches and drawing into a file never calls. It stays open until the
// process ends.
class CryptoLibrary {
public:
    // The opened library, or nullptr when it cannot be opened or lacks one of
    // the functions (error() then says why). Any thread; opened once.
    static const CryptoLibrary* get();
    static const std::string& error();

#define ZX_CRYPTO_MEMBER(name) decltype(&::name) name { nullptr };
    ZX_CRYPTO_FUNCTIONS(ZX_CRYPTO_MEMBER)
#undef ZX_CRYPTO_MEMBER

private:
    CryptoLibrary() = default;
    struct Opened;
    static const Opened& opened();
};

}
