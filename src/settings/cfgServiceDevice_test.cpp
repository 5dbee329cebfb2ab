/*
 * Checks how device facts turn into screen classes, scale factors, orientations, icons and model
 * types. Facts reach the code in two ways: a scoped device profile describes a known screen class,
 * and a hook supplies hand-made facts for cases no profile covers. Answers are kept between calls,
 * and the widget type and recorded orientation are static too, so the fixture and the scoped
 * helper reset that state. Several tests are about exactly when a kept answer must survive and
 * when it must give way.
 */
#include "platform/runtime/AppContext.h"
#include "settings/UIDeviceHardware.h"
#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Facts = cfgService::ScreenFacts;
using SC = zx::DeviceProfile::ScreenClass;

// Installs device facts for one test and forgets every kept answer afterwards.
class ScopedScreenFacts {
public:
    // The facts are captured by value, so changing the caller's struct later has no effect; a test
    // that needs other facts installs another object.
    explicit ScopedScreenFacts(Facts facts)
        : m_context(zx::AppContext::amended<DeviceFacts::Hooks>(
            [facts](DeviceFacts::Hooks& hooks) { hooks.screenFacts = [facts] { return facts; }; }))
    {
        // Answers kept from before the hook was installed would otherwise hide the new facts.
        cfgService::resetDeviceCaches();
    }
    ~ScopedScreenFacts()
    {
        cfgService::resetDeviceCaches();
        cfgService::setWidgetType(ewtApplication);
    }
    // A copy would clear the caches and the widget type when it died, while the first object was
    // still in use.
    ScopedScreenFacts(const ScopedScreenFacts&) = delete;
    ScopedScreenFacts& operator=(const ScopedScreenFacts&) = delete;

private:
    // The hook stays installed for as long as this member lives.
    zx::AppContext::Scope m_context;
};

// Builds facts for an upright phone (idiom 0). Bounds are in points and native bounds in pixels.
// The model identifier is only a default, which the model test overwrites.
Facts phoneFacts(double width, double height, double scale, double nativeScale, zx::ScreenSize native)
{
    Facts facts;
    facts.idiom = 0;
    facts.scale = scale;
    facts.nativeScale = nativeScale;
    facts.bounds = { width, height };
    facts.nativeBounds = native;
    facts.modelIdentifier = "iPhone10,3";
    return facts;
}

// Rows are filled by position, so the order of the flags must match the columns of the table
// below. Each flag is the answer expected from one predicate.
struct ClassRow {
    SC screenClass;
    bool pad, pro105, pro129, inch3, inch4, inch4_7, inch5, x, xr, xmax;
};

class cfgServiceDevice : public ::testing::Test {
protected:
    // The widget type and the kept answers are static and would leak into the next test, even
    // after a failed one.
    void TearDown() override
    {
        cfgService::resetDeviceCaches();
        cfgService::setWidgetType(ewtApplication);
    }
};

TEST_F(cfgServiceDevice, ScreenClassesOfEveryProfile)
{
    const ClassRow rows[] = {
        { SC::Phone3_5, false, false, false, true, false, false, false, false, false, false },
        { SC::Phone4, false, false, false, false, true, false, false, false, false, false },
        { SC::Phone4_7, false, false, false, false, false, true, false, false, false, false },
        { SC::Phone5_5, false, false, false, false, false, false, true, false, false, false },
        { SC::PhoneX, false, false, false, false, false, false, false, true, false, false },
        { SC::PhoneXR, false, false, false, false, false, false, false, false, true, false },
        { SC::PhoneXSMax, false, false, false, false, false, false, false, false, false, true },
        { SC::Pad9_7, true, false, false, false, false, false, false, false, false, false },
        { SC::Pad10_5, true, true, false, false, false, false, false, false, false, false },
        { SC::Pad12_9, true, false, true, false, false, false, false, false, false, false },
    };
    for (const ClassRow& row : rows) {
        // The profile lasts for one row, so each row also checks that the previous device's
        // answers were dropped.
        zx::ScopedDeviceProfile profile { zx::DeviceProfile(row.screenClass) };
        SCOPED_TRACE(zx::DeviceProfile(row.screenClass).name());
        EXPECT_EQ(cfgService::isIPad(), row.pad);
        EXPECT_EQ(cfgService::isIPadPro105(), row.pro105);
        EXPECT_EQ(cfgService::isIPadPro129(), row.pro129);
        EXPECT_EQ(cfgService::isiPhone3Inch(), row.inch3);
        EXPECT_EQ(cfgService::isiPhone4Inch(), row.inch4);
        EXPECT_EQ(cfgService::isIPhone4_7Inch(), row.inch4_7);
        EXPECT_EQ(cfgService::isIPhone5Inch(), row.inch5);
        EXPECT_EQ(cfgService::isIPhoneX(), row.x);
        EXPECT_EQ(cfgService::isIPhoneXR(), row.xr);
        EXPECT_EQ(cfgService::isIPhoneXMax(), row.xmax);
        // The combined predicate has no column of its own; it follows from the two flags.
        EXPECT_EQ(cfgService::isIPhoneXR_XMax(), row.xr || row.xmax);
        EXPECT_EQ(cfgService::isIPadRetina(), row.pad);
    }
}

