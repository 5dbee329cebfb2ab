#pragma once

#include "platform/color/Color.h"

#include <vector>

typedef struct _cairo_pattern cairo_pattern_t;

namespace zx {

// Colour stops along 0..1, shared by linear and radial gradient drawing.
class Gradient {
public:
    struct Stop {
        double location { 0 };
        Color color;
    };

    Gradient() = default;
    // Locations empty: the colours are spread evenly from 0 to 1.
    Gradient(const std::vector<Color>& colors, const std::vector<double>& locations = {});
    explicit Gradient(std::vector<Stop> stops);

    const std::vector<Stop>& stops() const { return m_stops; }
    bool isEmpty() const { return m_stops.empty(); }
    // The colour the gradient shows at a location, clamped to its ends.
    Color colorAt(double location) const;

    // Adds the stops to a cairo gradient pattern, each alpha multiplied by the given factor.
    void addStopsTo(cairo_pattern_t* pattern, double alpha = 1) const;

private:
    std::vector<Stop> m_stops;
};

}
