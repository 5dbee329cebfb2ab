#pragma once

#include "map/layers/HazardRecord.h"
#include "map/layers/sAlertDetails.h"

#include "platform/map/MapOverlay.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class geoAlerts;

// The overlay of the alert map: the alert areas and storm tracks of one
// alert-map feed as flat records, the details of each alert, the bounds, the
// fill opacity and dark-map flag, and the set of area keys found under the
// user's last tap. Loaded once before it is shared; from then on the records
// are only read, from several tile-drawing threads at once. The hit set has
// a lock of its own.
class HazardOverlay : public zx::MapOverlay {
public:
    HazardOverlay() = default;

    // `transparency` is a percentage (the stored opacity is its complement);
    // `whitefill` marks a dark (satellite or hybrid) map.
    void load(const geoAlerts* feed, float transparency, bool whitefill);

    std::shared_ptr<sAlertDetails> getDetailsForKey(int32_t key) const;

    // Hits are counted for one tap at a time: a reset starts a new round, and
    // a draw that read the tap and highlighted keys before it (given the
    // round it read them in) adds nothing once it is over.
    void resetHits();
    void setHit(int32_t key);
    void setHit(int32_t key, uint64_t round);
    uint64_t hitRound() const;
    std::vector<int32_t> getHits() const;

    zx::LocationCoordinate2D coordinate() const override { return m_overlayCenter; }
    zx::MapRect boundingMapRect() const override { return m_boundingMapRect; }
    // Storm tracks may reach outside the areas' bounds.
    bool intersectsMapRect(const zx::MapRect&) const override { return true; }

    // Copies of the records that reach the map rectangle: areas that meet
    // it, track points inside it or whose label area (a rectangle of the
    // label area's size around the point) meets it, and the points of
    // segments that cross it.
    HazardRecords hazardsInMapRect(const zx::MapRect& mapRect, const zx::MapRect& pointLabelArea, double scale) const;

    float transparency() const { return m_transparency; }
    bool whitefill() const { return m_blwhitefill; }
    int32_t recordCount() const { return static_cast<int32_t>(m_grid.size()); }
    const HazardRecords& records() const { return m_grid; }

private:
    zx::MapRect m_boundingMapRect;
    zx::LocationCoordinate2D m_overlayCenter;
    HazardRecords m_grid;
    std::map<int32_t, std::shared_ptr<sAlertDetails>> m_gridDetails;
    mutable std::mutex m_hitLock;
    std::set<int32_t> m_arrHitKeys;
    uint64_t m_hitRound { 0 };
    float m_transparency { 0.3f };
    bool m_blwhitefill { false };
};