TEST_F(cfgServiceDevice, DisplayZoomOnALargePhoneLaysOutAsTheMiddleOne)
{
    // The panel is that of a large phone, but the layout is 375 by 667 points. The class follows
    // the points, and so the device factor is 2 although the reported scale is 3.
    ScopedScreenFacts zoomed { phoneFacts(375, 667, 3.0, 2.88, { 1080, 1920 }) };
    EXPECT_TRUE(cfgService::isIPhone4_7Inch());
    EXPECT_FALSE(cfgService::isIPhone5Inch());
    // The height matches; the scale does not, because the facts say 3.0 and not 2.0.
    EXPECT_FALSE(cfgService::deviceHasScreenWithIdiom(0, 2.0, 667));
    EXPECT_FLOAT_EQ(cfgService::scaleForDevice(10.0f), 20.0f);
}

TEST_F(cfgServiceDevice, AnotherKindOfDeviceIsNeitherPhoneNorPad)
{
    // The size is that of the smallest phone, so only idiom 2 can make the phone checks fail.
    Facts television = phoneFacts(320, 480, 2.0, 2.0, { 640, 960 });
    television.idiom = 2;
    ScopedScreenFacts installed { television };
    EXPECT_FALSE(cfgService::isIPad());
    EXPECT_FALSE(cfgService::isiPhone3Inch());
    EXPECT_FALSE(cfgService::isiPhone4Inch());
}

TEST_F(cfgServiceDevice, AnUnreportedIdiomCountsAsAPhone)
{
    Facts facts = phoneFacts(375, 812, 3.0, 3.0, { 1125, 2436 });
    // An empty idiom must be treated like 0, or the 375 by 812 screen would not be recognised.
    facts.idiom.reset();
    ScopedScreenFacts installed { facts };
    EXPECT_TRUE(cfgService::isIPhoneX());
}

TEST_F(cfgServiceDevice, ScreenHeightIsMeasuredUprightInLandscape)
{
    zx::ScopedDeviceProfile profile {
        zx::DeviceProfile(SC::Phone4_7).withOrientation(zx::DeviceProfile::Orientation::LandscapeHomeLeft)
    };
    // Held sideways, the 667 points are the width, yet the check still finds them as the height.
    EXPECT_TRUE(cfgService::deviceHasScreenWithIdiom(0, 2.0, 667));
    cfgService::setWidgetType(ewtClockWidget);
    // Nothing but the widget type has changed, and the same question is now answered with no.
    EXPECT_FALSE(cfgService::deviceHasScreenWithIdiom(0, 2.0, 667));
}

TEST_F(cfgServiceDevice, TheClockFaceGrowsWithLargerPhonesAndWiderPads)
{
    using Orientation = zx::DeviceProfile::Orientation;
    struct Row {
        SC screen;
        // Expected widths are the design face times a factor: 320 * 1.17 gives 374.4 on the middle
        // phones and 320 * 1.29 gives 412.8 on the large ones. The widest pad scales the doubled
        // face by its width, 640 * 1024 / 768, or about 853.3.
        double face; // the 320-point design face, in points
    } rows[] = {
        { SC::Phone4, 320 },
        { SC::Phone4_7, 320 * 1.17 },
        { SC::PhoneX, 320 * 1.17 },
        { SC::Phone5_5, 320 * 1.29 },
        { SC::PhoneXR, 320 * 1.29 },
        { SC::Pad9_7, 640 },
        { SC::Pad10_5, 695 },
        { SC::Pad12_9, 640 * 1024 / 768.0 },
    };
    for (const Row& row : rows) {
        // The face must come out the same both ways up, so the width used cannot simply be the
        // current horizontal one.
        for (Orientation held : { Orientation::Portrait, Orientation::LandscapeHomeLeft }) {
            zx::ScopedDeviceProfile device { zx::DeviceProfile(row.screen).withOrientation(held) };
            // Without this the sideways round could pass on an answer kept from the upright one.
            cfgService::resetDeviceCaches();
            EXPECT_NEAR(cfgService::clockScaleX(320), row.face, 1e-3) << static_cast<int>(row.screen);
        }
    }
}

