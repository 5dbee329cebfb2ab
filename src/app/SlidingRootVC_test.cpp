#include "app/SideMenuTestSupport.h"

#include "platform/ui/Window.h"

TEST_F(SideMenuTest, EscapeClosesWhatTheSideMenuShowsThenTheMenuThenNothing)
{
    // With no place saved the main screen would open Add City again by itself.
    setLocations({ { "10001", "New York" } });
    openMenu();
    reveal();
    menu->addLocation();
    settle();
    ASSERT_NE(menu->presentedViewController(), nullptr) << "Add City is up";

    EXPECT_TRUE(zx::Window::dispatchEscape());
    settle();
    EXPECT_EQ(menu->presentedViewController(), nullptr) << "closed as its Done closes it";

    reveal();
    ASSERT_TRUE(root->underRightShowing());
    EXPECT_TRUE(zx::Window::dispatchEscape());
    settle();
    EXPECT_FALSE(root->underRightShowing());
    EXPECT_EQ(root->topMainScreen(), main);

    EXPECT_FALSE(zx::Window::dispatchEscape()) << "the main screen alone has nothing to close";
}
