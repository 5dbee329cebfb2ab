#pragma once

#include "platform/base/Date.h"
#include "platform/map/MapAnnotation.h"

#include <optional>
#include <string>

class EQItem;

// The saved location's mark on the earthquake map page. It can hold a quake's
// values like a quake point, though the page only gives it a position.
class EQAnnotation : public zx::MapAnnotation {
public:
    using Text = std::optional<std::string>;

    // A coordinate the settings store refuses places the point at (0, 0).
    explicit EQAnnotation(const zx::LocationCoordinate2D& coordinate);

    void load(const EQItem& item);

    zx::LocationCoordinate2D coordinate() const override { return m_coordinate; }
    std::string title() const override { return mytitle.value_or(""); }
    std::string subtitle() const override { return mysubtitle.value_or(""); }
    double m_dLat() const { return m_dLat_; }
    double m_dLon() const { return m_dLon_; }
    double m_dDst() const { return m_dDst_; }
    double m_dDepth() const { return m_dDepth_; }
    double m_dM() const { return m_dM_; }
    void setM_dM(double magnitude) { m_dM_ = magnitude; }
    int m_ew() const { return m_ew_; }
    int m_es() const { return m_es_; }
    const std::optional<zx::Date>& m_dt() const { return m_dt_; }
    const std::optional<zx::Date>& m_dtCurrent() const { return m_dtCurrent_; }
    const Text& getMytitle() const { return mytitle; }
    void setMytitle(Text title) { mytitle = std::move(title); }
    const Text& getMysubtitle() const { return mysubtitle; }
    void setMysubtitle(Text subtitle) { mysubtitle = std::move(subtitle); }

private:
    zx::LocationCoordinate2D m_coordinate;
    double m_dLat_ { 0 };
    double m_dLon_ { 0 };
    double m_dDst_ { 0 };
    double m_dDepth_ { 0 };
    double m_dM_ { 1.0 };
    Text mytitle;
    Text mysubtitle;
    std::optional<zx::Date> m_dt_;
    std::optional<zx::Date> m_dtCurrent_;
    int m_ew_ { 0 };
    int m_es_ { 0 };
};
