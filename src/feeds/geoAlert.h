#pragma once

#include "feeds/geoVector.h"
#include "feeds/trackPoint.h"

#include "platform/base/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One warning area of the alert map: its texts and times as sent, colour,
// identifiers, polygons and, for a tropical storm, the track.
class geoAlert {
public:
    using Text = std::optional<std::string>;

    geoAlert() = default;

    // A feed time "yyyy-MM-ddTHH:mm:ss" in UTC (after preprocessAlertText);
    // nullopt when the text does not match.
    static std::optional<zx::Date> getDateFromString(const Text& text);
    // -1 for no text; otherwise the decimal number, a leading line feed skipped.
    static int32_t parseInt(const Text& text);

    void setClassID(const Text& text) { m_iClassID_ = parseInt(text); }
    void setTypeID(const Text& text) { m_iTypeID_ = parseInt(text); }
    void setID(const Text& text) { m_iID_ = parseInt(text); }
    void setIDH(const Text& text) { m_iIDH_ = parseInt(text); }
    void setType(const Text& text) { m_strType_ = text; }
    void setDesc(const Text& text) { m_strDesc_ = text; }
    void setDateBeg(const Text& text) { m_pstrDateBeg = text; }
    void setDateEnd(const Text& text) { m_pstrDateEnd = text; }
    void setColor(uint32_t color) { m_iColor_ = color; }
    // Adds the polygon of a vertex text; one without vertices draws nothing and is left out.
    void setPoli(const Text& text);
    // Appends a track point, numbering it by its place in the track.
    void setPoint(const std::shared_ptr<trackPoint>& point);

    int32_t getCount() const { return static_cast<int32_t>(m_parrGeoVectors.size()); }
    std::shared_ptr<geoVector> getByIndex(int32_t index) const;
    int32_t getPointCount() const { return static_cast<int32_t>(m_parrTrackPoints.size()); }
    std::shared_ptr<trackPoint> getPointByIndex(int32_t index) const;

    const Text& m_strDesc() const { return m_strDesc_; }
    const Text& m_strType() const { return m_strType_; }
    uint32_t m_iColor() const { return m_iColor_; }
    const Text& m_strAlertBeg() const { return m_pstrDateBeg; }
    const Text& m_strAlertEnd() const { return m_pstrDateEnd; }
    int32_t m_iClassID() const { return m_iClassID_; }
    int32_t m_iID() const { return m_iID_; }
    int32_t m_iTypeID() const { return m_iTypeID_; }
    int32_t m_iIDH() const { return m_iIDH_; }

private:
    Text m_pstrDateBeg;
    Text m_pstrDateEnd;
    std::vector<std::shared_ptr<geoVector>> m_parrGeoVectors;
    std::vector<std::shared_ptr<trackPoint>> m_parrTrackPoints;
    uint32_t m_iColor_ { 0 };
    int32_t m_iClassID_ { -1 };
    int32_t m_iTypeID_ { -1 };
    int32_t m_iID_ { -1 };
    int32_t m_iIDH_ { -1 };
    Text m_strDesc_;
    Text m_strType_;
};
