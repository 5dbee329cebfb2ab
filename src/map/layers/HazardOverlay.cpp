/*
 * Turns an alert feed into a flat list of records, one per drawable polygon and one per storm
 * point, and picks from it what a tile needs. load rebuilds the list, the details by alert index
 * and the bounding rectangle; hazardsInMapRect then hands out copies in list order. Drawing
 * threads report hits for the round they started in, and resetHits begins a new one. Only the hits
 * and the round are behind m_hitLock, so load must not overlap with draws.
 */
#include "map/layers/HazardOverlay.h"

#include "feeds/geoAlerts.h"

namespace {

// Strict: a value of exactly 0 is on neither side.
bool signFlips(double a, double b)
{
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

zx::MapRect spanOf(const zx::MapPoint& a, const zx::MapPoint& b)
{
    return zx::mapRectMake(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// Compares the box around a segment, not the line itself. A diagonal from (0, 0) to (10, 10) meets
// a small tile at (8, 1) that it never crosses, so the choice errs towards extra records.
bool meets(const zx::MapRect& segment, const zx::MapRect& mapRect)
{
    return segment.intersectsRect(mapRect) || segment.containsRect(mapRect);
}

// The key is the alert's index, so all polygons of one alert share it and are hit or highlighted
// together. Vertices are copied unfiltered; drawAreas leaves non-finite ones out of its path.
HazardRecord areaRecord(const geoVector& polygon, const zx::MapRect& bounds, const geoAlert& alert, int32_t key)
{
    HazardRecord record;
    record.m_eKind = HazardRecord::kArea;
    record.m_iKey = key;
    record.m_rect = bounds;
    record.m_iCount = polygon.getCount();
    record.m_uColor = alert.m_iColor();
    record.m_pPoints.reserve(static_cast<std::size_t>(record.m_iCount));
    for (int32_t k = 0; k < record.m_iCount; ++k)
        record.m_pPoints.push_back(polygon.getMapPointByIndex(k));
    return record;
}

// Point j must exist, which load checks first. The key is unique only within its alert, so
// m_iAlert is needed to tell two storms apart.
HazardRecord trackRecord(const geoAlert& alert, int32_t alertIndex, int32_t j)
{
    auto point = alert.getPointByIndex(j);
    HazardRecord record;
    record.m_eKind = HazardRecord::kTrackPoint;
    record.m_iKey = HazardRecord::kTrackKeyBase + j;
    record.m_iAlert = alertIndex;
    record.m_iCount = 1;
    record.m_iPointIndex = point->m_iIndex();
    record.m_iTotal = alert.getPointCount();
    // A state of -1 means the feed gave none, and it is worked out from the date instead.
    record.m_eState = point->m_esst() == -1 ? point->getStateByDate() : point->m_esst();
    record.m_eLabel = point->m_espt();
    record.m_iWind = point->m_ws();
    record.m_iWindSpeed0 = point->m_wspd0();
    record.m_iWindSpeed1 = point->m_wspd1();
    record.m_iWindSpeed2 = point->m_wspd2();
    record.m_iWindRadius0 = point->m_wrad0();
    record.m_iWindRadius1 = point->m_wrad1();
    record.m_iWindRadius2 = point->m_wrad2();
    record.m_dTime = point->m_pdtTime() ? point->m_pdtTime()->timeIntervalSinceReferenceDate() : 0;
    zx::MapPoint here = point->getMapPoint();
    record.m_pPoints.push_back(here);
    auto here2D = point->getMapCoordinate();
    if (auto next = alert.getPointByIndex(j + 1)) {
        auto there = next->getMapCoordinate();
        record.m_blLatFlipNext = signFlips(here2D.latitude, there.latitude);
        record.m_blLonFlipNext = signFlips(here2D.longitude, there.longitude);
        record.m_ptNext = next->getMapPoint();
        // For neighbours on either side of the 180th meridian this box spans nearly the whole
        // world, so tiles at both edges select the segment.
        record.m_rectNext = spanOf(here, record.m_ptNext);
    }
    if (j > 0) {
        if (auto previous = alert.getPointByIndex(j - 1)) {
            auto there = previous->getMapCoordinate();
            record.m_blLatFlipPrev = signFlips(there.latitude, here2D.latitude);
            record.m_blLonFlipPrev = signFlips(there.longitude, here2D.longitude);
            record.m_ptPrev = previous->getMapPoint();
            record.m_rectPrev = spanOf(here, record.m_ptPrev);
        }
    }
    return record;
}

std::shared_ptr<sAlertDetails> detailsOf(const geoAlert& alert)
{
    auto details = std::make_shared<sAlertDetails>();
    details->sDesc = alert.m_strDesc();
    details->sType = alert.m_strType();
    details->sBeg = alert.m_strAlertBeg();
    details->sEnd = alert.m_strAlertEnd();
    details->m_iID = alert.m_iID();
    details->m_iClass = alert.m_iClassID();
    details->m_iType = alert.m_iTypeID();
    details->m_iIDH = alert.m_iIDH();
    return details;
}

} // namespace

void HazardOverlay::load(const geoAlerts* feed, float transparency, bool whitefill)
{
    // A percentage becomes an opacity: 60 gives 0.4, which drawAreas uses as the fill's alpha.
    m_transparency = (100 - transparency) / 100;
    m_blwhitefill = whitefill;
    m_gridDetails.clear();
    freeHazardRecords(m_grid);

    bool anyArea = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    int32_t alerts = feed ? feed->getCount() : 0;
    // Skipped alerts still use up their index, so keys always match positions in the feed.
    for (int32_t i = 0; i < alerts; ++i) {
        auto alert = feed->getByIndex(i);
        if (!alert)
            continue;
        for (int32_t j = 0; j < alert->getCount(); ++j) {
            auto polygon = alert->getByIndex(j);
            if (!polygon)
                continue;
            // No valid vertex, or an area across the 180th meridian: nothing to draw.
            zx::MapRect bounds = polygon->getBoundingRect();
            if (bounds.isNull())
                continue;
            m_grid.push_back(areaRecord(*polygon, bounds, *alert, i));
            // The first area sets the bounds outright; starting from the zeros would stretch them
            // to the map's origin. Track points do not widen them.
            minX = anyArea ? std::min(minX, bounds.minX()) : bounds.minX();
            minY = anyArea ? std::min(minY, bounds.minY()) : bounds.minY();
            maxX = anyArea ? std::max(maxX, bounds.maxX()) : bounds.maxX();
            maxY = anyArea ? std::max(maxY, bounds.maxY()) : bounds.maxY();
            anyArea = true;
        }
        for (int32_t j = 0; j < alert->getPointCount(); ++j) {
            if (alert->getPointByIndex(j))
                m_grid.push_back(trackRecord(*alert, i, j));
        }
        m_gridDetails[i] = detailsOf(*alert);
    }

    if (anyArea) {
        m_boundingMapRect = zx::mapRectMake(minX, minY, maxX - minX, maxY - minY);
    } else {
        // Without areas the overlay stands for the U.S. alert region.
        zx::MapPoint from = zx::mapPointForCoordinate({ 50, -131 });
        zx::MapPoint to = zx::mapPointForCoordinate({ 24, -71 });
        m_boundingMapRect = zx::mapRectMake(from.x, from.y, to.x - from.x, to.y - from.y);
    }
    m_overlayCenter = zx::coordinateForMapPoint({ m_boundingMapRect.midX(), m_boundingMapRect.midY() });
}

// Expects an alert index, that is an area's key or a track point's m_iAlert. An unknown key gives
// null.
std::shared_ptr<sAlertDetails> HazardOverlay::getDetailsForKey(int32_t key) const
{
    auto it = m_gridDetails.find(key);
    return it == m_gridDetails.end() ? nullptr : it->second;
}

void HazardOverlay::resetHits()
{
    std::lock_guard guard(m_hitLock);
    m_arrHitKeys.clear();
    ++m_hitRound;
}

void HazardOverlay::setHit(int32_t key)
{
    std::lock_guard guard(m_hitLock);
    m_arrHitKeys.insert(key);
}

// A draw that read round 4 and finishes after a tap has begun round 5 adds nothing, so hits for
// the old tap cannot leak into the new set.
void HazardOverlay::setHit(int32_t key, uint64_t round)
{
    std::lock_guard guard(m_hitLock);
    if (round == m_hitRound)
        m_arrHitKeys.insert(key);
}

uint64_t HazardOverlay::hitRound() const
{
    std::lock_guard guard(m_hitLock);
    return m_hitRound;
}

std::vector<int32_t> HazardOverlay::getHits() const
{
    std::lock_guard guard(m_hitLock);
    return { m_arrHitKeys.begin(), m_arrHitKeys.end() };
}

HazardRecords HazardOverlay::hazardsInMapRect(
    const zx::MapRect& mapRect, const zx::MapRect& pointLabelArea, double) const
{
    HazardRecords selected;
    double labelWidth = pointLabelArea.width();
    double labelHeight = pointLabelArea.height();
    // The first point outside the rectangle after a selected one is taken
    // too, so the segment into the rectangle is drawn.
    int bridge = -1;
    for (std::size_t r = 0; r < m_grid.size(); ++r) {
        const HazardRecord& record = m_grid[r];
        if (record.m_iCount == 0)
            continue;
        if (record.m_eKind != HazardRecord::kTrackPoint) {
            if (record.m_rect.intersectsRect(mapRect))
                selected.push_back(record);
            continue;
        }
        const zx::MapPoint& point = record.m_pPoints[0];
        zx::MapRect label
            = zx::mapRectMake(point.x - labelWidth / 2, point.y - labelHeight / 2, labelWidth, labelHeight);
        if (mapRect.containsPoint(point) || label.intersectsRect(mapRect)) {
            selected.push_back(record);
            bridge = -1;
            continue;
        }
        // With A inside and B, C outside, B is taken because its predecessor was the last record
        // selected. C then clears the bridge and gets in only if one of its own segment boxes
        // meets the tile, so the bridge never runs on along the track.
        if (bridge < 0 && !selected.empty() && !selected.back().m_pPoints.empty()
            && selected.back().m_pPoints[0] == record.m_ptPrev)
            bridge = static_cast<int>(r);
        else if (bridge >= 0)
            bridge = -1;
        if (meets(record.m_rectNext, mapRect) || meets(record.m_rectPrev, mapRect) || bridge >= 0)
            selected.push_back(record);
    }
    return selected;
}
