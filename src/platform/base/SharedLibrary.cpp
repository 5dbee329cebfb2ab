/*
 * Tries file names in turn until one loads, then looks functions up in the opened handle. The
 * first failure is kept as the error text, and later ones leave it alone. The handle is not closed
 * here, so looked-up pointers stay callable.
 */
#include "platform/base/SharedLibrary.h"

#include <cstdint>
#include <dlfcn.h>
#include <mutex>

namespace zx {

SharedLibrary::SharedLibrary(const char* what, std::initializer_list<const char*> fileNames)
    : m_what(what)
{
    for (const char* name : fileNames) {
        if ((m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) {
            m_error.clear();
            return;
        }
        // dlerror hands over its message and clears it, so it is read after each failure, even
        // when an earlier text is kept.
        if (const char* why = dlerror(); why && m_error.empty())
            m_error = why;
    }
    if (m_error.empty())
        m_error = std::string(what) + " could not be opened";
}

void* SharedLibrary::symbol(const char* name)
{
    if (!m_handle)
        return nullptr;
    void* found = dlsym(m_handle, name);
    if (!found && m_error.empty())
        m_error = std::string(m_what) + " lacks " + name;
    return found;
}

void SharedLibrary::keepOpenSslThroughExit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Only an OpenSSL that is already loaded (with the library just opened).
        void* crypto = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!crypto)
            return;
        constexpr std::uint64_t kNoExitHandler = 0x00080000; // OPENSSL_INIT_NO_ATEXIT
        using Initialise = int(std::uint64_t, const void*);
        // A null result from dlsym skips the call.
        if (auto* initialise = reinterpret_cast<Initialise*>(dlsym(crypto, "OPENSSL_init_crypto")))
            initialise(kNoExitHandler, nullptr);
    });
}

}