TEST_F(cfgServiceDevice, ScaleHelpers)
{
    {
        zx::ScopedDeviceProfile pad { zx::DeviceProfile(SC::Pad9_7) };
        EXPECT_FLOAT_EQ(cfgService::scaleX(10.0f), 20.0f);
        // On this pad the factor is 2 * 1.2, so 10 becomes 24; the 10.5-inch pad below gives 26,
        // and a phone leaves 10 alone.
        EXPECT_FLOAT_EQ(cfgService::scaleX1_2(10.0f), 24.0f);
        EXPECT_FLOAT_EQ(cfgService::scaleForDevice(10.0f), 20.0f);
        cfgService::setWidgetType(ewtNowWidget);
        // A widget on a pad keeps its size, except the clock widget, which is doubled like the
        // application.
        EXPECT_FLOAT_EQ(cfgService::scaleX(10.0f), 10.0f);
        cfgService::setWidgetType(ewtClockWidget);
        EXPECT_FLOAT_EQ(cfgService::scaleX(10.0f), 20.0f);
        // The type outlives this block and has to be put back before the next profile is measured.
        cfgService::setWidgetType(ewtApplication);
    }
    {
        zx::ScopedDeviceProfile pro { zx::DeviceProfile(SC::Pad10_5) };
        EXPECT_FLOAT_EQ(cfgService::scaleX1_2(10.0f), 26.0f);
    }
    {
        zx::ScopedDeviceProfile phone { zx::DeviceProfile(SC::Phone4) };
        EXPECT_FLOAT_EQ(cfgService::scaleX(10.0f), 10.0f);
        EXPECT_FLOAT_EQ(cfgService::scaleX1_2(10.0f), 10.0f);
        EXPECT_FLOAT_EQ(cfgService::scaleForDevice(10.0f), 10.0f);
        EXPECT_FLOAT_EQ(cfgService::scaleMap(10.0f), 10.0f);
    }
    // These three classes use a factor of 3. The XR has a large screen too but uses 2, so size
    // alone does not decide.
    for (SC large : { SC::Phone5_5, SC::PhoneX, SC::PhoneXSMax }) {
        zx::ScopedDeviceProfile phone { zx::DeviceProfile(large) };
        EXPECT_FLOAT_EQ(cfgService::scaleForDevice(10.0f), 30.0f);
    }
    zx::ScopedDeviceProfile xr { zx::DeviceProfile(SC::PhoneXR) };
    EXPECT_FLOAT_EQ(cfgService::scaleForDevice(10.0f), 20.0f);
}

TEST_F(cfgServiceDevice, EarthquakeColoursAndMarkers)
{
    struct Row {
        double magnitude;
        int red, green, blue;
    };
    // The pair 4.19 and 4.2, like 8.19 and 8.2, shows that a limit belongs to the band above it.
    // 100.0 checks that a value far past the scale still gets a colour.
    const Row colours[] = { { 0.0, 238, 238, 238 }, { 4.19, 191, 204, 255 }, { 4.2, 153, 153, 255 },
        { 6.0, 255, 255, 0 }, { 8.19, 176, 0, 0 }, { 8.2, 255, 0, 0 }, { 100.0, 255, 255, 255 } };
    for (const Row& row : colours) {
        SCOPED_TRACE(row.magnitude);
        EXPECT_EQ(cfgService::getEQColorNew(row.magnitude), zx::Color::fromRGB8(row.red, row.green, row.blue));
    }
    // This older scale has its own colours, so the table above says nothing about it.
    EXPECT_EQ(cfgService::getEQColor(1.0), zx::Color::fromRGB8(128, 128, 128));
    EXPECT_EQ(cfgService::getEQColor(9.0), zx::Color::fromRGB8(0, 0, 128));

    zx::ScopedDeviceProfile phone { zx::DeviceProfile(SC::Phone4_7) };
    EXPECT_EQ(cfgService::getEQIcon(0.5), "mMagnitude1.png");
    // The file name carries the upper end of a half-magnitude step, which is itself excluded: 3.49
    // falls in the step ending at 3.5, while exactly 8.0 already belongs to the one ending at 8.5.
    EXPECT_EQ(cfgService::getEQIcon(3.49), "mMagnitude3_5.png");
    EXPECT_EQ(cfgService::getEQIcon(7.99), "mMagnitude8.png");
    EXPECT_EQ(cfgService::getEQIcon(8.0), "mMagnitude8_5.png");
    // The pad profile is installed over the phone one, and the newest decides. Only the pad's icon
    // name gets the "@2x" suffix.
    zx::ScopedDeviceProfile pad { zx::DeviceProfile(SC::Pad9_7) };
    EXPECT_EQ(cfgService::getEQIcon(3.49), "mMagnitude3_5@2x.png");
}

