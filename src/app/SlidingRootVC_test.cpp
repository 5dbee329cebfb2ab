#include "app/SideMenuTestSupport.h"

#include "platform/ui/Window.h"

using namespace side_menu_test;

TEST_F(SideMenuTest, EscapeClosesWhatTheSideMenuShowsThenTheMenuThenNothing)
{
    // Escape as the host hands it to this window (other tests' windows may still be up).
    // With no place saved the main screen would open Add City again by itself.
    setLocations({ { "10001", "New York" } });
    openMenu();
    reveal();
    menu->addLocation();
    settle();
    ASSERT_NE(menu->presentedViewController(), nullptr) << "Add City is up";

    EXPECT_TRUE(window->handleEscape());
    settle();
    EXPECT_EQ(menu->presentedViewController(), nullptr) << "closed as its Done closes it";

    reveal();
    ASSERT_TRUE(root->underRightShowing());
    EXPECT_TRUE(window->handleEscape());
    settle();
    EXPECT_FALSE(root->underRightShowing());
    EXPECT_EQ(root->topMainScreen(), main);

    EXPECT_FALSE(window->handleEscape()) << "the main screen alone has nothing to close";
}
