#include "platform/foundation/Crypto.h"
#include "platform/foundation/CryptoLibrary.h"

#include <gtest/gtest.h>

#include <link.h>
#include <string>

using namespace zx;

namespace {

bool cryptoIsLoaded()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && std::string(info->dlpi_name).find("libcrypto") != std::string::npos)
                *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}

} // namespace

// Linking the foundation loads nothing; Base64 needs no library; the first
// digest opens libcrypto. (First in the file: the library stays open for the
// rest of the process.)
TEST(CryptoLibrary, OpensLibcryptoOnlyWhenADigestFirstNeedsIt)
{
    EXPECT_FALSE(cryptoIsLoaded());
    EXPECT_EQ(base64Encode("foobar"), "Zm9vYmFy");
    EXPECT_FALSE(cryptoIsLoaded());
    EXPECT_EQ(md5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(cryptoIsLoaded());
    const CryptoLibrary* crypto = CryptoLibrary::get();
    ASSERT_NE(crypto, nullptr) << CryptoLibrary::error();
    EXPECT_EQ(CryptoLibrary::get(), crypto);
#define ZX_CRYPTO_CHECK(name) EXPECT_NE(crypto->name, nullptr) << #name;
    ZX_CRYPTO_FUNCTIONS(ZX_CRYPTO_CHECK)
#undef ZX_CRYPTO_CHECK
    std::string identifier = uuidString();
    EXPECT_EQ(identifier.size(), 36u);
    EXPECT_NE(identifier, uuidString());
}
