#include "platform/runtime/ProcessSetup.h"

#include "platform/foundation/FileUtil.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zx {
namespace {

    // A program started under a file size limit (ulimit -f) is not killed by a
    // save past it: the save fails as a write does, and leaves nothing behind.
    TEST(ProcessSetupTest, ASavePastTheFileSizeLimitFailsInsteadOfKillingTheProgram)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-setup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        std::string path = FileUtil::join(pattern, "zxclockprefs.plist");
        ASSERT_TRUE(FileUtil::writeAtomically(path, "old"));

        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProcessSetup::prepare();
            rlimit small { 16, 16 };
            ::setrlimit(RLIMIT_FSIZE, &small);
            int error = FileUtil::writeAtomicallyReportingError(path, std::string(4096, 'x'));
            ::_exit(error == EFBIG ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "the save did not fail with EFBIG";
        EXPECT_EQ(FileUtil::readFile(path), "old");
        EXPECT_EQ(FileUtil::listFolder(pattern), std::vector<std::string> { "zxclockprefs.plist" });
        FileUtil::removeTree(pattern);
    }

} // namespace
} // namespace zx
