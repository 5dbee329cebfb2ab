#pragma once

#include "feeds/BuoyFields.h"

#include "platform/base/Date.h"
#include "platform/location/LocationCoordinate2D.h"
#include "platform/map/MapAnnotation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CTessalyLanguage;
class airMapLocation;
class weatherMapItem;

// One point of the radar and weather map: a forecast city, a sea-temperature
// or buoy station, a tide station or an air-quality station, with every value
// the map shows of it. A forecast point holds its time steps as points of the
// same class; showing a step copies its values into the point, so views only
// ever read the point itself. Item types: 1 forecast city, 2 water point, 3 a
// time step of a weather-map point, 4 a forecast step of a saved location,
// 5 tide station, 6 air-quality station. Missing numbers are -10000. Main
// thread only.
class wxLocationAnnotation : public zx::MapAnnotation {
public:
    using Text = std::optional<std::string>;
    using Steps = std::vector<std::shared_ptr<wxLocationAnnotation>>;
    static constexpr int32_t kUnset = -10000;
    static constexpr double kUnsetValue = -10000.0;
    // The population mark of points built from the user's saved locations.
    static constexpr int32_t kSavedLocationMark = 1219540717;
    enum : int32_t {
        kForecastCity = 1,
        kWaterPoint = 2,
        kMapStep = 3,
        kForecastStep = 4,
        kTideStation = 5,
        kAirStation = 6,
    };

    // At (0, 0) when the settings store rejects the coordinate.
    explicit wxLocationAnnotation(const zx::LocationCoordinate2D& coordinate);

    // Fills the point from a weather-map item and builds its time steps;
    // nothing changes without an item.
    void load(const std::shared_ptr<weatherMapItem>& item, const CTessalyLanguage* lang);
    void loadAir(const airMapLocation* station);
    // Copies the values of a time step (none: clears icon and temperatures).
    void loadFrom(const wxLocationAnnotation* source);
    // Shows the time step of a frame: by index, or for a saved location's
    // forecast steps, the step that belongs to the frame's date.
    void setFrame(uint32_t index, const std::optional<zx::Date>& date);
    // Moves the point and all its steps.
    void setCoordinate(const zx::LocationCoordinate2D& coordinate);
    // The point's present local time as a short time text without spaces,
    // kept until the next load; nullopt without a valid offset.
    Text getTimeString();
    // The moment shifted so that the device's zone shows the point's time.
    std::optional<zx::Date> dateToLocationTime(zx::Date date) const;

    zx::LocationCoordinate2D coordinate() const override { return m_coordinate; }
    std::string title() const override { return m_title.value_or(""); }
    const Text& titleText() const { return m_title; }
    void setTitle(Text title) { m_title = std::move(title); }
    const std::unique_ptr<Steps>& m_psubAnnotations() const { return m_psubAnnotations_; }

