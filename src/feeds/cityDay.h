#pragma once

#include "feeds/EQItem.h"

#include "platform/base/Date.h"
#include "platform/base/TimeZone.h"
#include "platform/xml/XmlAttributes.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class cityCode;
class weatherMapItem;
class roundArchive;
class airQuality;
class tideParser;

// One typed item of a location forecast: the current conditions, a forecast day
// or hour, a watch or warning, an hourly pressure or temperature archive, the
// earthquake list, the 365-day archive, an alert day, the tide or the air
// quality (type codes in cityCode). An item stores each value once, in the
// feed's units: temperatures in °C and, where the feed gives it, also in °F;
// wind speed in km/h; pressure in hPa; precipitation in mm. Its getters answer
// in the units the user chose and make the display texts; units, translator and
// sibling items are reached through the forecast the item belongs to.
//
// A measured value is unknown when it is -10000 or less; getters test for that
// before converting and hand an unknown value back unchanged. An item whose
// forecast is gone (or that never had one) answers the neutral values: units 0,
// empty texts, no sibling items.
class cityDay {
public:
    using Text = std::optional<std::string>;
    using Attributes = zx::XmlAttributes;

    static constexpr double kUnknown = -10000;
    // The day part of current conditions.
    enum : int32_t { kDayPartUnknown = 0, kDayPartDay = 1, kDayPartNight = 2 };
    static constexpr int32_t kUnknownInt = -10000;
    // The answer of archive look-ups for a missing value.
    static constexpr double kNoArchiveValue = 10000;
    // The "na" icon.
    static constexpr int32_t kIconNA = 44;

    // An item's date is the moment it was made until the feed gives one.
    explicit cityDay(const std::shared_ptr<cityCode>& forecast);
    // An item made while reading a feed takes the moment of the reading, so
    // that the reader asks the clock once and not once per item.
    cityDay(const std::shared_ptr<cityCode>& forecast, zx::Date made);

    // ---- Type and forecast -------------------------------------------------------------

    int32_t getType() const { return m_ewType; }
    void setType(int32_t type) { m_ewType = type; }
    std::shared_ptr<cityCode> m_pCityCode() const { return m_forecast.lock(); }

    // ---- Plain accessors ---------------------------------------------------------------

