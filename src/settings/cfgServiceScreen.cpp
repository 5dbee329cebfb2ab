#include "settings/cfgService.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/runtime/Timer.h"
#include "platform/services/Altimeter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

constexpr int kAnyWidget = 7;

double systemVersion()
{
    return cfgService::screenFacts().systemVersion;
}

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
    if (!applicationWindow())
        return 0;
    return static_cast<int>(zx::DeviceProfile::current().safeAreaInsets().top);
}

// The clock's own layout scale, which the square crop of a capture follows.
double clockScaleX(double length)
{
    if (cfgService::isIPhone5Inch() || cfgService::isIPhoneXR() || cfgService::isIPhoneXMax())
        return length * 1.29;
    if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
        return length * 1.17;
    return cfgService::scaleX(static_cast<float>(length));
}

// Renders the view's layer tree, as it is on screen now, scaled into the rectangle.
void drawViewHierarchy(zx::GraphicsContext& ctx, zx::View& view, const zx::Rect& rect)
{
    zx::Rect bounds = view.bounds();
    if (bounds.isEmpty())
        return;
    ctx.save();
    ctx.translate(rect.minX(), rect.minY());
    ctx.scale(rect.width() / bounds.width(), rect.height() / bounds.height());
    ctx.translate(-bounds.minX(), -bounds.minY());
    ctx.concat(view.layer().transformToSuperlayer().invertedOrSelf());
    view.layer().renderInContext(ctx);
    ctx.restore();
}

} // namespace

// ---- Header and status heights --------------------------------------------------------

int cfgService::headerHeight()
{
    int status = systemVersion() < 7.0 ? 0 : headerHeightUnscaled();
    int base = (isIPhoneX() || isIPhone5Inch()) ? 45 : (isIPad() ? 60 : 30);
    if (isIPhoneXR_XMax() && systemVersion() >= 11.0 && !isWidgetType(kAnyWidget)) {
        if (int inset = topSafeAreaInsetOfApplicationWindow(); inset > 0)
            base = inset;
    }
    if (isIPhone4_7Inch())
        base = 37;
    else if (isiPhone3Inch() || isiPhone4Inch())
        base = 32;
    return base + status;
}

int cfgService::headerHeightUnscaled()
{
    if (isIPhoneX() || isIPhoneXR_XMax())
        return 0;
    return sharedCfgService()->prefersStatusBarHidden() ? 0 : 20;
}

int cfgService::appStatusHeightUnscaled()
{
    if (isIPad())
        return 50;
    return (isiPhone3Inch() || isiPhone4Inch()) ? 30 : 40;
}

bool cfgService::prefersBlurHeader()
{
    return systemVersion() >= 8.0;
}

float cfgService::BIGICONW()
{
    return scaleX(isLandscape() ? 267 : 320);
}

// ---- Fonts and colours ------------------------------------------------------------------

zx::Font cfgService::defaultFontOfSize(float size, float iPadSize, int options)
{
    float points = isIPad() ? iPadSize : size;
    if (!(options & 1))
        points = scaleX(points);
    if (systemVersion() < 7.0)
        return zx::Font::systemFont(points);
    return zx::Font((options & 2) ? "HelveticaNeue-UltraLight" : "HelveticaNeue-Light", points);
}

zx::Font cfgService::defaultFontOfSize(float size, float iPadSize)
{
    return defaultFontOfSize(size, iPadSize, 0);
}

zx::Font cfgService::defaultFontOfSize(float size, float iPhone47Size, int iPhone5Size, float iPadSize)
{
    float phone = size;
    if (isIPhone4_7Inch() || isIPhoneX())
        phone = iPhone47Size;
    else if (isIPhone5Inch() || isIPhoneXMax() || isIPhoneXR())
        phone = static_cast<float>(iPhone5Size);
    return defaultFontOfSize(phone, iPadSize, 0);
}

zx::Color cfgService::iOS7BlueColor()
{
    return zx::Color(19 / 255.0, 144 / 255.0, 1, 1);
}

zx::Color cfgService::iOS7RedColor()
{
    return zx::Color(0, 0.22, 122 / 255.0, 1);
}

// ---- Images -----------------------------------------------------------------------------