    double m_dLat() const { return m_dLat_; }
    double m_dLon() const { return m_dLon_; }
    int32_t m_iIcon() const { return m_iIcon_; }
    int32_t m_iTempC() const { return m_iTempC_; }
    int32_t m_iMapType() const { return m_iMapType_; }
    void setM_iMapType(int32_t value) { m_iMapType_ = value; }
    int32_t m_iPop() const { return m_iPop_; }
    int32_t m_iGmtMin() const { return m_iGmtMin_; }
    double m_fTempF() const { return m_fTempF_; }
    int32_t m_etuTempUnits() const { return m_etuTempUnits_; }
    void setM_etuTempUnits(int32_t value) { m_etuTempUnits_ = value; }
    int32_t m_ewpProvider() const { return m_ewpProvider_; }
    void setM_ewpProvider(int32_t value) { m_ewpProvider_ = value; }
    int32_t m_itemType() const { return m_itemType_; }
    void setM_itemType(int32_t value) { m_itemType_ = value; }
    bool m_blEdited() const { return m_blEdited_; }
    void setM_blEdited(bool value) { m_blEdited_ = value; }
    int32_t m_iAQI() const { return m_iAQI_; }
    void setM_iAQI(int32_t value) { m_iAQI_ = value; }
    const Text& m_pCodeWSI() const { return m_pCodeWSI_; }
    void setM_pCodeWSI(Text value) { m_pCodeWSI_ = std::move(value); }
    const Text& m_pCodeForeca() const { return m_pCodeForeca_; }
    void setM_pCodeForeca(Text value) { m_pCodeForeca_ = std::move(value); }
    const Text& m_pstrLocationGUID() const { return m_pstrLocationGUID_; }
    void setM_pstrLocationGUID(Text value) { m_pstrLocationGUID_ = std::move(value); }
    const Text& m_pTitle() const { return m_pTitle_; }
    void setM_pTitle(Text value) { m_pTitle_ = std::move(value); }
    const Text& m_pCountry() const { return m_pCountry_; }
    void setM_pCountry(Text value) { m_pCountry_ = std::move(value); }
    const Text& m_pState() const { return m_pState_; }
    void setM_pState(Text value) { m_pState_ = std::move(value); }
    const Text& m_pStateAcronym() const { return m_pStateAcronym_; }
    void setM_pStateAcronym(Text value) { m_pStateAcronym_ = std::move(value); }
    const Text& m_pstrLocationCode() const { return m_pstrLocationCode_; }
    void setM_pstrLocationCode(Text value) { m_pstrLocationCode_ = std::move(value); }
    const Text& m_sTime() const { return m_sTime_; }
    void setM_sTime(Text value) { m_sTime_ = std::move(value); }
    const Text& m_sFullName() const { return m_sFullName_; }
    void setM_sFullName(Text value) { m_sFullName_ = std::move(value); }
    const Text& m_sStation() const { return m_sStation_; }
    void setM_sStation(Text value) { m_sStation_ = std::move(value); }
    int32_t m_iSrc() const { return m_iSrc_; }
    void setM_iSrc(int32_t value) { m_iSrc_ = value; }
    int32_t m_iIce() const { return m_iIce_; }
    void setM_iIce(int32_t value) { m_iIce_ = value; }
    const std::optional<zx::Date>& m_pdtDateItem() const { return m_pdtDateItem_; }
    void setM_pdtDateItem(std::optional<zx::Date> value) { m_pdtDateItem_ = std::move(value); }
    int32_t m_ewtmMode() const { return m_ewtmMode_; }
    void setM_ewtmMode(int32_t value) { m_ewtmMode_ = value; }
    int32_t m_blCloseToOtherAnnotation() const { return m_blCloseToOtherAnnotation_; }
    void setM_blCloseToOtherAnnotation(int32_t value) { m_blCloseToOtherAnnotation_ = value; }
    ZX_BUOY_FIELDS(ZX_BUOY_FIELD_ACCESSORS)

private:
    zx::LocationCoordinate2D m_coordinate;
    Text m_title;
    Text m_pstrTime;
    std::unique_ptr<Steps> m_psubAnnotations_;
    double m_dLat_ { 0 };
    double m_dLon_ { 0 };
    int32_t m_iIcon_ { 0 };
    int32_t m_iTempC_ { 0 };
    int32_t m_iMapType_ { -1 };
    int32_t m_iPop_ { 0 };
    int32_t m_iGmtMin_ { 0 };
    double m_fTempF_ { 0 };
    int32_t m_etuTempUnits_ { 0 };
    int32_t m_ewpProvider_ { 0 };
    int32_t m_itemType_ { 0 };
    bool m_blEdited_ { false };
    int32_t m_iAQI_ { 0 };
    Text m_pCodeWSI_;
    Text m_pCodeForeca_;
    Text m_pstrLocationGUID_;
    Text m_pTitle_;
    Text m_pCountry_;
    Text m_pState_;
    Text m_pStateAcronym_;
    Text m_pstrLocationCode_;
    Text m_sTime_;
    Text m_sFullName_;
    Text m_sStation_;
    int32_t m_iSrc_ { 0 };
    int32_t m_iIce_ { 0 };
    std::optional<zx::Date> m_pdtDateItem_;
    int32_t m_ewtmMode_ { 0 };
    int32_t m_blCloseToOtherAnnotation_ { 0 };
#define ZX_BUOY_FIELD_MEMBER(name, attribute) double m_f##name##_ { 0 };
    ZX_BUOY_FIELDS(ZX_BUOY_FIELD_MEMBER)
#undef ZX_BUOY_FIELD_MEMBER
};
