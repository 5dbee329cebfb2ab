#include "app/ForecastPageWiring.h"

#include "platform/foundation/TestHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The names of the hooks whose state is not `set`, or "none".
std::string hooksNot(bool set)
{
    std::string names;
    for (const auto& hook : ForecastPageWiring::hooks()) {
        if (hook.isSet() != set)
            names += (names.empty() ? "" : ", ") + hook.name;
    }
    return names.empty() ? "none" : names;
}

} // namespace

// In a process of its own, where no test has set a hook: none is set before
// the wiring and every one is after it (the forecast demonstration's wiring).
TEST(ForecastPageWiring, LeavesNoHookOfTheForecastPagesUnset)
{
    zx::useProgramTestHome("zx-forecast-wiring");
    EXPECT_EQ(ForecastPageWiring::hooks().size(), 4u);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string setBefore = hooksNot(false);
            zx::AppContext context;
            ForecastPageWiring::install(context);
            zx::AppContext::Scope scope(std::move(context));
            std::fprintf(stderr, "set before: %s; unset after: %s\n", setBefore.c_str(), hooksNot(true).c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "set before: none; unset after: none");
}
