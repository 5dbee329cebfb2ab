// Any bytes as an alert-map answer; every polygon's bounds and every track
// point's state are computed.
#include "feeds/geoAlerts.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    geoAlerts areas;
    areas.loadFromXML(std::string(reinterpret_cast<const char*>(data), size));
    for (int32_t i = 0; i < areas.getCount(); ++i) {
        auto area = areas.getByIndex(i);
        for (int32_t p = 0; p < area->getCount(); ++p) {
            auto polygon = area->getByIndex(p);
            polygon->getBoundingRect();
            polygon->getBoundingRegion();
            // The polygon's number doubles as the point index: with three polygons, points 0, 1
            // and 2 are requested, one from each, without first asking how many points the polygon
            // has.
            polygon->getMapPointByIndex(p);
        }
        for (int32_t p = 0; p < area->getPointCount(); ++p) {
            area->getPointByIndex(p)->getStateByDate();
            area->getPointByIndex(p)->getMapPoint();
        }
        // Outside both inner loops, so these text helpers run even for an area without polygons or
        // track points.
        geoAlerts::preprocessAlertText2(area->m_strDesc());
        geoAlert::getDateFromString(area->m_strAlertBeg());
    }
    return 0;
}
