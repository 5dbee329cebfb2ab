// Which legends the map page's layers in view need, reported to the main
// screen as it shows them.

#include "map/eqRadarCtrl.h"

#include "map/layers/GeometryAnnotation.h"
#include "map/layers/HazardOverlay.h"

#include "screen-parts/clockStatusNotify.h"

#include "platform/map/MapView.h"
#include "platform/runtime/RunLoop.h"

// Works out which legends the overlays in view call for and passes the result to the status
// delegate. The static count looks only at its arguments; updateMapLegend feeds it the map's
// overlays, visible rectangle and zoom scale. Images count when their bounds meet the view, while
// storms come from the alert overlay's own search.
int eqRadarCtrl::legendBits(
    const std::vector<std::shared_ptr<zx::MapOverlay>>& overlays, const zx::MapRect& visible, double zoomScale)
{
    int radar = 0;
    int japanese = 0;
    int satellite = 0;
    std::shared_ptr<HazardOverlay> alerts;
    for (const auto& overlay : overlays) {
        if (auto hazard = std::dynamic_pointer_cast<HazardOverlay>(overlay)) {
            // A later alert overlay replaces an earlier one, so the last in the list decides.
            alerts = hazard;
            continue;
        }
        auto image = std::dynamic_pointer_cast<GeometryAnnotation>(overlay);
        if (!image || !image->boundingMapRect().intersectsRect(visible))
            continue;
        if (image->itemType() == GeometryAnnotation::kSatellite)
            ++satellite;
        else if (image->getRadarType() == 2)
            ++japanese;
        else
            ++radar;
    }
    int hurricanes = 0;
    if (alerts) {
        for (const auto& record : alerts->hazardsInMapRect(visible, {}, zoomScale)) {
            if (record.m_eKind == HazardRecord::kTrackPoint)
                ++hurricanes;
        }
    }
    // The Japanese legend takes the place of the plain radar one; the other two add up.
    int bits = 0;
    if (japanese > 0)
        bits = kLegendJapaneseRadar;
    else if (radar > 0)
        bits = kLegendRadar;
    if (satellite > 0)
        bits += kLegendSatellite;
    if (hurricanes > 0)
        bits += kLegendHurricane;
    return bits;
}

void eqRadarCtrl::updateMapLegend()
{
    // Off the main thread nothing is reported.
    if (!m_mapView_ || !m_statusDelegate || !zx::RunLoop::isMainThread())
        return;
    m_statusDelegate->statusImageChanged(
        legendBits(m_mapView_->overlays(), m_mapView_->visibleMapRect(), m_mapView_->zoomScale()));
}
