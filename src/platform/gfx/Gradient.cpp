/*
 * Keeps colour stops ordered by location, to sample a colour or to fill a cairo pattern. Both
 * constructors that take stops or colours sort them, and the sampling loop depends on that order.
 */
#include "platform/gfx/Gradient.h"

#include <algorithm>
#include <cairo.h>

namespace zx {

Gradient::Gradient(const std::vector<Color>& colors, const std::vector<double>& locations)
{
    for (size_t i = 0; i < colors.size(); ++i) {
        double location;
        // Colours beyond the given locations are spread by index: three colours without locations
        // get 0, 0.5 and 1. A single colour takes 0, which avoids dividing by zero.
        if (i < locations.size())
            location = locations[i];
        else
            location = colors.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
        m_stops.push_back({ location, colors[i] });
    }
    // A stable sort keeps stops at the same location in the order given, so a hard edge does not
    // swap its two colours.
    std::stable_sort(
        m_stops.begin(), m_stops.end(), [](const Stop& a, const Stop& b) { return a.location < b.location; });
}

Gradient::Gradient(std::vector<Stop> stops)
    : m_stops(std::move(stops))
{
    std::stable_sort(
        m_stops.begin(), m_stops.end(), [](const Stop& a, const Stop& b) { return a.location < b.location; });
}

Color Gradient::colorAt(double location) const
{
    if (m_stops.empty())
        return Color::clear();
    if (location <= m_stops.front().location)
        return m_stops.front().color;
    for (size_t i = 1; i < m_stops.size(); ++i) {
        const Stop& a = m_stops[i - 1];
        const Stop& b = m_stops[i];
        if (location <= b.location) {
            double span = b.location - a.location;
            // Between stops at 0.2 and 0.6, location 0.3 mixes a quarter of the way towards b.
            return span <= 0 ? b.color : a.color.interpolated(b.color, (location - a.location) / span);
        }
    }
    return m_stops.back().color;
}

void Gradient::addStopsTo(cairo_pattern_t* pattern, double alpha) const
{
    for (const Stop& s : m_stops)
        cairo_pattern_add_color_stop_rgba(pattern, s.location, s.color.r, s.color.g, s.color.b, s.color.a * alpha);
}

}
