// The program's screens as a screen reader meets them, shown through the
// screen catalogue: the pages a user sees are in the tree.
#include "app/ScreenCatalogue.h"

#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace accessible_screens_test {

using namespace screen_catalogue;

void collect(const zx::View& view, std::vector<zx::View*>& out)
{
    for (zx::View* child : zx::AccessibilityTree::children(view)) {
        out.push_back(child);
        collect(*child, out);
    }
}

std::vector<zx::View*> exposedElements()
{
    std::vector<zx::View*> all;
    for (zx::Window* each : zx::AccessibilityTree::windows())
        collect(*each, all);
    return all;
}

class AccessibleScreensTest : public Stage { };

} // namespace accessible_screens_test

using accessible_screens_test::AccessibleScreensTest;

// The details page lies in a pager that places its page above itself and
// its content back in sight; the reader reads what the eye sees there.
TEST_F(AccessibleScreensTest, TheDaysDetailsPageIsInTheTree)
{
    using namespace accessible_screens_test;
    detail(1);
    std::vector<std::string> names;
    for (auto* each : exposedElements())
        names.push_back(zx::AccessibilityTree::name(*each));
    auto has = [&](const std::string& start) {
        return std::any_of(names.begin(), names.end(), [&](const auto& name) { return name.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has("Feels like")) << ::testing::PrintToString(names);
    EXPECT_TRUE(has("Pressure, ")) << ::testing::PrintToString(names);
    EXPECT_TRUE(has("Wind, ")) << ::testing::PrintToString(names);
    EXPECT_TRUE(has("Hours")) << "the header stays";
}
