#pragma once

#include <string_view>

namespace zx {

// The pacing of an animation: a cubic Bézier from (0, 0) to (1, 1) whose two
// inner control points shape how progress follows time.
class MediaTimingFunction {
public:
    enum class Name { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

    constexpr MediaTimingFunction() = default;
    constexpr MediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
        : m_c1x(c1x)
        , m_c1y(c1y)
        , m_c2x(c2x)
        , m_c2y(c2y)
    { }

    static MediaTimingFunction functionWithName(Name name);
    // Accepts "linear", "easeIn", "easeOut", "easeInEaseOut" and "default"; anything else is linear.
    static MediaTimingFunction functionWithName(std::string_view name);
    static MediaTimingFunction functionWithControlPoints(double c1x, double c1y, double c2x, double c2y)
    {
        return { c1x, c1y, c2x, c2y };
    }

    // The control point at index 0..3 (0 is (0, 0), 3 is (1, 1)).
    void getControlPointAtIndex(int index, double values[2]) const;

    // Progress (0..1, may overshoot for curves that do) at the time fraction t in 0..1.
    double solve(double t) const;

    bool isLinear() const { return m_c1x == m_c1y && m_c2x == m_c2y; }
    bool operator==(const MediaTimingFunction&) const = default;

private:
    double sampleX(double s) const;
    double sampleY(double s) const;
    double sampleDerivativeX(double s) const;
    double parameterForX(double x) const;

    double m_c1x { 0 };
    double m_c1y { 0 };
    double m_c2x { 1 };
    double m_c2y { 1 };
};

}
