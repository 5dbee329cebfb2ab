/*
 * Checks which picture file imageNamedForDevice picks for each device class and for widgets, using
 * a temporary images folder. Each test writes only the files it needs, with pixel widths chosen so
 * that the returned scale and point size reveal which file was loaded. The asset root, the device
 * caches and the widget type are shared by the whole process, so the fixture resets them around
 * each test.
 */
#include "settings/screen/cfgScreen.h"

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include "platform/foundation/FileUtil.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageAssets.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using SC = zx::DeviceProfile::ScreenClass;

// A private images folder with a few files of known pixel widths.
class cfgScreenImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-images-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so the pattern holds the real
        // folder name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_previousRoot = zx::ImageAssets::shared().root();
        zx::FileUtil::createDirectories(m_root + "/images");
        zx::ImageAssets::shared().setRoot(m_root);
        // Facts cached by an earlier test would otherwise decide the lookups in this one.
        cfgService::resetDeviceCaches();
    }

    void TearDown() override
    {
        zx::ImageAssets::shared().setRoot(m_previousRoot);
        // The scoped device profile of a test body has ended by now, so whatever was cached under
        // it is dropped here.
        cfgService::resetDeviceCaches();
        // Some tests switch to a widget type, which would change the lookup path of the tests that
        // follow.
        cfgService::setWidgetType(ewtApplication);
        zx::FileUtil::removeTree(m_root);
    }

    void image(const std::string& file, double pixels)
    {
        auto picture = zx::Image::filled({ pixels, pixels }, 1, zx::Color::fromRGB8(10, 20, 30));
        ASSERT_TRUE(picture->writePNG(m_root + "/images/" + file));
    }

    std::string m_root;
    std::string m_previousRoot;
};

TEST_F(cfgScreenImages, LargePhonesPreferTripleSizeFiles)
{
    image("sun@3x.png", 30);
    image("sun@2x~ipad.png", 40);
    image("cloud-middle.png", 8);
    image("cloud-middle@2x~ipad.png", 40);
    image("moon@2x~ipad.png", 40);
    zx::ScopedDeviceProfile phone { zx::DeviceProfile(SC::Phone5_5) };

    // The triple-size file wins over the pad file: 30 pixels at 3.0 are 10 points.
    auto sun = cfgScreen::imageNamedForDevice(std::string("sun"));
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->scale(), 3.0);
    EXPECT_DOUBLE_EQ(sun->size().width, 10.0);

    // This name is on the small-cloud list, so the plain file of 8 pixels is loaded at 2.0 and
    // gives 4 points, although a pad file exists as well.
    auto cloud = cfgScreen::imageNamedForDevice(std::string("cloud-middle"));
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->scale(), 2.0);
    EXPECT_DOUBLE_EQ(cloud->size().width, 4.0);

    // Only the pad file exists, so its 40 pixels are loaded at 4.0 and give the same 10 points as
    // a triple-size file would.
    auto moon = cfgScreen::imageNamedForDevice(std::string("moon"));
    ASSERT_TRUE(moon);
    EXPECT_EQ(moon->scale(), 4.0);
    EXPECT_DOUBLE_EQ(moon->size().width, 10.0);

    EXPECT_EQ(cfgScreen::imageNamedForDevice(std::string("absent")), nullptr);
    EXPECT_EQ(cfgScreen::imageNamedForDevice(std::nullopt), nullptr);
}

TEST_F(cfgScreenImages, WidgetsLoadTheRetinaFileThemselves)
{
    image("sun@2x.png", 20);
    image("sun.png", 10);
    zx::ScopedDeviceProfile phone { zx::DeviceProfile(SC::Phone4_7) };
    cfgService::setWidgetType(ewtDayWidget);
    auto sun = cfgScreen::imageNamedForDevice(std::string("sun"));
    ASSERT_TRUE(sun);
    // The scale is what tells the two files apart, since "sun.png" at 1.0 would be 10 points wide
    // too.
    EXPECT_EQ(sun->scale(), 2.0);
    EXPECT_DOUBLE_EQ(sun->size().width, 10.0);
    EXPECT_TRUE(cfgScreen::imageNamedForPhone(std::string("sun")));
}

TEST_F(cfgScreenImages, WidgetsFindPicturesDrawnAsSvgOnly)
{
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                      "<rect width='16' height='16' fill='#f80'/></svg>";
    ASSERT_TRUE(zx::FileUtil::writeAtomically(m_root + "/images/moon-cloud.svg", svg));
    image("sun@2x.png", 20);
    zx::ScopedDeviceProfile phone { zx::DeviceProfile(SC::Phone4_7) };
    cfgService::setWidgetType(ewtNowWidget);
    // No PNG of this name exists, so the widget falls back to the named images and gets the SVG at
    // its own width of 16.
    auto moon = cfgScreen::imageNamedForDevice(std::string("moon-cloud"));
    ASSERT_TRUE(moon);
    EXPECT_DOUBLE_EQ(moon->size().width, 16.0);
    // A PNG file that exists is still the widget's first choice.
    auto sun = cfgScreen::imageNamedForDevice(std::string("sun"));
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->scale(), 2.0);
    EXPECT_EQ(cfgScreen::imageNamedForDevice(std::string("absent")), nullptr);
}

TEST_F(cfgScreenImages, ADoubleSizePictureWithoutItsFileIsTheArtworkDrawnTwiceAsLarge)
{
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='24'>"
                      "<rect width='32' height='24' fill='#f80'/></svg>";
    ASSERT_TRUE(zx::FileUtil::writeAtomically(m_root + "/images/fog.svg", svg));
    image("sun@2x.png", 20);
    // The devices take different paths: the pads go through padImage, the 4.7-inch phone through
    // namedLookup and the 5.5-inch phone through largePhoneImage.
    for (SC device : { SC::Pad9_7, SC::Pad12_9, SC::Phone4_7, SC::Phone5_5 }) {
        zx::ScopedDeviceProfile profile { zx::DeviceProfile(device) };
        // The profile changes on each pass, so the facts cached for the previous device have to go
        // first.
        cfgService::resetDeviceCaches();
        auto fog = cfgScreen::imageNamedForDevice(std::string("fog@2x.png"));
        ASSERT_TRUE(fog) << static_cast<int>(device);
        EXPECT_DOUBLE_EQ(fog->size().width, 64.0);
        EXPECT_DOUBLE_EQ(fog->size().height, 48.0);
        // Drawn at that size, not a small picture blown up: sharp to the edge.
        EXPECT_NEAR(fog->pixel(fog->pixelWidth() - 1, fog->pixelHeight() / 2).a, 1.0, 0.02);
        // A file that exists is still taken as it is.
        auto sun = cfgScreen::imageNamedForDevice(std::string("sun@2x.png"));
        ASSERT_TRUE(sun);
        EXPECT_EQ(sun->pixelWidth(), 20);
        // Doubling needs artwork under the stem, and there is none for "absent", so the result
        // stays null.
        EXPECT_EQ(cfgScreen::imageNamedForDevice(std::string("absent@2x.png")), nullptr);
    }
}

} // namespace
