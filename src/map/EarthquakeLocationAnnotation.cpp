/*
 * Holds one quake's values for the map, copied from a feed item, and decides from the item's unit
 * settings whether distances read in miles.
 */
#include "map/EarthquakeLocationAnnotation.h"

#include "feeds/EQItem.h"
#include "settings/cfgService.h"

namespace {

constexpr int kWindMilesPerHour = 1;
constexpr int kSizeAutomatic = 0;
constexpr int kSizeImperial = 2;

} // namespace

EarthquakeLocationAnnotation::EarthquakeLocationAnnotation(const zx::LocationCoordinate2D& coordinate)
{
    if (cfgService::isCoordinateValid(coordinate.latitude, coordinate.longitude))
        m_coordinate = coordinate;
}

void EarthquakeLocationAnnotation::load(const std::shared_ptr<EQItem>& item)
{
    if (!item)
        return;
    m_item = item;
    mytitle = item->m_strEQ();
    // The mark itself stays at the constructor's coordinate.
    m_dLat_ = item->m_dLat();
    m_dLon_ = item->m_dLon();
    m_dM_ = item->m_dM();
    m_dDst_ = item->m_dDst();
    m_dDepth_ = item->m_dD();
    m_ew_ = item->m_ew();
    m_es_ = item->m_es();
    m_dt = item->get_dt();
}

bool EarthquakeLocationAnnotation::usesMiles() const
{
    // Size unit 2 gives miles whatever the wind unit; 0 gives them only with wind unit 1. Before a
    // load both are 0, which means kilometres.
    return m_es_ == kSizeImperial || (m_es_ == kSizeAutomatic && m_ew_ == kWindMilesPerHour);
}
