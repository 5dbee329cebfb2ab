/*
 * Finds the value of a keyframed property at a local time. The time becomes a fraction of the
 * duration, effectiveKeyTimes() gives the fraction at which each value is reached, and the value
 * is picked or interpolated between its two neighbours.
 */
#include "platform/layers/KeyframeAnimation.h"

#include <algorithm>

namespace zx {

// Given key times count only when there is one for each value and the mode is not Paced.
std::vector<double> KeyframeAnimation::effectiveKeyTimes() const
{
    size_t n = m_values.size();
    if (m_keyTimes.size() == n && m_mode != CalculationMode::Paced)
        return m_keyTimes;
    std::vector<double> times(n, 0);
    if (n < 2)
        return times;
    if (m_mode == CalculationMode::Paced) {
        double total = 0;
        std::vector<double> lengths(n, 0);
        for (size_t i = 1; i < n; ++i)
            total += lengths[i] = AnimationValue::distance(m_values[i - 1], m_values[i]);
        double run = 0;
        for (size_t i = 1; i < n; ++i) {
            run += lengths[i];
            // Distances 1 and 3 give times 0, 0.25 and 1. When all values are equal the times are
            // spread evenly instead of dividing by zero.
            times[i] = total > 0 ? run / total : double(i) / double(n - 1);
        }
        return times;
    }
    // Discrete keyframes share the duration equally among n values, the others among n - 1 segments.
    size_t parts = m_mode == CalculationMode::Discrete ? n : n - 1;
    // Four values give 0, 0.25, 0.5, 0.75 when discrete, and 0, 1/3, 2/3, 1 otherwise.
    for (size_t i = 0; i < n; ++i)
        times[i] = double(i) / double(parts);
    return times;
}

AnimationValue KeyframeAnimation::valueAt(double localTime, const AnimationValue& base) const
{
    if (m_values.empty())
        return base;
    if (m_values.size() == 1)
        return m_values.front();
    double fraction = pacedFraction(localTime);
    auto times = effectiveKeyTimes();
    size_t n = m_values.size();
    if (m_mode == CalculationMode::Discrete) {
        size_t index = 0;
        for (size_t i = 0; i < n; ++i)
            if (fraction >= times[i])
                index = i;
        return m_values[index];
    }
    if (fraction <= times.front())
        return m_values.front();
    if (fraction >= times.back())
        return m_values.back();
    size_t segment = 0;
    // Stops at the last segment, n - 2, so that segment + 1 stays a valid index.
    while (segment + 2 < n && fraction >= times[segment + 1])
        ++segment;
    double span = times[segment + 1] - times[segment];
    // Two equal key times make a segment of no length, which counts as finished.
    double t = span > 0 ? (fraction - times[segment]) / span : 1;
    if (segment < m_timingFunctions.size())
        t = m_timingFunctions[segment].solve(t);
    return AnimationValue::interpolate(m_values[segment], m_values[segment + 1], t);
}

AnimationValue KeyframeAnimation::cycleChange(const AnimationValue&) const
{
    if (m_values.size() < 2)
        return {};
    return AnimationValue::subtract(m_values.back(), m_values.front());
}

}
