/*
 * Turns a fraction of elapsed time into progress along a cubic Bézier whose x is time and whose y
 * is progress. solve settles the ends and the linear case itself; otherwise parameterForX searches
 * for the curve parameter whose x is the given time, and sampleY reads the progress there. The
 * lookups by name only choose control points.
 */
#include "platform/layers/MediaTimingFunction.h"

#include <cmath>

namespace zx {

MediaTimingFunction MediaTimingFunction::functionWithName(Name name)
{
    switch (name) {
    case Name::Linear:
        return { 0, 0, 1, 1 };
    case Name::EaseIn:
        return { 0.42, 0, 1, 1 };
    case Name::EaseOut:
        return { 0, 0, 0.58, 1 };
    case Name::EaseInEaseOut:
        return { 0.42, 0, 0.58, 1 };
    case Name::Default:
        return { 0.25, 0.1, 0.25, 1 };
    }
    // Reached only for a value outside the enum; the default control points are linear.
    return {};
}

MediaTimingFunction MediaTimingFunction::functionWithName(std::string_view name)
{
    if (name == "easeIn")
        return functionWithName(Name::EaseIn);
    if (name == "easeOut")
        return functionWithName(Name::EaseOut);
    if (name == "easeInEaseOut")
        return functionWithName(Name::EaseInEaseOut);
    if (name == "default")
        return functionWithName(Name::Default);
    return functionWithName(Name::Linear);
}

void MediaTimingFunction::getControlPointAtIndex(int index, double values[2]) const
{
    switch (index) {
    case 0:
        values[0] = 0;
        values[1] = 0;
        break;
    case 1:
        values[0] = m_c1x;
        values[1] = m_c1y;
        break;
    case 2:
        values[0] = m_c2x;
        values[1] = m_c2y;
        break;
    default:
        values[0] = 1;
        values[1] = 1;
        break;
    }
}

// The curve's coordinates as polynomials in the curve parameter s:
// B(s) = 3(1-s)^2 s P1 + 3(1-s) s^2 P2 + s^3.
double MediaTimingFunction::sampleX(double s) const
{
    double u = 1 - s;
    return 3 * u * u * s * m_c1x + 3 * u * s * s * m_c2x + s * s * s;
}

double MediaTimingFunction::sampleY(double s) const
{
    double u = 1 - s;
    return 3 * u * u * s * m_c1y + 3 * u * s * s * m_c2y + s * s * s;
}

double MediaTimingFunction::sampleDerivativeX(double s) const
{
    double u = 1 - s;
    return 3 * u * u * m_c1x + 6 * u * s * (m_c2x - m_c1x) + 3 * s * s * (1 - m_c2x);
}

double MediaTimingFunction::parameterForX(double x) const
{
    // Newton's method converges in a few steps for well-behaved curves; fall
    // back to bisection where the slope is flat.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        double error = sampleX(s) - x;
        if (std::fabs(error) < 1e-7)
            return s;
        double slope = sampleDerivativeX(s);
        // Dividing by a nearly flat slope would throw s far off, so bisection takes over.
        if (std::fabs(slope) < 1e-6)
            break;
        s -= error / slope;
    }
    double lo = 0;
    double hi = 1;
    s = x;
    // Bisection relies on x growing with s, which holds while both control x values lie in 0..1.
    // The first probe is x itself, later ones the middle of the bracket.
    for (int i = 0; i < 60 && hi - lo > 1e-9; ++i) {
        double value = sampleX(s);
        if (std::fabs(value - x) < 1e-7)
            return s;
        if (value < x)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return s;
}

double MediaTimingFunction::solve(double t) const
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // Equal x and y in each control point make y equal x all along the curve, so no search is
    // needed.
    if (isLinear())
        return t;
    // With easeIn, t = 0.6575 gives s = 0.5, where y is 0.375 + 0.125 = 0.5.
    return sampleY(parameterForX(t));
}

}