    int32_t m_d() const { return m_d_; }
    void setM_d(int32_t value) { m_d_ = value; }
    const std::optional<zx::Date>& m_dt() const { return m_dt_; }
    void setM_dt(std::optional<zx::Date> value) { m_dt_ = value; }
    const std::optional<zx::Date>& m_dt0() const { return m_dt0_; }
    void setM_dt0(std::optional<zx::Date> value) { m_dt0_ = value; }
    const Text& m_desc() const { return m_desc_; }
    void setM_desc(Text value) { m_desc_ = std::move(value); }
    const Text& m_descM() const { return m_descM_; }
    void setM_descM(Text value) { m_descM_ = std::move(value); }
    const Text& m_short() const { return m_short_; }
    void setM_short(Text value) { m_short_ = std::move(value); }
    const Text& m_strAlertType() const { return m_strAlertType_; }
    void setM_strAlertType(Text value) { m_strAlertType_ = std::move(value); }
    const Text& m_strAlertText() const { return m_strAlertText_; }
    void setM_strAlertText(Text value) { m_strAlertText_ = std::move(value); }
    int32_t m_idAlarmH() const { return m_idAlarmH_; }
    void setM_idAlarmH(int32_t value) { m_idAlarmH_ = value; }
    const std::optional<zx::Date>& m_dtAlertBegin() const { return m_dtAlertBegin_; }
    void setM_dtAlertBegin(std::optional<zx::Date> value) { m_dtAlertBegin_ = value; }
    const std::optional<zx::Date>& m_dtAlertEnd() const { return m_dtAlertEnd_; }
    void setM_dtAlertEnd(std::optional<zx::Date> value) { m_dtAlertEnd_ = value; }
    const std::optional<zx::Date>& m_dtAlertDateBegin() const { return m_dtAlertDateBegin_; }
    void setM_dtAlertDateBegin(std::optional<zx::Date> value) { m_dtAlertDateBegin_ = value; }
    const std::optional<zx::Date>& m_dtAlertDateEnd() const { return m_dtAlertDateEnd_; }
    void setM_dtAlertDateEnd(std::optional<zx::Date> value) { m_dtAlertDateEnd_ = value; }
    int32_t m_iUv() const { return m_iUv_; }
    void setM_iUv(int32_t value) { m_iUv_ = value; }
    int32_t m_iPpcp() const { return m_iPpcp_; }
    void setM_iPpcp(int32_t value) { m_iPpcp_ = value; }
    int32_t m_iHmid() const { return m_iHmid_; }
    void setM_iHmid(int32_t value) { m_iHmid_ = value; }
    int32_t m_iClc() const { return m_iClc_; }
    void setM_iClc(int32_t value) { m_iClc_ = value; }
    const Text& m_strSunr() const { return m_strSunr_; }
    void setM_strSunr(Text value) { m_strSunr_ = std::move(value); }
    const Text& m_strSuns() const { return m_strSuns_; }
    void setM_strSuns(Text value) { m_strSuns_ = std::move(value); }
    const Text& m_strMoonr() const { return m_strMoonr_; }
    void setM_strMoonr(Text value) { m_strMoonr_ = std::move(value); }
    const Text& m_strMoons() const { return m_strMoons_; }
    void setM_strMoons(Text value) { m_strMoons_ = std::move(value); }
    const Text& m_strMoonp() const { return m_strMoonp_; }
    void setM_strMoonp(Text value) { m_strMoonp_ = std::move(value); }
    const Text& m_strWindText() const { return m_strWindText_; }
    void setM_strWindText(Text value) { m_strWindText_ = std::move(value); }
    // Read and written as one indivisible value.
    double m_dWindSpeed() const { return m_dWindSpeed_.load(); }
    void setM_dWindSpeed(double kmh) { m_dWindSpeed_.store(kmh); }
    int32_t m_iMoonPhase() const { return m_iMoonPhase_; }
    void setM_iMoonPhase(int32_t value) { m_iMoonPhase_ = value; }
    int32_t m_iMoonDay() const { return m_iMoonDay_; }
    void setM_iMoonDay(int32_t value) { m_iMoonDay_ = value; }
    int32_t m_iPressure() const { return m_iPressure_; }
    void setM_iPressure(int32_t hPa) { m_iPressure_ = hPa; }
    int32_t m_iPressureSeaLevel() const { return m_iPressureSeaLevel_; }
    void setM_iPressureSeaLevel(int32_t hPa) { m_iPressureSeaLevel_ = hPa; }
    int32_t m_eccDayPart() const { return m_eccDayPart_; }
    void setM_eccDayPart(int32_t value) { m_eccDayPart_ = value; }
    int32_t m_iGeoIndex() const { return m_iGeoIndex_; }
    void setM_iGeoIndex(int32_t value) { m_iGeoIndex_ = value; }
    int32_t m_iSunLen() const { return m_iSunLen_; }
    void setM_iSunLen(int32_t value) { m_iSunLen_ = value; }
    int32_t m_iSunDiff() const { return m_iSunDiff_; }
    void setM_iSunDiff(int32_t value) { m_iSunDiff_ = value; }
    const std::shared_ptr<weatherMapItem>& m_pSST() const { return m_pSST_; }
    void setM_pSST(std::shared_ptr<weatherMapItem> value) { m_pSST_ = std::move(value); }
    const std::shared_ptr<roundArchive>& m_pRoundArchive() const { return m_pRoundArchive_; }
    void setM_pRoundArchive(std::shared_ptr<roundArchive> value) { m_pRoundArchive_ = std::move(value); }
    const std::shared_ptr<airQuality>& m_pAirQuality() const { return m_pAirQuality_; }
    void setM_pAirQuality(std::shared_ptr<airQuality> value) { m_pAirQuality_ = std::move(value); }
    const std::shared_ptr<tideParser>& m_pTideParser() const { return m_pTideParser_; }
    void setM_pTideParser(std::shared_ptr<tideParser> value) { m_pTideParser_ = std::move(value); }

