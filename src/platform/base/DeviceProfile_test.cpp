/*
 * Checks DeviceProfile against tables of expected sizes, insets and status bars, then the choice
 * among installed profile, environment and default, the version counter, and the identifier file.
 * The installed profile and $ZEPHYRIX_DEVICE are process-wide, so profiles are installed through a
 * scoped guard and the variable is put back. The identifier test works in a temporary folder and
 * forks children that compete for one file.
 */
#include "platform/base/DeviceProfile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using zx::DeviceProfile;
using zx::SafeAreaInsets;
using zx::ScreenSize;
using Orientation = DeviceProfile::Orientation;

// The rows restate the numbers instead of reading them from the program's table, so a slip there
// shows up here. phone-xs repeats phone-x because both name one class.
TEST(DeviceProfile, EveryScreenClassHasItsSizes)
{
    struct Case {
        const char* name;
        bool pad;
        ScreenSize points;
        double scale;
        ScreenSize pixels;
    };
    const Case cases[] = {
        { "phone-3.5", false, { 320, 480 }, 2, { 640, 960 } },
        { "phone-4", false, { 320, 568 }, 2, { 640, 1136 } },
        { "phone-4.7", false, { 375, 667 }, 2, { 750, 1334 } },
        { "phone-5.5", false, { 414, 736 }, 3, { 1080, 1920 } },
        { "phone-x", false, { 375, 812 }, 3, { 1125, 2436 } },
        { "phone-xs", false, { 375, 812 }, 3, { 1125, 2436 } },
        { "phone-xs-max", false, { 414, 896 }, 3, { 1242, 2688 } },
        { "phone-xr", false, { 414, 896 }, 2, { 828, 1792 } },
        { "pad-9.7", true, { 768, 1024 }, 2, { 1536, 2048 } },
        { "pad-10.5", true, { 834, 1112 }, 2, { 1668, 2224 } },
        { "pad-12.9", true, { 1024, 1366 }, 2, { 2048, 2732 } },
    };
    for (const Case& c : cases) {
        auto profile = DeviceProfile::named(c.name);
        ASSERT_TRUE(profile) << c.name;
        EXPECT_EQ(profile->isPad(), c.pad) << c.name;
        EXPECT_EQ(profile->bounds(), c.points) << c.name;
        EXPECT_EQ(profile->scale(), c.scale) << c.name;
        EXPECT_EQ(profile->nativeBounds(), c.pixels) << c.name;
    }
    // This is 1080 pixels over 414 points; the quotient has no exact double, hence the tolerance.
    EXPECT_NEAR(DeviceProfile::named("phone-5.5")->nativeScale(), 2.608695652173913, 1e-12);
    EXPECT_FALSE(DeviceProfile::named("phone-6"));
    EXPECT_FALSE(DeviceProfile().modelIdentifier().empty());
}

TEST(DeviceProfile, ChosenByTheEnvironmentOrInstalled)
{
    const char* saved = std::getenv("ZEPHYRIX_DEVICE");
    // Copied because the setenv() calls below may invalidate the pointer from getenv(). Afterwards
    // saved is just tested for null, to tell an unset variable from an empty one.
    std::string restore = saved ? saved : "";
    unsetenv("ZEPHYRIX_DEVICE");
    EXPECT_EQ(DeviceProfile::current().name(), "phone-4.7");
    EXPECT_EQ(DeviceProfile::current().scale(), 2);
    setenv("ZEPHYRIX_DEVICE", "pad-12.9", 1);
    EXPECT_EQ(DeviceProfile::current().screenClass(), DeviceProfile::ScreenClass::Pad12_9);
    setenv("ZEPHYRIX_DEVICE", "toaster", 1);
    ::testing::internal::CaptureStderr();
    // Two calls, one warning: the find and rfind checks below hold together only if the name
    // occurs once in the captured text.
    EXPECT_EQ(DeviceProfile::current().name(), "phone-4.7");
    EXPECT_EQ(DeviceProfile::current().name(), "phone-4.7");
    std::string said = ::testing::internal::GetCapturedStderr();
    // A mistyped name is reported once, with the names that exist.
    EXPECT_NE(said.find("\"toaster\""), std::string::npos) << said;
    EXPECT_NE(said.find("pad-12.9"), std::string::npos) << said;
    EXPECT_EQ(said.find("toaster"), said.rfind("toaster")) << said;
    {
        zx::ScopedDeviceProfile scoped(*DeviceProfile::named("phone-x"));
        EXPECT_EQ(DeviceProfile::current().name(), "phone-x");
        DeviceProfile::setCurrentOrientation(Orientation::LandscapeHomeLeft);
        EXPECT_EQ(DeviceProfile::current().bounds(), (ScreenSize { 812, 375 }));
        DeviceProfile::setCurrentOrientation(Orientation::Unknown);
        EXPECT_EQ(DeviceProfile::current().orientation(), Orientation::LandscapeHomeLeft);
    }
    // The guard's destructor calls setCurrent(std::nullopt), which also forgets the rotation.
    EXPECT_EQ(DeviceProfile::current().orientation(), Orientation::Portrait);
    if (saved)
        setenv("ZEPHYRIX_DEVICE", restore.c_str(), 1);
    else
        unsetenv("ZEPHYRIX_DEVICE");
}

