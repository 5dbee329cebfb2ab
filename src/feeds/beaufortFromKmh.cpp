/*
 * Counts the ascending lower bounds that the speed reaches: 30 km/h passes 1, 5.6, 12, 20 and 29,
 * giving 5.
 */
#include "feeds/beaufortFromKmh.h"

#include <array>

int beaufortFromKmh(double kmh)
{
    // Lower bounds of forces 1 to 12, in km/h.
    static constexpr std::array<double, 12> kLowerBounds { 1.0, 5.6, 12, 20, 29, 39, 50, 62, 75, 89, 103, 118 };
    int force = 0;
    for (double bound : kLowerBounds) {
        // Written as a negation so that NaN also stops at once and gives 0.
        if (!(kmh >= bound))
            break;
        ++force;
    }
    return force;
}
