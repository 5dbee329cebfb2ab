#include "widget/WidgetWiring.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/TestHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The names of the hooks whose state is not `set`, or "none".
std::string hooksNot(int widgetType, bool set)
{
    std::string names;
    for (const auto& hook : WidgetWiring::hooks(widgetType)) {
        if (hook.isSet() != set)
            names += (names.empty() ? "" : ", ") + hook.name;
    }
    return names.empty() ? "none" : names;
}

} // namespace

// Each widget program in a process of its own, where no test has set a hook
// or the build kind: none is set before the wiring and every one is after it.
TEST(WidgetWiring, LeavesNoHookOfAWidgetProgramUnset)
{
    zx::useProgramTestHome("zx-widget");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (auto [type, program] : { std::pair { 1, zx::Paths::clockWidget }, std::pair { 2, zx::Paths::dayWidget },
             std::pair { 4, zx::Paths::nowWidget } }) {
        EXPECT_STREQ(WidgetWiring::programName(type), program);
        EXPECT_GE(WidgetWiring::hooks(type).size(), 8u);
        EXPECT_EXIT(
            {
                std::string setBefore = hooksNot(type, false);
                zx::AppContext context;
                WidgetWiring::install(context, type, "/opt/zephyrix/bin/zephyrixclock");
                zx::AppContext::Scope scope(std::move(context));
                std::fprintf(
                    stderr, "set before: %s; unset after: %s\n", setBefore.c_str(), hooksNot(type, true).c_str());
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "set before: none; unset after: none")
            << "widget type " << type;
    }
}
