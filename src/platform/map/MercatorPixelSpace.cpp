/*
 * Converts degrees to whole pixels of the world square and back, and builds a view's span on those
 * conversions. The view's size is scaled from points to pixels around the centre, and its edges
 * are then turned back into degrees.
 */
#include "platform/map/MercatorPixelSpace.h"

#include <cmath>
#include <numbers>

namespace zx {

namespace {
    constexpr double kPi = std::numbers::pi;
}

double MercatorPixelSpace::longitudeToPixelSpaceX(double longitude)
{
    return std::round(kOffset + kRadius * longitude * kPi / 180.0);
}

double MercatorPixelSpace::latitudeToPixelSpaceY(double latitude)
{
    float s = std::sin(static_cast<float>(latitude * kPi / 180.0));
    double ratio = (1.0 + s) / (1.0 - s);
    float logarithm = std::log(static_cast<float>(ratio));
    // Pixel y grows southward, hence the subtraction. At latitude 0 the ratio is 1 and its
    // logarithm 0, which gives kOffset.
    return std::round(kOffset - kRadius * static_cast<double>(logarithm) / 2.0);
}

double MercatorPixelSpace::pixelSpaceXToLongitude(double pixelX)
{
    return (std::round(pixelX) - kOffset) / kRadius * 180.0 / kPi;
}

double MercatorPixelSpace::pixelSpaceYToLatitude(double pixelY)
{
    return (kPi / 2.0 - 2.0 * std::atan(std::exp((std::round(pixelY) - kOffset) / kRadius))) * 180.0 / kPi;
}

double MercatorPixelSpace::scaleForZoomLevel(unsigned zoomLevel)
{
    // Above level 20 the exponent turns negative: level 22 gives 0.25.
    return std::pow(2.0, 20.0 - static_cast<double>(zoomLevel));
}

CoordinateSpan MercatorPixelSpace::coordinateSpan(
    const LocationCoordinate2D& center, double viewWidth, double viewHeight, unsigned zoomLevel)
{
    double centerX = longitudeToPixelSpaceX(center.longitude);
    double centerY = latitudeToPixelSpaceY(center.latitude);
    double scale = scaleForZoomLevel(zoomLevel);
    double width = viewWidth * scale;
    double height = viewHeight * scale;
    double left = centerX - width / 2;
    double top = centerY - height / 2;
    double longitudeDelta = pixelSpaceXToLongitude(left + width) - pixelSpaceXToLongitude(left);
    // Latitude falls as y grows, so the difference is negated to come out positive.
    double latitudeDelta = -(pixelSpaceYToLatitude(top + height) - pixelSpaceYToLatitude(top));
    return { latitudeDelta, longitudeDelta };
}

double MercatorPixelSpace::zoomLevel(double longitudeDelta, double viewWidth)
{
    // Solves the scale for the level: 360 degrees are 2^29 pixels, so a view 512 points wide needs
    // 2^20 pixels per point, which is level 0.
    double level = 20.0 - std::log2(longitudeDelta * kRadius * kPi / (viewWidth * 180.0));
    if (std::isnan(level) || level < 0)
        return 0;
    return level;
}

MercatorPixelSpace::Grid MercatorPixelSpace::grid(
    double viewWidth, double viewHeight, double cellWidth, double cellHeight)
{
    // A cell size of zero or less gives 0 instead of a division by zero.
    return { cellWidth > 0 ? viewWidth / cellWidth : 0, cellHeight > 0 ? viewHeight / cellHeight : 0 };
}

} // namespace zx
