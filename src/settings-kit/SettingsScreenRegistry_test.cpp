/*
 * Checks that the registry hands the opener's arguments unchanged to the registered factory, and
 * answers with nothing before registration and after removal. Each factory makes a recording
 * screen, which the test casts back to compare the pointers and the row it received. The
 * registry's tables are shared by the whole process, so the fixture empties what the tests filled.
 */
#include "settings-kit/SettingsScreenRegistry.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A screen that remembers what it was made with.
struct MadeScreen : zx::ViewController {
    PreferencesViewControllerDelegate* preferences { nullptr };
    LocationSettingsDelegate* locationDelegate { nullptr };
    locationsPopoverDelegate* picker { nullptr };
    zx::View* background { nullptr };
    // Starts at a value no test passes, so the expected row 2 can only have come through the
    // factory.
    int row { -1 };
};

// Invented addresses that serve only for comparison: the registry passes pointers on without
// following them, and neither may a factory in these tests. They differ from one another, so a
// failed comparison shows which value arrived.
PreferencesViewControllerDelegate* const kPreferences = reinterpret_cast<PreferencesViewControllerDelegate*>(0x10);
LocationSettingsDelegate* const kLocationDelegate = reinterpret_cast<LocationSettingsDelegate*>(0x20);
locationsPopoverDelegate* const kPicker = reinterpret_cast<locationsPopoverDelegate*>(0x30);
zx::View* const kBackground = reinterpret_cast<zx::View*>(0x40);

class SettingsScreenRegistryTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early. Without it a factory would stay registered, and
    // the opening checks that nothing is made would fail if the tests were repeated in one
    // process.
    void TearDown() override
    {
        SettingsScreenRegistry::registerScreen("registryTestScreen", nullptr);
        SettingsScreenRegistry::registerLocationPanel(nullptr);
        SettingsScreenRegistry::registerPushOptions(nullptr);
        SettingsScreenRegistry::registerLocationPicker(nullptr);
    }
};

TEST_F(SettingsScreenRegistryTest, AClassOpensByNameWithTheOpenersDelegateUntilItIsTakenAway)
{
    // Establishes that the name is free, so the later success is due to the registration below.
    EXPECT_FALSE(SettingsScreenRegistry::makeScreen("registryTestScreen", kPreferences));
    SettingsScreenRegistry::registerScreen("registryTestScreen", [](PreferencesViewControllerDelegate* delegate) {
        auto screen = std::make_shared<MadeScreen>();
        screen->preferences = delegate;
        return std::static_pointer_cast<zx::ViewController>(screen);
    });
    EXPECT_TRUE(SettingsScreenRegistry::hasScreen("registryTestScreen"));
    auto names = SettingsScreenRegistry::classNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "registryTestScreen"), names.end());
    auto made
        = std::dynamic_pointer_cast<MadeScreen>(SettingsScreenRegistry::makeScreen("registryTestScreen", kPreferences));
    // An ASSERT rather than an EXPECT, because the next line dereferences the screen; a null here
    // also covers a screen of another type.
    ASSERT_TRUE(made);
    EXPECT_EQ(made->preferences, kPreferences);
    // The class is registered at this point, so the missing navigation stack is the only reason
    // for the refusal.
    EXPECT_FALSE(SettingsScreenRegistry::pushScreen("registryTestScreen", kPreferences, nullptr))
        << "nothing to push onto";

    // The nullptr becomes an empty std::function, which takes the erasing branch of
    // registerScreen.
    SettingsScreenRegistry::registerScreen("registryTestScreen", nullptr);
    EXPECT_FALSE(SettingsScreenRegistry::hasScreen("registryTestScreen"));
    EXPECT_FALSE(SettingsScreenRegistry::makeScreen("registryTestScreen", kPreferences));
}

// The panels opened with more than a delegate: none before a library registers
// it, then made with exactly the opener's arguments, and never a class name.
TEST_F(SettingsScreenRegistryTest, PanelsAreMadeWithTheOpenersArgumentsOnlyOnceRegistered)
{
    EXPECT_FALSE(SettingsScreenRegistry::makeLocationPanel(2, kLocationDelegate));
    EXPECT_FALSE(SettingsScreenRegistry::makePushOptions(kPreferences));
    EXPECT_FALSE(SettingsScreenRegistry::makeLocationPicker(kBackground, kPicker));
    // Kept for comparison at the end instead of expecting an empty list, so the test holds
    // whatever other screens are registered in the process.
    auto before = SettingsScreenRegistry::classNames();

    SettingsScreenRegistry::registerLocationPanel([](int row, LocationSettingsDelegate* delegate) {
        auto screen = std::make_shared<MadeScreen>();
        screen->row = row;
        screen->locationDelegate = delegate;
        return std::static_pointer_cast<zx::ViewController>(screen);
    });
    SettingsScreenRegistry::registerPushOptions([](PreferencesViewControllerDelegate* delegate) {
        auto screen = std::make_shared<MadeScreen>();
        screen->preferences = delegate;
        return std::static_pointer_cast<zx::ViewController>(screen);
    });
    // The one factory with two pointer arguments; each goes to its own field, so both are checked
    // separately.
    SettingsScreenRegistry::registerLocationPicker([](zx::View* background, locationsPopoverDelegate* delegate) {
        auto screen = std::make_shared<MadeScreen>();
        screen->background = background;
        screen->picker = delegate;
        return std::static_pointer_cast<zx::ViewController>(screen);
    });

    auto panel = std::dynamic_pointer_cast<MadeScreen>(SettingsScreenRegistry::makeLocationPanel(2, kLocationDelegate));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->row, 2);
    EXPECT_EQ(panel->locationDelegate, kLocationDelegate);
    auto options = std::dynamic_pointer_cast<MadeScreen>(SettingsScreenRegistry::makePushOptions(kPreferences));
    ASSERT_TRUE(options);
    EXPECT_EQ(options->preferences, kPreferences);
    auto picker
        = std::dynamic_pointer_cast<MadeScreen>(SettingsScreenRegistry::makeLocationPicker(kBackground, kPicker));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->background, kBackground);
    EXPECT_EQ(picker->picker, kPicker);
    // Registering and making the three panels must leave the list of class names exactly as it
    // was.
    EXPECT_EQ(SettingsScreenRegistry::classNames(), before);
}

} // namespace