    void setM_iWindDirection(int32_t degrees) { m_iWindDirection_ = degrees; }
    void setM_hi(double value) { m_hi = value; }
    void setM_hiF(double value) { m_hiF = value; }
    void setM_low(double value) { m_low = value; }
    void setM_lowF(double value) { m_lowF = value; }
    void setM_windchill(double value) { m_windchill = value; }
    void setM_windchillF(double value) { m_windchillF = value; }
    void setM_heatindex(double value) { m_heatindex = value; }
    void setM_heatindexF(double value) { m_heatindexF = value; }
    void setM_watertemp(double value) { m_watertemp = value; }
    void setM_watertempF(double value) { m_watertempF_ = value; }
    void setM_dewpoint(double value) { m_dewpoint = value; }
    void setM_precipitationAmount(double mm) { m_precipitationAmount = mm; }
    void setM_precipitationAmountSnow(double mm) { m_precipitationAmountSnow = mm; }
    void setM_icon(int32_t code) { m_icon = code; }
    void setM_iconForeca(int32_t code) { m_iconForeca = code; }

    // Raw readers.
    double getHiF() const { return m_hiF; }
    double getLowF() const { return m_lowF; }
    double getWindChillF() const { return m_windchillF; }
    double getHeatIndexF() const { return m_heatindexF; }
    double m_watertempF() const { return m_watertempF_; }
    int32_t getIcon2() const { return m_icon2; }
    int32_t getIconForeca() const { return m_iconForeca; }
    int32_t getMoonPhaseIdx() const { return m_iMoonPhase_; }
    int32_t getMoonDay() const { return m_iMoonDay_; }

    // ---- The forecast's units and place (0, or -10000 for the place, without one) --

    int32_t m_eTempUnits() const;
    int32_t m_eWindUnits() const;
    int32_t m_eSizeUnits() const;
    int32_t m_eCCHumidityOption() const;
    int32_t m_ePressureLocation() const;
    int32_t m_ePressUnits() const;
    int32_t getCurrentProvider() const;
    double getLat() const;
    double getLon() const;
    std::optional<zx::Date> getLocationTime() const;
    // The zone of the forecast's location, when its offset is known.
    std::optional<zx::TimeZone> locationZone() const;

    // ---- Values in the user's units ----------------------------------------------------

    double getHi() const;
    double getLow() const;
    double getWindChill() const;
    double getHeatIndex() const;
    double getWaterTemp() const;
    // For the unit given (2 Fahrenheit, anything else Celsius).
    double getHi(int32_t unit) const;
    double getLow(int32_t unit) const;
    double getDewPoint() const;
    // The heat index or wind chill when known and different from the temperature.
    double getFeltAirTemp() const;
    double getPrecipitationAmount() const;
    double getPrecipitationAmountSnow() const;
    // -1 when the item has no pressure.
    double getPressure() const;
    int32_t getM_iWindDirection() const;

    // ---- Texts --------------------------------------------------------------------------

