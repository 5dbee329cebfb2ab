// The context a program hands its libraries: each library's struct with its
// defaults until one is given, a scope that makes a context current and
// brings the one before back, and a copy changed in one place for a test.
#include "platform/runtime/AppContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

struct ServiceHooks {
    std::string host = "default.example";
    std::function<int()> probe;
};

struct OtherHooks {
    double pause = 1.5;
};

TEST(AppContextTest, AnswersDefaultsUntilGivenAndScopesNest)
{
    EXPECT_EQ(zx::appHooks<ServiceHooks>().host, "default.example");
    EXPECT_FALSE(zx::appHooks<ServiceHooks>().probe);

    zx::AppContext context;
    context.hooks<ServiceHooks>().host = "outer.example";
    context.hooks<ServiceHooks>().probe = [] { return 7; };
    {
        zx::AppContext::Scope outer(std::move(context));
        EXPECT_EQ(zx::appHooks<ServiceHooks>().host, "outer.example");
        EXPECT_EQ(zx::appHooks<ServiceHooks>().probe(), 7);
        EXPECT_DOUBLE_EQ(zx::appHooks<OtherHooks>().pause, 1.5);
        {
            zx::AppContext::Scope inner(
                zx::AppContext::amended<OtherHooks>([](OtherHooks& hooks) { hooks.pause = 0; }));
            zx::AppContext::Scope innermost(zx::AppContext::amended(
                [](zx::AppContext& context) { context.hooks<ServiceHooks>().host = "inner.example"; }));
            EXPECT_EQ(zx::appHooks<ServiceHooks>().host, "inner.example");
            // The amended copy keeps what the outer context gave.
            EXPECT_EQ(zx::appHooks<ServiceHooks>().probe(), 7);
            EXPECT_DOUBLE_EQ(zx::appHooks<OtherHooks>().pause, 0);
        }
        EXPECT_DOUBLE_EQ(zx::appHooks<OtherHooks>().pause, 1.5);
        EXPECT_EQ(zx::appHooks<ServiceHooks>().host, "outer.example");
    }
    EXPECT_EQ(zx::appHooks<ServiceHooks>().host, "default.example");

    // Scopes that end out of order leave the newest one alive current.
    auto first = std::make_unique<zx::AppContext::Scope>(
        zx::AppContext::amended<OtherHooks>([](OtherHooks& hooks) { hooks.pause = 1; }));
    auto second = std::make_unique<zx::AppContext::Scope>(
        zx::AppContext::amended<OtherHooks>([](OtherHooks& hooks) { hooks.pause = 2; }));
    first.reset();
    EXPECT_DOUBLE_EQ(zx::appHooks<OtherHooks>().pause, 2);
    second.reset();
    EXPECT_DOUBLE_EQ(zx::appHooks<OtherHooks>().pause, 1.5);
}

} // namespace
