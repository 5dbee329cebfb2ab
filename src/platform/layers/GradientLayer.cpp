#include "platform/layers/GradientLayer.h"

#include "platform/gfx/Gradient.h"
#include "platform/gfx/GraphicsContext.h"

#include <cairo.h>
#include <cmath>

namespace zx {

void GradientLayer::setColors(std::vector<Color> colors)
{
    m_colors = std::move(colors);
    markChanged();
}

void GradientLayer::setLocations(std::vector<double> locations)
{
    m_locations = std::move(locations);
    markChanged();
}

void GradientLayer::setStartPoint(Point p)
{
    m_startPoint = p;
    markChanged();
}

void GradientLayer::setEndPoint(Point p)
{
    m_endPoint = p;
    markChanged();
}

void GradientLayer::setType(Type type)
{
    m_type = type;
    markChanged();
}

AnimationValue GradientLayer::valueForKeyPath(const std::string& path) const
{
    if (path == "colors")
        return m_colors;
    if (path == "locations")
        return m_locations;
    if (path == "startPoint")
        return m_startPoint;
    if (path == "endPoint")
        return m_endPoint;
    return Layer::valueForKeyPath(path);
}

bool GradientLayer::assignKeyPath(const std::string& path, const AnimationValue& v)
{
    if (path == "colors")
        m_colors = v.toColors();
    else if (path == "locations")
        m_locations = v.toNumbers();
    else if (path == "startPoint")
        m_startPoint = v.toPoint();
    else if (path == "endPoint")
        m_endPoint = v.toPoint();
    else
        return Layer::assignKeyPath(path, v);
    return true;
}

void GradientLayer::drawDirectContent(GraphicsContext& context, double)
{
    if (m_colors.empty())
        return;
    Rect b = bounds();
    if (b.isEmpty())
        return;
    std::vector<double> locations = m_locations.size() == m_colors.size() ? m_locations : std::vector<double> {};
    Gradient gradient(m_colors, locations);
    auto at = [&](Point unit) { return Point(b.x() + unit.x * b.width(), b.y() + unit.y * b.height()); };
    Point start = at(m_startPoint);
    Point end = at(m_endPoint);
    context.save();
    context.clipToRect(b);
    unsigned extend = GradientDrawsBeforeStart | GradientDrawsAfterEnd;
    if (m_type == Type::Axial) {
        context.drawLinearGradient(gradient, start, end, extend);
    } else {
        // An ellipse around the start whose radii reach the end point on each axis.
        double rx = std::fabs(end.x - start.x);
        double ry = std::fabs(end.y - start.y);
        if (rx <= 0 || ry <= 0) {
            rx = ry = std::max(rx, ry);
            if (rx <= 0) {
                context.restore();
                return;
            }
        }
        context.translate(start.x, start.y);
        context.scale(1, ry / rx);
        context.drawRadialGradient(gradient, Point(), 0, Point(), rx, extend);
    }
    context.restore();
}

}
