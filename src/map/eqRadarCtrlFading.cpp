// The map page's thinning of crowded point bubbles while the user pinches or
// taps the map: each moved bubble is checked against the visible points
// around it and faded out when a more important one is too close.

#include "map/eqRadarCtrl.h"

#include "map/layers/wxLocationAnnotation.h"

#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/MapView.h"
#include "platform/runtime/Timer.h"

#include <algorithm>

namespace {

// Thins crowded points while the last map operation is a pinch or a tap. Moved views are queued by
// coordinate, the timer drains the queue and hands each one to the check, which measures it
// against the visible points on the map and fades it out or back in. The last operation is tested
// both when queueing and when checking, so work queued in a pinch is dropped once an operation of
// another kind takes over.
constexpr double kFadeDuration = 0.3;

bool isWeatherPoint(const wxLocationAnnotation& point)
{
    int type = point.m_itemType();
    return type == wxLocationAnnotation::kForecastCity || type == wxLocationAnnotation::kMapStep
        || type == wxLocationAnnotation::kForecastStep;
}

} // namespace

void eqRadarCtrl::wxAnnotationLocationChangedDelayed(zx::AnnotationView* view)
{
    if (m_eptzLastOperation_ != kOperationPinch && m_eptzLastOperation_ != kOperationTap)
        return;
    if (!view || !view->annotation())
        return;
    zx::LocationCoordinate2D at = view->annotation()->coordinate();
    // Keyed by coordinate, so repeated moves at one position leave one entry; the shared pointer
    // keeps the view alive until the timer runs.
    m_pUpdateAnnotations[{ at.latitude, at.longitude }]
        = std::static_pointer_cast<zx::AnnotationView>(view->shared_from_this());
}

void eqRadarCtrl::onUpdateAnnotationsTimer()
{
    float zoom = Mapzoomlevel();
    // Moved out first, so anything queued during the checks waits for the next tick instead of
    // changing the map being walked.
    auto queued = std::move(m_pUpdateAnnotations);
    m_pUpdateAnnotations.clear();
    for (const auto& [position, view] : queued)
        wxAnnotationLocationChanged(view.get(), zoom);
    // Zero means no stop is planned; the queue is drained first, so the last tick still checks its
    // bubbles.
    if (m_dScheduledStopForUpdateAnnotationsTimer != 0
        && zx::Clock::timeNow() >= m_dScheduledStopForUpdateAnnotationsTimer) {
        m_dScheduledStopForUpdateAnnotationsTimer = 0;
        if (m_pUpdateAnnotationsTimer)
            m_pUpdateAnnotationsTimer->invalidate();
        m_pUpdateAnnotationsTimer.reset();
    }
}

void eqRadarCtrl::wxAnnotationLocationChanged(zx::AnnotationView* view, float zoom)
{
    if (m_eptzLastOperation_ != kOperationPinch && m_eptzLastOperation_ != kOperationTap)
        return;
    if (!view || !m_mapView_)
        return;
    auto* point = dynamic_cast<wxLocationAnnotation*>(view->annotation().get());
    if (!point)
        return;
    double kmPerPoint = kmPerPixel();
    if (zoom == -1)
        zoom = Mapzoomlevel();
    double weatherLimit = kmPerPoint * getWeatherPointSpacing(zoom, m_pCfg_.get());
    double stationLimit = kmPerPoint * getStationPointSpacing(zoom, 1, m_pCfg_.get());
    zx::LocationCoordinate2D at = point->coordinate();

    bool crowded = false;
    for (const auto& annotation : m_mapView_->annotations()) {
        auto* other = dynamic_cast<wxLocationAnnotation*>(annotation.get());
        if (!other)
            continue;
        auto otherView = m_mapView_->viewForAnnotation(other);
        if (!otherView || otherView->alpha() == 0)
            continue;
        zx::LocationCoordinate2D there = other->coordinate();
        double distance = cfgService::gpsDistance(at.latitude, at.longitude, there.latitude, there.longitude);
        // Skips the point itself as well as any other at exactly its position.
        if (distance == 0)
            continue;
        // A lower m_iPop crowds a higher one: 3 hides 5, and equal values hide neither.
        if (isWeatherPoint(*other) && isWeatherPoint(*point) && distance < weatherLimit
            && other->m_iPop() < point->m_iPop()) {
            crowded = true;
            break;
        }
        // Source 2 yields to other sources but never crowds them; two buoys of source 2 do crowd
        // each other.
        if (other->m_itemType() == wxLocationAnnotation::kWaterPoint && distance < stationLimit
            && (other->m_iSrc() != 2 || point->m_iSrc() == 2)) {
            crowded = true;
            break;
        }
    }
    bool hide = false;
    if (crowded) {
        auto saved = savedStationCodes(1);
        const auto& station = point->m_sStation();
        // A saved station stays; a point without a station code cannot be matched, so it goes.
        hide = !station || std::find(saved.begin(), saved.end(), *station) == saved.end();
    }
    // Only a fully shown or fully faded view changes; -1 leaves any other alpha alone.
    double target = -1;
    if (hide && view->alpha() == 1)
        target = 0;
    else if (!hide && view->alpha() == 0)
        target = 1;
    if (target < 0)
        return;
    if (cfgService::isIPad()) {
        view->setAlpha(target);
        return;
    }
    std::weak_ptr<zx::View> weak = view->weak_from_this();
    zx::View::animateWithDuration(kFadeDuration, [weak, target] {
        if (auto faded = weak.lock())
            faded->setAlpha(target);
    });
}
