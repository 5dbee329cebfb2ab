/*
 * Places a map point at a coordinate the settings store accepts and can copy a quake item's values
 * into it.
 */
#include "map/EQAnnotation.h"

#include "feeds/EQItem.h"
#include "settings/cfgService.h"

EQAnnotation::EQAnnotation(const zx::LocationCoordinate2D& coordinate)
{
    if (cfgService::isCoordinateValid(coordinate.latitude, coordinate.longitude))
        m_coordinate = coordinate;
}

void EQAnnotation::load(const EQItem& item)
{
    // These are plain values: m_coordinate is not touched, so loading does not move the point.
    m_dLat_ = item.m_dLat();
    m_dLon_ = item.m_dLon();
    m_dDst_ = item.m_dDst();
    m_dDepth_ = item.m_dD();
    m_dM_ = item.m_dM();
    m_ew_ = item.m_ew();
    m_es_ = item.m_es();
    m_dt_ = item.get_dt();
    m_dtCurrent_ = item.get_dtCurrent();
    mytitle = item.m_strEQ();
}
