#pragma once

#include "platform/base/DeviceProfile.h"

#include <functional>
#include <optional>
#include <string>

// What the program knows of the device it runs on: its class (phone sizes,
// pad, memory, speed), the scales its layouts measure by, and how it is held.
// Each answer is kept once known, for the device of the installed profile and
// the program's build kind; a change of either starts afresh. Reached through
// cfgService, which forwards each (cfgService::isIPad()).
class DeviceFacts {
public:
    // What the device helpers ask of the platform. Taken from zx::DeviceProfile by
    // default; a probe (Hooks) may supply facts no profile has (display zoom, a television,
    // a device lying face up).
    struct ScreenFacts {
        std::optional<int> idiom { 0 }; // 0 phone, 1 pad, others another kind; nullopt: not reported
        double systemVersion { 14.0 };
        double scale { 2.0 };
        double nativeScale { 2.0 };
        zx::ScreenSize bounds; // points, as the screen is held
        zx::ScreenSize nativeBounds; // pixels, portrait
        int statusBarOrientation { 1 };
        int deviceOrientation { 1 }; // 0 unknown, 5 face up, 6 face down
        std::optional<std::string> modelIdentifier;
    };
    static ScreenFacts screenFacts();
    // What the program hands the device helpers (zx::AppContext): where the
    // facts come from; without a probe, the device profile. The kept answers
    // are told by the facts while a probe is given.
    struct Hooks {
        std::function<ScreenFacts()> screenFacts;
    };
    // Forgets every kept device answer and the recorded orientation (tests).
    static void resetDeviceCaches();

    static bool isRetinaDisplay();
    static bool isIPad();
    static bool isIPadRetina();
    static bool isIPadPro105();
    static bool isIPadPro129();
    static bool isiPhone3Inch();
    static bool isiPhone4Inch();
    static bool isIPhone4_7Inch();
    static bool isIPhone5Inch();
    static bool isIPhoneX();
    static bool isIPhoneXR();
    static bool isIPhoneXMax();
    static bool isIPhoneXR_XMax();
    static bool is256MBDevice();
    static bool isSlowDevice();
    static bool is64bit();
    static int getWKDeviceScreen();
    static bool deviceHasScreenWithIdiom(int idiom, double scale, double height);

    static float scaleX(float length);
    static float scaleX1_2(float length);
    // The application's clock face layout scale: larger phones grow the face,
    // and a pad wider than the 9.7-inch one grows it with its screen. The
    // clock and the square capture of it both measure by this.
    static double clockScaleX(double length);
    static float scaleForDevice(float length);
    static float scaleMap(float length);

    static void notifyOrientationChanged();
    static void notifyOrientationChangedForced(int orientation);
    static int getCurrentOrientation();
    static bool isLandscape();
    static bool isLandscapeBack();
    static bool isPortraitBack();
    static int supportedInterfaceOrientations();
    static bool shouldAutorotateToInterfaceOrientation(int orientation);
    static int getScreenOrientation();
    static std::string orientToStr(int orientation);
};
