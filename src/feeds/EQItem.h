#pragma once

#include "platform/base/Date.h"

#include <memory>
#include <optional>
#include <string>

// One earthquake of a forecast's earthquake item. Distances and depth are in km,
// or in miles when the loader chose imperial units; times are location times
// (seconds since 1970, 0 when not set). The list and the maps set both filter
// limits on every quake and keep those for which isOkForFiltering() holds.
class EQItem {
public:
    struct Coordinate {
        double latitude { 0 };
        double longitude { 0 };
        bool operator==(const Coordinate&) const = default;
    };

    // A distance limit of exactly this value means no limit.
    static constexpr double kNoDistanceLimit = 15000;

    EQItem() = default;

    double m_dDst() const { return m_dDst_; }
    void setM_dDst(double value) { m_dDst_ = value; }
    double m_dLat() const { return m_dLat_; }
    void setM_dLat(double value) { m_dLat_ = value; }
    double m_dLon() const { return m_dLon_; }
    void setM_dLon(double value) { m_dLon_ = value; }
    double m_dM() const { return m_dM_; }
    void setM_dM(double value) { m_dM_ = value; }
    double m_dD() const { return m_dD_; }
    void setM_dD(double value) { m_dD_ = value; }
    const std::optional<std::string>& m_strEQ() const { return m_strEQ_; }
    void setM_strEQ(std::optional<std::string> value) { m_strEQ_ = std::move(value); }
    int m_ew() const { return m_ew_; }
    void setM_ew(int value) { m_ew_ = value; }
    int m_es() const { return m_es_; }
    void setM_es(int value) { m_es_ = value; }
    double m_dMagFilter() const { return m_dMagFilter_; }
    void setM_dMagFilter(double value) { m_dMagFilter_ = value; }
    double m_dDstFilter() const { return m_dDstFilter_; }
    void setM_dDstFilter(double value) { m_dDstFilter_ = value; }
    double m_d() const { return m_d_; }
    void setM_d(double value) { m_d_ = value; }
    double m_dCurrent() const { return m_dCurrent_; }
    void setM_dCurrent(double value) { m_dCurrent_ = value; }

    // Stores the epicentre as the coordinate and answers it.
    Coordinate getCoordinates();
    // The quake's time and the location's time at loading; nil when not set.
    std::optional<zx::Date> get_dt() const;
    std::optional<zx::Date> get_dtCurrent() const;
    bool isOkForFiltering() const;
    // A copy of every field but the coordinate; the caller owns it.
    std::shared_ptr<EQItem> copy() const;

private:
    double m_dDst_ { 0 };
    double m_dLat_ { 0 };
    double m_dLon_ { 0 };
    double m_dM_ { 0 };
    double m_dD_ { 0 };
    std::optional<std::string> m_strEQ_;
    int m_ew_ { 0 };
    int m_es_ { 0 };
    Coordinate m_coordinates {};
    double m_dMagFilter_ { 0 };
    double m_dDstFilter_ { 0 };
    double m_d_ { 0 };
    double m_dCurrent_ { 0 };
};