    std::string getPressureText() const { return getPressureTextEx(0); }
    // Option bit 0 asks for the unit label alone.
    std::string getPressureTextEx(int32_t options) const;
    std::string getWindSpeedText() const;
    std::string getWindSpeedTextNoUnits() const;
    std::string getWindDirectionText() const;
    std::string getWindDirectionTextEnglish() const;
    void setM_text(const Text& phrase) { set_text(phrase, true); }
    void setM_nightText(const Text& phrase) { set_text(phrase, false); }
    // Stores the translated day or night phrase ("AM Clouds/PM Sun" becomes
    // " AM Clouds,  PM Sunny" in English).
    void set_text(const Text& phrase, bool isDay);
    // What set_text stores for a phrase (nullopt for an empty one), so that a
    // reader meeting the same phrase again can keep it instead of translating
    // it anew; it depends only on the phrase and the forecast's translator.
    Text storedPhrase(std::string_view phrase) const;
    // Stores a phrase already in the form storedPhrase gave for this forecast.
    void setStoredPhrase(Text stored, bool isDay) { (isDay ? m_text : m_nighttext) = std::move(stored); }
    std::string getM_text() const;
    std::string getM_nightText() const;
    std::string getShortText() const;
    std::string getDescText() const;
    std::string getNowText() const;
    Text getGeoText() const { return std::nullopt; }
    std::string getSunrText() const { return getTextTimeInLocalFormat(m_strSunr_); }
    std::string getSunsText() const { return getTextTimeInLocalFormat(m_strSuns_); }
    std::string getMoonrText() const { return getTextTimeInLocalFormat(m_strMoonr_); }
    std::string getMoonsText() const { return getTextTimeInLocalFormat(m_strMoons_); }
    std::string getMoonPhaseText() const;
    // A "hh:mm a" time in the current locale's short time style.
    std::string getTextTimeInLocalFormat(const Text& time) const;
    void debug() const;

    // ---- Icons ------------------------------------------------------------------------

    int32_t getIcon() const;
    // Stores the feed's second icon code plus 1000; a code too large for that
    // (only a broken or hostile feed sends one) is no icon.
    void setIcon2(int32_t code) { m_icon2 = code <= INT32_MAX - 1000 ? code + 1000 : kIconNA; }
    void setIconForeca(const Text& text) { m_iconForeca = iconForecaFromString(text); }
    // "d300" → 2300, "n410" → 3410; 44 for anything else.
    static int32_t iconForecaFromString(const Text& text);

    // ---- Sibling items through the forecast ----------------------------------------------

    std::shared_ptr<cityDay> getEQDay() const;
    std::shared_ptr<cityDay> get365Archive() const;
    std::shared_ptr<cityDay> getTide() const;
    // The current-conditions item, which carries the sea-temperature station.
    std::shared_ptr<cityDay> getSST() const;
    std::shared_ptr<cityDay> getAirQuality() const;
    // The forecast's pressure (7) or temperature (8) archive.
    std::shared_ptr<cityDay> getArchiveDay(int32_t type) const;
    std::shared_ptr<cityDay> getToday() const;
    std::shared_ptr<cityDay> getHBHForNow() const;
    int32_t countObjectsByType(int32_t type) const;
    std::shared_ptr<cityDay> getObjectByType(int32_t type, int32_t index) const;
    int32_t getAlertCount() const { return getAlertCountEx(6); }
    int32_t getAlertCountEx(int32_t type) const;
    std::shared_ptr<cityDay> getAlertDayEx(int32_t index) const { return getAlertDayEx(index, 6); }
    std::shared_ptr<cityDay> getAlertDayEx(int32_t index, int32_t type) const;
    std::shared_ptr<cityDay> getAlertDay() const;

    // ---- Earthquakes --------------------------------------------------------------------

    int32_t getEQCount() const;
    std::shared_ptr<EQItem> getEQItem(int32_t index) const;
    const std::vector<std::shared_ptr<EQItem>>& m_arrEQItems() const { return m_arrEQItems_; }
    // Adds the quake of one feed element ("dst", "lat", "lon", "m", "d", "r", "dt").
    void loadEQItem(const Attributes& attributes);

    // ---- Archives -------------------------------------------------------------------------

    void setArchiveValue(int32_t hourKey, int32_t value);
    // The value of an hour key in the user's units; 10000 when missing.
    double getArchiveValue(int32_t hourKey) const;
    // The n-th coming hour's pressure (7) or temperature (8); 10000 when missing.
    double getArchiveFromHH(int32_t hour) const;
    // 1 rising, 2 steady, 3 falling against the last hours' archive; 0 when unknown.
    int32_t getCurrentTempTrend() const;
    // Sea-level minus station pressure of the current conditions, whole hPa.
    int32_t getPressureDifference() const;
    const std::optional<std::vector<int32_t>>& m_parrHours() const { return m_parrHours_; }
    const std::optional<std::vector<int32_t>>& m_parrValues() const { return m_parrValues_; }

