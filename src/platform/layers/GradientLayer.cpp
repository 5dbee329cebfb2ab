/*
 * Fills the layer's bounds with an axial or radial gradient, drawn straight into the context it is
 * given. The setters mark the layer changed without comparing, so setting an equal value still
 * counts as a change. The property table extends Layer's, which lets the colours, locations and
 * end points be read and written by property or key path.
 */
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

const LayerPropertyTable& GradientLayer::classProperties()
{
    using P = LayerProperty;
    // The type has no row, so it can be changed through setType() but not by key path.
    static const PropertyRow rows[] = {
        memberRow<&GradientLayer::m_colors>(P::Colors, "colors"),
        memberRow<&GradientLayer::m_locations>(P::Locations, "locations"),
        memberRow<&GradientLayer::m_startPoint>(P::StartPoint, "startPoint"),
        memberRow<&GradientLayer::m_endPoint>(P::EndPoint, "endPoint"),
    };
    static const LayerPropertyTable table(&Layer::classProperties(), rows);
    return table;
}

namespace {
    // Builds the table during static initialisation, so that its key paths are registered before
    // they are looked up by name.
    [[maybe_unused]] const LayerPropertyTable& gradientPropertiesAtStart = GradientLayer::classProperties();
}

void GradientLayer::drawDirectContent(GraphicsContext& context, double)
{
    if (m_colors.empty())
        return;
    Rect b = bounds();
    if (b.isEmpty())
        return;
    // Locations that do not match the colours one to one are dropped, and the colours are spread
    // evenly.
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
        // With one radius zero the other serves for both axes, giving a circle; with both zero
        // nothing is drawn, and the saved state is still restored.
        if (rx <= 0 || ry <= 0) {
            rx = ry = std::max(rx, ry);
            if (rx <= 0) {
                context.restore();
                return;
            }
        }
        context.translate(start.x, start.y);
        // A circle of radius rx is squeezed into the ellipse: radii 50 and 25 give a vertical
        // scale of 0.5.
        context.scale(1, ry / rx);
        context.drawRadialGradient(gradient, Point(), 0, Point(), rx, extend);
    }
    context.restore();
}

}
