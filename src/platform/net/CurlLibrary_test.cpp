#include "platform/net/CurlLibrary.h"

#include "platform/foundation/Crypto.h"

#include <gtest/gtest.h>

#include <link.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// A transfer on another thread may still call through the table while the
// process exits: the table outlives the exit's clean-up (a table freed by it
// shows as a use after free in the address-sanitized build, or as a missing
// function).
TEST(CurlLibrary, TheTableOutlivesTheProcesssExit)
{
    ASSERT_NE(CurlLibrary::get(), nullptr) << CurlLibrary::error();
    for (int run = 0; run < 10; ++run) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::thread([] {
                for (;;) {
                    const CurlLibrary* curl = CurlLibrary::get();
                    if (!curl)
                        _exit(3);
#define ZX_CURL_CHECK(name)                                                                                            \
    if (!curl->name)                                                                                                   \
        _exit(4);
                    ZX_CURL_FUNCTIONS(ZX_CURL_CHECK)
#undef ZX_CURL_CHECK
                }
            }).detach();
            usleep(2000);
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run << " status " << status;
    }
}

// A transfer's first use of libcurl may come on a worker thread while the
// process already exits, after a digest brought OpenSSL in: OpenSSL must not
// have taken itself apart by then (it did in an exit handler, and libcurl's
// start-up crashed inside it). The check runs in the last exit handler.
TEST(CurlLibrary, StartsOnAThreadStillRunningWhileTheProcessExits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] {
                const CurlLibrary* curl = CurlLibrary::get();
                if (!curl || curl->curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                    _exit(3);
                if (md5Hash("abc") != "900150983cd24fb0d6963f7d28e17f72")
                    _exit(4);
            });
            if (md5Hash("abc") != "900150983cd24fb0d6963f7d28e17f72")
                _exit(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
