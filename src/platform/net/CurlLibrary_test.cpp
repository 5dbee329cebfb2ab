#include "platform/net/CurlLibrary.h"

#include <gtest/gtest.h>

#include <link.h>
#include <string>

using namespace zx;

namespace {

bool curlIsLoaded()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && std::string(info->dlpi_name).find("libcurl") != std::string::npos)
                *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}

} // namespace

// Linking the network layer loads nothing; the first transfer opens libcurl.
// (First in the file: the library stays open for the rest of the process.)
TEST(CurlLibrary, OpensLibcurlOnlyWhenFirstAskedFor)
{
    EXPECT_FALSE(curlIsLoaded());
    const CurlLibrary* curl = CurlLibrary::get();
    ASSERT_NE(curl, nullptr) << CurlLibrary::error();
    EXPECT_TRUE(curlIsLoaded());
    EXPECT_EQ(CurlLibrary::get(), curl);
#define ZX_CURL_CHECK(name) EXPECT_NE(curl->name, nullptr) << #name;
    ZX_CURL_FUNCTIONS(ZX_CURL_CHECK)
#undef ZX_CURL_CHECK
    EXPECT_STREQ(curl->curl_easy_strerror(CURLE_OK), "No error");
}
