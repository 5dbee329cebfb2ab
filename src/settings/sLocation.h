#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class cfgService;

// One saved location: its provider code, unique identifier and name, the flags
// that tie it to the badge, alerts, widgets and watch, and what the map and tide
// pages remember for it. Its text form is one record line of the saved-location
// list (see getAsXMLString).
//
// A location handed out by the store is shared with the store's list and may be
// read or changed by a screen on another thread, so every field access takes the
// location's own small lock; getters answer copies.
class sLocation {
public:
    using Text = std::optional<std::string>;
    static constexpr double kNoCoordinate = std::numeric_limits<double>::infinity();
    // What a saved location is (m_eltLocationType).
    enum : std::int32_t { kWeatherLocation = 0, kWaterStation = 1, kTideStation = 2, kAirQualityStation = 3 };

    // A new location (code and name are copied): every flag off, slot -1, no custom
    // position, dates 0, type 0, no region or station texts, and a new identifier.
    static std::shared_ptr<sLocation> init(const std::string& code, const std::string& name);
    // Reads one record line; nullptr when the text gives no location (no code).
    static std::shared_ptr<sLocation> initFromxml(std::string_view record);
    static std::shared_ptr<sLocation> initfromxml(std::string_view record) { return initFromxml(record); }

    // The record line; gives the location an identifier first when it has none.
    std::string getAsXMLString();

    static std::string createUniqueCode();
    static std::string createUniqueCodeString();
    static bool isStringGUID(const Text& text);
    // A code a location can be saved with: not empty and not only white space
    // (a record with such a code is dropped when the list is read back).
    static bool isUsableCode(const Text& code);

    bool isUS() const;
    bool isEU() const;
    bool isUS(const cfgService* cfg) const;
    bool isEU(const cfgService* cfg) const;

    // Names (the place's, the tide station's and the buoy's) are kept without
    // direction controls, whichever way they come in (see zx::withoutBidiControls).
    Text m_pName() const { return get(m_fields.m_pName); }
    void setM_pName(Text value) { set(m_fields.m_pName, shownName(std::move(value))); }
    Text m_pCode() const { return get(m_fields.m_pCode); }
    void setM_pCode(Text value) { set(m_fields.m_pCode, std::move(value)); }
    Text m_pGUID() const { return get(m_fields.m_pGUID); }
    void setM_pGUID(Text value) { set(m_fields.m_pGUID, std::move(value)); }
    bool m_blBadge() const { return get(m_fields.m_blBadge); }
    void setM_blBadge(bool value) { set(m_fields.m_blBadge, value); }
    bool m_blPushAlert() const { return get(m_fields.m_blPushAlert); }
    void setM_blPushAlert(bool value) { set(m_fields.m_blPushAlert, value); }
    bool m_blWidget() const { return get(m_fields.m_blWidget); }
    void setM_blWidget(bool value) { set(m_fields.m_blWidget, value); }
    Text m_pstrRadarRegion() const { return get(m_fields.m_pstrRadarRegion); }
    void setM_pstrRadarRegion(Text value) { set(m_fields.m_pstrRadarRegion, std::move(value)); }
    bool m_blEdited() const { return get(m_fields.m_blEdited); }
    void setM_blEdited(bool value) { set(m_fields.m_blEdited, value); }
    double m_dCustomLat() const { return get(m_fields.m_dCustomLat); }
    void setM_dCustomLat(double value) { set(m_fields.m_dCustomLat, value); }
    double m_dCustomLon() const { return get(m_fields.m_dCustomLon); }
    void setM_dCustomLon(double value) { set(m_fields.m_dCustomLon, value); }
    double m_dDate() const { return get(m_fields.m_dDate); }
    void setM_dDate(double value) { set(m_fields.m_dDate, value); }
    double m_dSaveDate() const { return get(m_fields.m_dSaveDate); }
    void setM_dSaveDate(double value) { set(m_fields.m_dSaveDate, value); }
    std::int32_t m_eltLocationType() const { return get(m_fields.m_eltLocationType); }
    void setM_eltLocationType(std::int32_t value) { set(m_fields.m_eltLocationType, value); }
    Text m_pstrTideCode() const { return get(m_fields.m_pstrTideCode); }
    void setM_pstrTideCode(Text value) { set(m_fields.m_pstrTideCode, std::move(value)); }
    Text m_pstrTideName() const { return get(m_fields.m_pstrTideName); }
    void setM_pstrTideName(Text value) { set(m_fields.m_pstrTideName, shownName(std::move(value))); }
    Text m_pstrBuoyCode() const { return get(m_fields.m_pstrBuoyCode); }
    void setM_pstrBuoyCode(Text value) { set(m_fields.m_pstrBuoyCode, std::move(value)); }
    Text m_pstrBuoyName() const { return get(m_fields.m_pstrBuoyName); }
    void setM_pstrBuoyName(Text value) { set(m_fields.m_pstrBuoyName, shownName(std::move(value))); }
    bool m_blWatch() const { return get(m_fields.m_blWatch); }
    void setM_blWatch(bool value) { set(m_fields.m_blWatch, value); }
    bool m_blPressureAlert() const { return get(m_fields.m_blPressureAlert); }
    void setM_blPressureAlert(bool value) { set(m_fields.m_blPressureAlert, value); }
    std::int32_t m_lPushAlertPosition() const { return get(m_fields.m_lPushAlertPosition); }
    void setM_lPushAlertPosition(std::int32_t value) { set(m_fields.m_lPushAlertPosition, value); }

    // Texts of the record format that it could not carry as they stand are written
    // in an encoded form; these turn a value into its written form and back.
    static std::string encodeRecordText(const std::string& value);
    static std::string decodeRecordText(const std::string& written);

private:
    struct Fields {
        Text m_pName;
        Text m_pCode;
        Text m_pGUID;
        bool m_blBadge { false };
        bool m_blPushAlert { false };
        bool m_blWidget { false };
        Text m_pstrRadarRegion;
        bool m_blEdited { false };
        double m_dCustomLat { kNoCoordinate };
        double m_dCustomLon { kNoCoordinate };
        double m_dDate { 0 };
        double m_dSaveDate { 0 };
        std::int32_t m_eltLocationType { 0 };
        Text m_pstrTideCode;
        Text m_pstrTideName;
        Text m_pstrBuoyCode;
        Text m_pstrBuoyName;
        bool m_blWatch { false };
        bool m_blPressureAlert { false };
        std::int32_t m_lPushAlertPosition { -1 };
    };

    template<typename T> T get(const T& field) const
    {
        std::lock_guard guard(m_lock);
        return field;
    }
    template<typename T> void set(T& field, T value)
    {
        std::lock_guard guard(m_lock);
        field = std::move(value);
    }
    bool storeAttribute(std::string_view tag, const std::string& value);
    static Text shownName(Text name);

    mutable std::mutex m_lock;
    Fields m_fields;
};