TEST_F(cfgServiceDevice, OrientationIsRecordedOnlyForUprightAndSidewaysPositions)
{
    Facts facts = phoneFacts(375, 667, 2.0, 2.0, { 750, 1334 });
    // Position 5 is lying face up, which says nothing about how the screen is turned, so a
    // notification must not record it.
    facts.deviceOrientation = 5;
    facts.statusBarOrientation = 1;
    {
        ScopedScreenFacts lying { facts };
        EXPECT_EQ(cfgService::getCurrentOrientation(), 5);
        cfgService::notifyOrientationChanged();
        EXPECT_EQ(cfgService::getCurrentOrientation(), 5);
        // The forced call records its argument without asking the device, which still reports 5.
        cfgService::notifyOrientationChangedForced(3);
        EXPECT_TRUE(cfgService::isLandscape());
        EXPECT_TRUE(cfgService::isLandscapeBack());
        cfgService::notifyOrientationChanged(); // still face up: the recorded 3 stays
        EXPECT_EQ(cfgService::getCurrentOrientation(), 3);
    }
    facts.deviceOrientation = 2;
    ScopedScreenFacts upsideDown { facts };
    // Position 2 is upright and so is recorded, replacing the sideways 3 forced earlier.
    cfgService::notifyOrientationChanged();
    EXPECT_TRUE(cfgService::isPortraitBack());
    EXPECT_FALSE(cfgService::shouldAutorotateToInterfaceOrientation(3));
    EXPECT_TRUE(cfgService::shouldAutorotateToInterfaceOrientation(2));
    // Bits 1 to 4 stand for the four orientations: 2 + 4 + 8 + 16 = 30.
    EXPECT_EQ(cfgService::supportedInterfaceOrientations(), 30);
}

// No orientation change is announced here, so the answers come from the profile itself. Unlike the
// phone above, which refused to turn sideways, the pad accepts it.
TEST_F(cfgServiceDevice, APadFollowsItsStatusBar)
{
    zx::ScopedDeviceProfile pad {
        zx::DeviceProfile(SC::Pad9_7).withOrientation(zx::DeviceProfile::Orientation::LandscapeHomeRight)
    };
    EXPECT_EQ(cfgService::getCurrentOrientation(), 3);
    EXPECT_TRUE(cfgService::shouldAutorotateToInterfaceOrientation(4));
    EXPECT_EQ(cfgService::getScreenOrientation(), 3);
}

TEST_F(cfgServiceDevice, ModelTypes)
{
    struct Row {
        const char* identifier;
        int type;
        bool slow, small;
    };
    // Slow and small are separate traits: the first row is slow without being a small-memory
    // device. "aarch64" names no known model, so it gets type 0 and neither trait.
    const Row rows[]
        = { { "iPhone3,1", 8, true, false }, { "iPod4,1", 14, true, true }, { "iPhone10,3", 22, false, false },
              { "iPhone1,2", 6, true, true }, { "iPad1,1", 15, true, true }, { "iPad2,5", 16, false, false },
              { "iFPGA", 26, false, false }, { "AppleTV5,3", 25, false, false }, { "aarch64", 0, false, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.identifier);
        Facts facts = phoneFacts(375, 667, 2.0, 2.0, { 750, 1334 });
        facts.modelIdentifier = row.identifier;
        // Installing the facts anew for each row also clears the answers kept for the previous
        // model.
        ScopedScreenFacts installed { facts };
        EXPECT_EQ(UIDeviceHardware::platformType(), row.type);
        EXPECT_EQ(cfgService::isSlowDevice(), row.slow);
        EXPECT_EQ(cfgService::is256MBDevice(), row.small);
        EXPECT_EQ(UIDeviceHardware::platformString(), row.identifier);
    }
    EXPECT_EQ(UIDeviceHardware::platformTypeFor("x86_64", 375), 2);
    EXPECT_EQ(UIDeviceHardware::platformTypeFor("i386", 1024), 3);
}

