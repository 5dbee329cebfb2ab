#pragma once

#include "platform/base/Date.h"
#include "platform/geo/MapGeometry.h"
#include "platform/location/LocationCoordinate2D.h"

#include <cstdint>
#include <optional>
#include <string>

// One point of a storm track: position, time, label, winds and the three
// wind radii with their speeds, as the alert-map feed sends them.
class trackPoint {
public:
    using Text = std::optional<std::string>;

    explicit trackPoint(const zx::LocationCoordinate2D& location);

    // Keeps the label and derives the label kind: "S" 1, "D" and "R" 2,
    // "H" 3, "M" 4, "P" 5, any other 0. Nullopt sets the kind 0 and keeps the label.
    void setlbl(const Text& label);
    const Text& m_pstrLbl() const { return m_pstrLbl_; }
    int32_t m_espt() const { return m_espt_; }
    // The "current" value, and the storm state it gives: 0, 1 or 2, else -1.
    void setcurrent(int32_t current);
    int32_t m_iCurrent() const { return m_iCurrent_; }
    int32_t m_esst() const { return m_esst_; }

    // 2 for a point later than now, 1 for now or no time, 0 for an earlier one.
    int32_t getStateByDate() const;
    zx::MapPoint getMapPoint() const { return zx::mapPointForCoordinate(m_pPoint); }
    zx::LocationCoordinate2D getMapCoordinate() const { return m_pPoint; }

    int32_t m_ws() const { return m_ws_; }
    void setM_ws(int32_t value) { m_ws_ = value; }
    int32_t m_wg() const { return m_wg_; }
    void setM_wg(int32_t value) { m_wg_ = value; }
    int32_t m_wrad0() const { return m_wrad0_; }
    void setM_wrad0(int32_t value) { m_wrad0_ = value; }
    int32_t m_wrad1() const { return m_wrad1_; }
    void setM_wrad1(int32_t value) { m_wrad1_ = value; }
    int32_t m_wrad2() const { return m_wrad2_; }
    void setM_wrad2(int32_t value) { m_wrad2_ = value; }
    int32_t m_wspd0() const { return m_wspd0_; }
    void setM_wspd0(int32_t value) { m_wspd0_ = value; }
    int32_t m_wspd1() const { return m_wspd1_; }
    void setM_wspd1(int32_t value) { m_wspd1_ = value; }
    int32_t m_wspd2() const { return m_wspd2_; }
    void setM_wspd2(int32_t value) { m_wspd2_ = value; }
    int32_t m_iIndex() const { return m_iIndex_; }
    void setM_iIndex(int32_t value) { m_iIndex_ = value; }
    const std::optional<zx::Date>& m_pdtTime() const { return m_pdtTime_; }
    void setM_pdtTime(std::optional<zx::Date> time) { m_pdtTime_ = time; }
    const Text& m_pstrType() const { return m_pstrType_; }
    void setM_pstrType(Text type) { m_pstrType_ = std::move(type); }

private:
    zx::LocationCoordinate2D m_pPoint;
    Text m_pstrLbl_;
    std::optional<zx::Date> m_pdtTime_;
    Text m_pstrType_;
    int32_t m_wg_ { 0 };
    int32_t m_ws_ { 0 };
    int32_t m_espt_ { 0 };
    int32_t m_iCurrent_ { -1 };
    int32_t m_wrad0_ { 0 };
    int32_t m_wrad1_ { 0 };
    int32_t m_wrad2_ { 0 };
    int32_t m_wspd0_ { 0 };
    int32_t m_wspd1_ { 0 };
    int32_t m_wspd2_ { 0 };
    int32_t m_esst_ { -1 };
    int32_t m_iIndex_ { 0 };
};
