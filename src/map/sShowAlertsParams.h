#pragma once

#include "platform/gfx/Point.h"
#include "platform/location/LocationCoordinate2D.h"

// A tap on the map waiting to be tested against the alert areas: the point
// in the page and the map position under it.
class sShowAlertsParams {
public:
    zx::Point m_pnt() const { return m_pnt_; }
    void setM_pnt(zx::Point point) { m_pnt_ = point; }
    zx::LocationCoordinate2D m_pLoc() const { return m_pLoc_; }
    void setM_pLoc(zx::LocationCoordinate2D coordinate) { m_pLoc_ = coordinate; }

private:
    zx::Point m_pnt_;
    zx::LocationCoordinate2D m_pLoc_;
};