TEST_F(cfgServiceDevice, AKeptAnswerSurvivesTurningTheDevice)
{
    zx::ScopedDeviceProfile landscape {
        zx::DeviceProfile(SC::Phone3_5).withOrientation(zx::DeviceProfile::Orientation::LandscapeHomeLeft)
    };
    // Asked first while held sideways, the 480-point height is not seen, and the
    // answer is kept for this device.
    EXPECT_FALSE(cfgService::isiPhone3Inch());
    // Turning the device does not drop the kept answer, so the check stays false until the caches
    // are reset.
    zx::DeviceProfile::setCurrentOrientation(zx::DeviceProfile::Orientation::Portrait);
    EXPECT_FALSE(cfgService::isiPhone3Inch());
    cfgService::resetDeviceCaches();
    EXPECT_TRUE(cfgService::isiPhone3Inch());
}

// Answers are kept between calls, but never past a change of the device: a new
// profile, a widget type, or facts a probe now tells otherwise.
TEST_F(cfgServiceDevice, KeptAnswersFollowEveryChangeOfTheDevice)
{
    {
        zx::ScopedDeviceProfile phone { zx::DeviceProfile(SC::Phone4_7) };
        EXPECT_FALSE(cfgService::isIPad());
        EXPECT_TRUE(cfgService::isIPhone4_7Inch());
        EXPECT_FLOAT_EQ(cfgService::scaleForDevice(10.0f), 20.0f);
        {
            // This profile is nested in the phone's. When it ends, the phone's answers have to
            // come back without any reset, which the checks after the block confirm.
            zx::ScopedDeviceProfile pad { zx::DeviceProfile(SC::Pad12_9) };
            EXPECT_TRUE(cfgService::isIPad());
            EXPECT_TRUE(cfgService::isIPadPro129());
            EXPECT_FALSE(cfgService::isIPhone4_7Inch());
            EXPECT_FLOAT_EQ(cfgService::scaleX(10.0f), 20.0f);
            // The widget type is part of the device: a widget on a pad is not doubled.
            cfgService::setWidgetType(ewtNowWidget);
            EXPECT_FLOAT_EQ(cfgService::scaleX(10.0f), 10.0f);
            cfgService::setWidgetType(ewtApplication);
            EXPECT_FLOAT_EQ(cfgService::scaleX(10.0f), 20.0f);
        }
        EXPECT_FALSE(cfgService::isIPad());
        EXPECT_FALSE(cfgService::isIPadPro129());
        EXPECT_TRUE(cfgService::isIPhone4_7Inch());
        EXPECT_FLOAT_EQ(cfgService::scaleX(10.0f), 10.0f);
        EXPECT_FLOAT_EQ(cfgService::scaleForDevice(10.0f), 20.0f);
    }
    // A probe is asked on every call: what it tells now decides.
    Facts facts = phoneFacts(375, 667, 2.0, 2.0, { 750, 1334 });
    // This probe captures the facts by reference, unlike the scoped helper, so editing the struct
    // is enough to change the device.
    std::optional<zx::AppContext::Scope> probe;
    probe.emplace(zx::AppContext::amended<DeviceFacts::Hooks>(
        [&facts](DeviceFacts::Hooks& hooks) { hooks.screenFacts = [&facts] { return facts; }; }));
    EXPECT_FALSE(cfgService::isIPad());
    EXPECT_TRUE(cfgService::isRetinaDisplay());
    // No cache is reset here; the next two answers change only because the probe is read again.
    facts.idiom = 1;
    facts.scale = 1.0;
    EXPECT_TRUE(cfgService::isIPad());
    EXPECT_FALSE(cfgService::isRetinaDisplay());
    // The struct still says pad, so the phone answers below show that the removed probe no longer
    // counts.
    probe.reset();
    zx::ScopedDeviceProfile phone { zx::DeviceProfile(SC::Phone5_5) };
    EXPECT_FALSE(cfgService::isIPad());
    EXPECT_TRUE(cfgService::isIPhone5Inch());
}

TEST_F(cfgServiceDevice, EditionAndBuildKind)
{
    EXPECT_TRUE(cfgService::isAppType(32));
    // 0xF8920 contains the bit 32 that passes alone above; 0x10800 and 256 lack it and are
    // refused.
    EXPECT_TRUE(cfgService::isAppType(0xF8920));
    EXPECT_FALSE(cfgService::isAppType(0x10800));
    EXPECT_FALSE(cfgService::isAppType(256));
    EXPECT_FALSE(cfgService::isIntentUIType(2));
    EXPECT_EQ(cfgService::getAppID(), "ios_quorvadial");
}

} // namespace
