/*
 * Holds the position of the location's mark, checked by the settings store when the mark is
 * constructed.
 */
#include "map/LocationPointAnnotation.h"

#include "settings/cfgService.h"

LocationPointAnnotation::LocationPointAnnotation(const zx::LocationCoordinate2D& coordinate)
{
    if (cfgService::isCoordinateValid(coordinate.latitude, coordinate.longitude))
        m_coordinate = coordinate;
}

void LocationPointAnnotation::setCoordinate(const zx::LocationCoordinate2D& coordinate)
{
    m_coordinate = coordinate;
    // Keeps the separate values in step with the coordinate when the mark moves.
    m_dLat_ = coordinate.latitude;
    m_dLon_ = coordinate.longitude;
}
