/*
 * Answers sizes, fonts and images for the current device, asking the device profile afresh at each
 * call.
 */
#include "ControlMetrics.h"

#include "platform/base/DeviceProfile.h"

bool ControlMetrics::isIPad()
{
    return zx::DeviceProfile::current().isPad();
}

bool ControlMetrics::isIPadRetina()
{
    return isIPad() && zx::DeviceProfile::current().scale() >= 2;
}

double ControlMetrics::scaleX(double length)
{
    return isIPad() ? length * 2 : length;
}

zx::Font ControlMetrics::defaultFontOfSize(double size, double iPadSize, int options)
{
    // With size 14 and iPadSize 18 a pad gets 36 points, or 18 when bit 1 is set; other devices
    // get 14 either way.
    double points = isIPad() ? iPadSize : size;
    if (!(options & 1))
        points = scaleX(points);
    return zx::Font((options & 2) ? "HelveticaNeue-UltraLight" : "HelveticaNeue-Light", points);
}

zx::ImagePtr ControlMetrics::imageNamed(const std::string& name)
{
    if (name.empty())
        return nullptr;
    if (auto image = zx::Image::named(name))
        return image;
    // Names may carry a file ending and a pixel-density mark; the assets resolve both themselves.
    std::string base = name;
    for (const std::string suffix : { ".png", "@2x" }) {
        if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
            base.erase(base.size() - suffix.size());
    }
    return base == name ? nullptr : zx::Image::named(base);
}

double ControlMetrics::screenScale()
{
    return zx::DeviceProfile::current().scale();
}
