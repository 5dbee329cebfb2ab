/*
 * Keeps one set of makers for the whole program in a function-local static, created on first use
 * and replaced as a whole by install.
 */
#include "screen-parts/MapPopoverCards.h"

namespace {

MapPopoverCards::Makers& installed()
{
    static MapPopoverCards::Makers makers;
    return makers;
}

}

void MapPopoverCards::install(Makers makers)
{
    installed() = std::move(makers);
}

const MapPopoverCards::Makers& MapPopoverCards::makers()
{
    return installed();
}

bool MapPopoverCards::isInstalled()
{
    const Makers& m = installed();
    return m.forecast && m.forecastHeight && m.buoy && m.tide && m.air && m.alerts;
}
