// The program's screens as a screen reader meets them, shown through the
// screen catalogue: the pages a user sees are in the tree, and every
// control a user acts on (a push button, a cell, a list item, a toggle, a
// check box, a tab, a picture that acts) has a name to be told apart by.
#include "app/ScreenCatalogue.h"

#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <set>

namespace accessible_screens_test {

using namespace screen_catalogue;

// What a reader must hear a name for: what a user acts on.
bool mustBeNamed(const zx::View& view)
{
    using Role = zx::AccessibilityRole;
    switch (view.accessibilityRole()) {
    case Role::PushButton:
    case Role::TableCell:
    case Role::ListItem:
    case Role::ToggleButton:
    case Role::CheckBox:
    case Role::PageTab:
        return true;
    case Role::Image:
        return view.isAccessibilityFocusable();
    default:
        return false;
    }
}

// A view's class and where it hangs, enough to find it in the code.
std::string describe(const zx::View& view)
{
    std::string out = typeid(view).name();
    for (const zx::View* up = view.superview(); up && !dynamic_cast<const zx::Window*>(up); up = up->superview())
        out += std::string(" in ") + typeid(*up).name();
    return out;
}

// The element's class and its container's, as the known list names them.
std::string kindOf(const zx::View& view)
{
    std::string kind = typeid(view).name();
    if (const zx::View* up = view.superview())
        kind += std::string(" in ") + typeid(*up).name();
    return kind;
}

// Controls the walk lets pass without a name, by class and container (on
// one entry only, where the entry's name comes first); none today: every
// control a user acts on is named. A line stands here only until its
// controls are named; any other unnamed control fails the walk. (Some
// screens' contents come with their data, so a line may find nothing on a
// run: the walk does not fail for that.)
const std::set<std::string> kKnownUnnamed = {};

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

// Every screen: a control without a name is a control a reader cannot tell apart.
TEST_F(AccessibleScreensTest, EveryControlOnEveryScreenHasAName)
{
    using namespace accessible_screens_test;
    std::vector<std::string> unnamed;
    for (const auto& entry : entries()) {
        clear();
        rewind();
        entry.show(*this);
        frame();
        for (auto* each : exposedElements()) {
            if (!mustBeNamed(*each) || !zx::AccessibilityTree::name(*each).empty())
                continue;
            if (!kKnownUnnamed.contains(kindOf(*each)) && !kKnownUnnamed.contains(entry.name + ": " + kindOf(*each)))
                unnamed.push_back(entry.name + ": " + describe(*each));
        }
    }
    std::string listed;
    for (const auto& each : unnamed)
        listed += "\n  " + each;
    EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " unnamed:" << listed;
}
