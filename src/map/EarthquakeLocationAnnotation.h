#pragma once

#include "platform/base/Date.h"
#include "platform/map/MapAnnotation.h"

#include <memory>
#include <optional>
#include <string>

class EQItem;

// One quake on a map: its place, size, depth, distance from the location,
// description and time, copied from the feed's item when it is loaded.
class EarthquakeLocationAnnotation : public zx::MapAnnotation {
public:
    using Text = std::optional<std::string>;

    // A coordinate the settings store refuses places the quake at (0, 0).
    explicit EarthquakeLocationAnnotation(const zx::LocationCoordinate2D& coordinate);

    // Copies the item's values; nothing changes without an item. The item
    // itself is kept as well, for the popovers that show more of it.
    void load(const std::shared_ptr<EQItem>& item);
    const std::shared_ptr<EQItem>& item() const { return m_item; }

    zx::LocationCoordinate2D coordinate() const override { return m_coordinate; }
    std::string title() const override { return mytitle.value_or(""); }
    std::string subtitle() const override { return mysubtitle.value_or(""); }

    double m_dLat() const { return m_dLat_; }
    double m_dLon() const { return m_dLon_; }
    double m_dDst() const { return m_dDst_; }
    void setM_dDst(double distance) { m_dDst_ = distance; }
    double m_dDepth() const { return m_dDepth_; }
    double m_dM() const { return m_dM_; }
    void setM_dM(double magnitude) { m_dM_ = magnitude; }
    int m_ew() const { return m_ew_; }
    int m_es() const { return m_es_; }
    const Text& getMytitle() const { return mytitle; }
    void setMytitle(Text title) { mytitle = std::move(title); }
    const Text& getMysubtitle() const { return mysubtitle; }
    void setMysubtitle(Text subtitle) { mysubtitle = std::move(subtitle); }
    const std::optional<zx::Date>& getDate() const { return m_dt; }
    const std::optional<zx::Date>& m_dtCurrent() const { return m_dtCurrent_; }
    int m_dtTimeZoneOffset() const { return m_dtTimeZoneOffset_; }
    void setM_dtTimeZoneOffset(int offset) { m_dtTimeZoneOffset_ = offset; }

    // Distances read in miles for an imperial size unit, or an automatic one
    // with the wind in miles per hour; kilometres otherwise.
    bool usesMiles() const;

private:
    zx::LocationCoordinate2D m_coordinate {};
    std::shared_ptr<EQItem> m_item;
    double m_dLat_ { 0 };
    double m_dLon_ { 0 };
    double m_dDst_ { 0 };
    double m_dDepth_ { 0 };
    double m_dM_ { 0 };
    Text mytitle;
    Text mysubtitle;
    std::optional<zx::Date> m_dt;
    std::optional<zx::Date> m_dtCurrent_;
    int m_ew_ { 0 };
    int m_es_ { 0 };
    int m_dtTimeZoneOffset_ { 0 };
};
