/*
 * Loads pictures under a fixed phone profile and compares them to tell real, unknown and fallback
 * answers apart.
 */
#include "feeds/images/iconImages.h"

#include "settings/cfgService.h"

#include "platform/base/DeviceProfile.h"

#include <gtest/gtest.h>

namespace {

TEST(IconImages, APictureForEveryCodeFallingBackToTheSetsUnknownPicture)
{
    zx::ScopedDeviceProfile phone(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4_7));
    cfgService::resetDeviceCaches();
    auto sun = iconImages::imageByCode(32, 1);
    // The unknown mark still has a name in sets 1 and 2, so these pictures come from the name
    // lookup and not from the fallback.
    auto unknownClassic = iconImages::imageByCode(-10000, 1);
    auto unknownSymbol = iconImages::imageByCode(-10000, 2);
    ASSERT_TRUE(sun);
    ASSERT_TRUE(unknownClassic);
    ASSERT_TRUE(unknownSymbol);
    EXPECT_NE(sun, unknownClassic);
    EXPECT_NE(unknownClassic, unknownSymbol);
    // A set without pictures answers the unknown symbol rather than nothing.
    EXPECT_EQ(iconImages::imageByCode(32, 42), unknownSymbol);
    cfgService::resetDeviceCaches();
}

} // namespace
