/*
 * Checks opening, lookup and error texts against the real libm of the system.
 */
#include "platform/base/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zx;

TEST(SharedLibrary, ResolvesWhatItHasAndSaysWhatItLacks)
{
    SharedLibrary math("libm", { "libm-does-not-exist.so.9", "libm.so.6" });
    ASSERT_TRUE(math.isOpen()) << math.error();
    EXPECT_EQ(math.error(), "");
    double (*cosine)(double) = nullptr;
    math.resolve(cosine, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0), 1);
    // Starts out non-null, so the check below proves that a failed lookup overwrites the pointer.
    double (*missing)(double) = cosine;
    math.resolve(missing, "zx_no_such_function");
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(math.error(), "libm lacks zx_no_such_function");

    SharedLibrary none("nothing", { "libzx-no-such-library.so.1" });
    EXPECT_FALSE(none.isOpen());
    EXPECT_NE(none.error().find("libzx-no-such-library.so.1"), std::string::npos) << none.error();
    // Here no library is open, and the stale pointer must be cleared too.
    none.resolve(cosine, "cos");
    EXPECT_EQ(cosine, nullptr);
}