    // ---- Time --------------------------------------------------------------------------

    int32_t getHour() const;
    int32_t getHourOffset() const;
    // Observed (or valid) less than 4 hours ago.
    bool isNowActual() const;

    // ---- Plausibility ------------------------------------------------------------------

    // Some measured value is 0 and every other is 0 or unknown: what a
    // generator that fills in zeros for want of data leaves.
    bool holdsOnlyZeros() const;

private:
    std::string translate(std::string_view text) const;
    double temperature(double celsius, double fahrenheit) const;
    double toSizeUnits(double mm) const;
    // The wind speed in the user's unit and its label; km/h and no label without a forecast.
    std::pair<double, std::string> windSpeedInUnits() const;
    std::optional<zx::Date> alertMatchingDate() const;
    double convertPressure(double hPa, int32_t unit, bool roundTorr) const;

    std::weak_ptr<cityCode> m_forecast;
    int32_t m_ewType { 0 };
    int32_t m_d_ { 0 };
    int32_t m_icon { kIconNA };
    int32_t m_icon2 { kIconNA };
    int32_t m_iconForeca { kIconNA };
    std::optional<zx::Date> m_dt_;
    std::optional<zx::Date> m_dt0_;
    double m_hi { kUnknown };
    double m_hiF { kUnknown };
    double m_low { kUnknown };
    double m_lowF { kUnknown };
    double m_windchill { kUnknown };
    double m_windchillF { kUnknown };
    double m_heatindex { kUnknown };
    double m_heatindexF { kUnknown };
    double m_watertemp { kUnknown };
    double m_watertempF_ { kUnknown };
    double m_dewpoint { kUnknown };
    double m_precipitationAmount { kUnknown };
    double m_precipitationAmountSnow { kUnknown };
    std::atomic<double> m_dWindSpeed_ { kUnknown };
    int32_t m_iWindDirection_ { kUnknownInt };
    Text m_strWindText_;
    int32_t m_iUv_ { kUnknownInt };
    int32_t m_iHmid_ { kUnknownInt };
    int32_t m_iClc_ { kUnknownInt };
    int32_t m_iPpcp_ { kUnknownInt };
    int32_t m_iSunLen_ { 0 };
    int32_t m_iSunDiff_ { 0 };
    int32_t m_iMoonPhase_ { kUnknownInt };
    int32_t m_iMoonDay_ { kUnknownInt };
    Text m_strMoonp_;
    Text m_strSunr_;
    Text m_strSuns_;
    Text m_strMoonr_;
    Text m_strMoons_;
    int32_t m_iPressure_ { kUnknownInt };
    int32_t m_iPressureSeaLevel_ { kUnknownInt };
    int32_t m_eccDayPart_ { kDayPartUnknown };
    int32_t m_iGeoIndex_ { kUnknownInt };
    Text m_text { std::string() };
    Text m_nighttext;
    Text m_short_;
    Text m_desc_;
    Text m_descM_;
    Text m_strAlertType_;
    Text m_strAlertText_;
    int32_t m_idAlarmH_ { kUnknownInt };
    std::optional<zx::Date> m_dtAlertBegin_;
    std::optional<zx::Date> m_dtAlertEnd_;
    std::optional<zx::Date> m_dtAlertDateBegin_;
    std::optional<zx::Date> m_dtAlertDateEnd_;
    std::optional<std::vector<int32_t>> m_parrHours_;
    std::optional<std::vector<int32_t>> m_parrValues_;
    std::vector<std::shared_ptr<EQItem>> m_arrEQItems_;
    std::shared_ptr<weatherMapItem> m_pSST_;
    std::shared_ptr<roundArchive> m_pRoundArchive_;
    std::shared_ptr<airQuality> m_pAirQuality_;
    std::shared_ptr<tideParser> m_pTideParser_;
};
