/*
 * Works out header heights, font sizes and colours from the device class, the system version and
 * the widget type. Nothing is stored here; each call asks cfgService again, so results follow the
 * current device and orientation. The font overloads funnel into the one with options, which does
 * the scaling and picks the face.
 */
#include "settings/screen/cfgScreen.h"

#include "settings/cfgService.h"
#include "settings/screen/cfgScreenShared.h"

#include "platform/ui/Window.h"

namespace {

using cfgScreenShared::systemVersion;

// The window the application shows its screens in: the first one of the normal
// level on screen.
zx::Window* applicationWindow()
{
    for (zx::Window* window : zx::Window::windows()) {
        if (window->windowLevel() == zx::Window::levelNormal)
            return window;
    }
    return nullptr;
}

int topSafeAreaInsetOfApplicationWindow()
{
    // The inset comes from the device profile, not from the window; the window only decides
    // whether there is one. Without a normal-level window the result is 0 and headerHeight keeps
    // its default base.
    if (!applicationWindow())
        return 0;
    return static_cast<int>(zx::DeviceProfile::current().safeAreaInsets().top);
}

} // namespace

// ---- Header and status heights --------------------------------------------------------

int cfgScreen::headerHeight()
{
    // The status part is added to a base chosen by device, and the later choices override the
    // earlier ones. A 4.7-inch phone starts at 30, is set to 37 and, with a visible status bar on
    // version 7 or later, returns 37 + 20 = 57.
    int status = systemVersion() < 7.0 ? 0 : headerHeightUnscaled();
    int base = (cfgService::isIPhoneX() || cfgService::isIPhone5Inch()) ? 45 : (cfgService::isIPad() ? 60 : 30);
    if (cfgService::isIPhoneXR_XMax() && systemVersion() >= 11.0 && !cfgService::isWidgetType(ewtAnyWidget)) {
        if (int inset = topSafeAreaInsetOfApplicationWindow(); inset > 0)
            base = inset;
    }
    if (cfgService::isIPhone4_7Inch())
        base = 37;
    else if (cfgService::isiPhone3Inch() || cfgService::isiPhone4Inch())
        base = 32;
    return base + status;
}

int cfgScreen::headerHeightUnscaled()
{
    if (cfgService::isIPhoneX() || cfgService::isIPhoneXR_XMax())
        return 0;
    return cfgService::sharedCfgService()->prefersStatusBarHidden() ? 0 : 20;
}

int cfgScreen::appStatusHeightUnscaled()
{
    if (cfgService::isIPad())
        return 50;
    return (cfgService::isiPhone3Inch() || cfgService::isiPhone4Inch()) ? 30 : 40;
}

bool cfgScreen::prefersBlurHeader()
{
    return systemVersion() >= 8.0;
}

float cfgScreen::BIGICONW()
{
    return cfgService::scaleX(cfgService::isLandscape() ? 267 : 320);
}

// ---- Fonts and colours ------------------------------------------------------------------

zx::Font cfgScreen::defaultFontOfSize(float size, float iPadSize, int options)
{
    float points = cfgService::isIPad() ? iPadSize : size;
    // Bit 1 skips scaling for pad and phone sizes alike.
    if (!(options & 1))
        points = cfgService::scaleX(points);
    // Before version 7 the system font is used, so bit 2 has no effect there.
    if (systemVersion() < 7.0)
        return zx::Font::systemFont(points);
    return zx::Font((options & 2) ? "HelveticaNeue-UltraLight" : "HelveticaNeue-Light", points);
}

zx::Font cfgScreen::defaultFontOfSize(float size, float iPadSize)
{
    return defaultFontOfSize(size, iPadSize, 0);
}

zx::Font cfgScreen::defaultFontOfSize(float size, float iPhone47Size, int iPhone5Size, float iPadSize)
{
    float phone = size;
    if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
        phone = iPhone47Size;
    else if (cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        phone = static_cast<float>(iPhone5Size);
    // The phone size chosen above is ignored on a pad, where the called overload takes iPadSize
    // instead. Options 0 means the size is scaled.
    return defaultFontOfSize(phone, iPadSize, 0);
}

zx::Color cfgScreen::iOS7BlueColor()
{
    return zx::Color(19 / 255.0, 144 / 255.0, 1, 1);
}

zx::Color cfgScreen::iOS7RedColor()
{
    return zx::Color(0, 0.22, 122 / 255.0, 1);
}