std::shared_ptr<const zx::Image> cfgService::captureViewEx(zx::View* view, int options)
{
    if (!view)
        return nullptr;
    auto label = imageNamedForDevice(std::string("label"));
    double labelWidth = label ? label->size().width : 0;
    zx::Screen& screen = zx::Screen::mainScreen();
    zx::Rect rect = screen.bounds();
    if (!sharedCfgService()->prefersStatusBarHidden() && systemVersion() >= 7.0 && !isWidgetType(kAnyWidget)) {
        double bar = screen.statusBarHeight();
        rect.origin.y -= bar;
        rect.size.height -= bar;
    }
    bool padLandscape = isIPad() && isLandscape();
    if (systemVersion() < 8.0 && padLandscape)
        rect.size = zx::Size(rect.height(), rect.width());
    bool square = options == 1 || options == 2;
    double side = padLandscape ? rect.width() : rect.height();
    zx::Size canvas = square ? zx::Size(side, side) : rect.size;
    double labelX = rect.width() - labelWidth;
    auto image = zx::Image::render(canvas, screen.scale(), [&](zx::GraphicsContext& ctx) {
        if (options == 1) {
            ctx.fillRect(zx::Rect(rect.origin, canvas), zx::Color::black());
            double shift = (side - rect.width()) / 2;
            rect.origin.x = shift;
            labelX += shift;
        }
        drawViewHierarchy(ctx, *view, rect);
        if (label)
            ctx.drawImage(*label, zx::Point(labelX, 0));
    });
    if (options != 2 || !image)
        return image;
    double crop = static_cast<float>(clockScaleX(320));
    double drop = padLandscape ? 0 : 20;
    zx::Point origin(-(rect.midX() - crop / 2), drop - (rect.midY() - crop / 2));
    return zx::Image::render(zx::Size(crop, crop), 1, [&](zx::GraphicsContext& ctx) {
        ctx.drawImage(*image, zx::Rect(origin, image->size()));
        if (label)
            ctx.drawImage(*label, zx::Point(crop - labelWidth, 0));
    });
}

std::shared_ptr<const zx::Image> cfgService::captureView(zx::View* view)
{
    return captureViewEx(view, 0);
}

std::shared_ptr<const zx::Image> cfgService::imageWithImage(const std::shared_ptr<const zx::Image>& image, float scale)
{
    if (!image)
        return nullptr;
    zx::Size size = image->size();
    return zx::Image::render(
        size, scale,
        [&](zx::GraphicsContext& ctx) {
            ctx.setInterpolationQuality(zx::InterpolationQuality::High);
            ctx.drawImage(*image, zx::Rect(0, 0, size.width, size.height));
        },
        true);
}

std::shared_ptr<const zx::Image> cfgService::rotateImage(const std::shared_ptr<const zx::Image>& image, float radians)
{
    if (!image)
        return nullptr;
    zx::Size size = image->size();
    double c = std::fabs(std::cos(radians));
    double s = std::fabs(std::sin(radians));
    // The bounding box of the turned rectangle, rounded off where the turn leaves
    // the sides a hair away from whole points.
    auto snap = [](double v) { return std::fabs(v - std::round(v)) < 1e-4 ? std::round(v) : v; };
    zx::Size turned(snap(size.width * c + size.height * s), snap(size.width * s + size.height * c));
    return zx::Image::render(turned, 1, [&](zx::GraphicsContext& ctx) {
        ctx.translate(turned.width / 2, turned.height / 2);
        ctx.rotate(radians);
        ctx.drawImage(*image, zx::Rect(-size.width / 2, -size.height / 2, size.width, size.height));
    });
}

// ---- Deferred calls and device capabilities -----------------------------------------------

void cfgService::runBlock(const std::function<void()>& block)
{
    if (block)
        block();
}

void cfgService::runAfterDelay(float delay, std::function<void()> block)
{
    zx::Timer::scheduled(delay, false, [block = std::move(block)] { runBlock(block); });
}

bool cfgService::isAltimeterPresent()
{
    if (isWidgetType(kAnyWidget) || systemVersion() < 8.0)
        return false;
    return zx::Altimeter::isRelativeAltitudeAvailable();
}

bool cfgService::isAccessibilityTransparencyDisabled()
{
    // The desktop has no setting to reduce transparency.
    return false;
}