// Reading must leave the counter alone, while installing, turning and the guard's removal each
// raise it: from n to n+1, n+2 and n+3.
TEST(DeviceProfile, TheVersionChangesWithEveryInstalledProfileAndTurn)
{
    unsigned long long before = DeviceProfile::currentVersion();
    DeviceProfile::current();
    EXPECT_EQ(DeviceProfile::currentVersion(), before);
    unsigned long long turned = 0;
    {
        zx::ScopedDeviceProfile scoped(DeviceProfile(DeviceProfile::ScreenClass::Pad9_7));
        unsigned long long installed = DeviceProfile::currentVersion();
        EXPECT_NE(installed, before);
        DeviceProfile::setCurrentOrientation(Orientation::LandscapeHomeLeft);
        turned = DeviceProfile::currentVersion();
        EXPECT_NE(turned, installed);
        // An unknown position is not recorded, so nothing changed.
        DeviceProfile::setCurrentOrientation(Orientation::Unknown);
        EXPECT_EQ(DeviceProfile::currentVersion(), turned);
    }
    EXPECT_NE(DeviceProfile::currentVersion(), turned);
    EXPECT_NE(DeviceProfile::currentVersion(), before);
}

// Covers three branches: no housing, where the top inset equals the status bar; housing in
// portrait or upside down; housing in landscape. The pad row shows a bar that stays in landscape,
// where phones lose theirs.
TEST(DeviceProfile, StatusBarAndSafeAreaFollowTheOrientation)
{
    struct Case {
        const char* name;
        Orientation orientation;
        double statusBar;
        SafeAreaInsets insets;
    };
    const Case cases[] = {
        { "phone-4.7", Orientation::Portrait, 20, { 20, 0, 0, 0 } },
        { "phone-4.7", Orientation::LandscapeHomeRight, 0, { 0, 0, 0, 0 } },
        { "phone-x", Orientation::Portrait, 44, { 44, 0, 34, 0 } },
        { "phone-xr", Orientation::PortraitUpsideDown, 44, { 44, 0, 34, 0 } },
        { "phone-xs-max", Orientation::LandscapeHomeLeft, 0, { 0, 44, 21, 44 } },
        { "pad-10.5", Orientation::LandscapeHomeRight, 20, { 20, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        DeviceProfile profile = DeviceProfile::named(c.name)->withOrientation(c.orientation);
        EXPECT_EQ(profile.statusBarHeight(), c.statusBar) << c.name;
        EXPECT_EQ(profile.safeAreaInsets(), c.insets) << c.name;
    }
    // The version is compared with the whole number 14, so 14.0 passes and anything above it
    // fails.
    EXPECT_TRUE(DeviceProfile::isSystemVersionAtLeast(7.0));
    EXPECT_TRUE(DeviceProfile::isSystemVersionAtLeast(14.0));
    EXPECT_FALSE(DeviceProfile::isSystemVersionAtLeast(15.0));
    EXPECT_EQ(DeviceProfile::systemVersion(), "14.0");
}

TEST(DeviceProfile, VendorIdentifierIsMadeOnceAndKept)
{
    // The process id keeps simultaneous runs apart, and remove_all clears what an earlier run with
    // the same id left.
    std::string folder = std::filesystem::temp_directory_path() / ("zx-vendor-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::string path = folder + "/nested/vendor-identifier";

    std::string first = DeviceProfile::vendorIdentifierAt(path);
    EXPECT_EQ(first.size(), 36u);
    // Offset 14 follows the second dash and holds the UUID version digit.
    EXPECT_EQ(first[14], '4');
    // A later run reads the same file.
    EXPECT_EQ(DeviceProfile::vendorIdentifierAt(path), first);
    // A damaged file is replaced by a fresh identifier.
    std::ofstream(path) << "not an identifier\n";
    // The temporary stream above closed at the end of its statement, so the bad text is already in
    // the file. Linking fails as the file exists, and the rename path replaces it.
    std::string second = DeviceProfile::vendorIdentifierAt(path);
    EXPECT_NE(second, first);
    EXPECT_EQ(DeviceProfile::vendorIdentifierAt(path), second);

    // Programs starting together agree on one identifier.
    std::string racePath = folder + "/race/vendor-identifier";
    std::set<std::string> seen;
    for (int round = 0; round < 5; ++round) {
        // Each round starts with no file, so all four children may find none and try to store
        // their own UUID.
        std::filesystem::remove_all(folder + "/race");
        std::vector<pid_t> children;
        for (int i = 0; i < 4; ++i) {
            pid_t child = fork();
            if (child == 0) {
                std::string identifier = DeviceProfile::vendorIdentifierAt(racePath);
                std::ofstream(racePath + ".seen." + std::to_string(i)) << identifier;
                // _exit() ends the child without running exit handlers or the remaining tests; the
                // stream has already flushed by then.
                _exit(0);
            }
            children.push_back(child);
        }
        for (pid_t child : children)
            waitpid(child, nullptr, 0);
        std::set<std::string> answers;
        for (int i = 0; i < 4; ++i) {
            std::ifstream file(racePath + ".seen." + std::to_string(i));
            std::string answer;
            file >> answer;
            answers.insert(answer);
        }
        EXPECT_EQ(answers.size(), 1u);
        // Catches the case in which all the children failed and left equal, empty answers.
        EXPECT_EQ(answers.begin()->size(), 36u);
    }
    std::filesystem::remove_all(folder);
}
