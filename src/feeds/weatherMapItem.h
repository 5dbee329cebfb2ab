#pragma once

#include "feeds/BuoyFields.h"

#include "platform/base/Date.h"
#include "platform/location/LocationCoordinate2D.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class cityCode;
class weatherMapItems;

// One point of the weather map: a forecast point of a region (with its time
// steps), a buoy or sea-surface-temperature station, a tide station, or one
// time step of a forecast point. A point carries every value any kind can
// have; a value nobody sent stays at the unset mark -10000.
//
// Station values keep the units the service sends, except the forecast
// points' wind speed, which is held in km/h.
//
// Text and date fields, the lazy time-step list, the position pair and the
// provider are guarded by the point's own lock, so a map worker can fill a
// point while the main thread reads it; numeric fields are plain values.
class weatherMapItem {
public:
    using Text = std::optional<std::string>;

    static constexpr int32_t kUnset = -10000;
    static constexpr double kUnsetValue = -10000.0;

    // Kinds of point.
    enum : int32_t {
        kForecastPoint = 1,
        kStation = 2,
        kAnswerStep = 3, // a time step read from the answer
        kStoredStep = 4, // a time step built from a stored forecast
        kTideStation = 5,
    };
    // Time modes, as the weather-map time-mode setting gives them.
    enum : int32_t { kModeNone = 0, kModeDays = 1, kModeHours = 2, kModeNow = 3 };
    // Providers.
    enum : int32_t { kProviderNone = 0, kProviderUS = 1, kProviderForeca = 2 };

    explicit weatherMapItem(int32_t kind);
    weatherMapItem(const weatherMapItem&) = delete;
    weatherMapItem& operator=(const weatherMapItem&) = delete;

    // ---- Texts and date (copies; nullopt clears) --------------------------------------

    void setname(const Text& text);
    void setcountry(const Text& text);
    void setstate(const Text& text);
    void setcodewsi(const Text& text);
    void setcodeforeca(const Text& text);
    void setFullName(const Text& text);
    void setStation(const Text& text);
    void setTime(const Text& text);
    void setDateItem(std::optional<zx::Date> date);

    Text m_strName() const;
    Text m_strCountry() const;
    Text m_strState() const;
    Text m_strCodeWSI() const;
    Text m_strCodeForeca() const;
    Text m_sFullName() const;
    Text m_sStation() const;
    Text m_sTime() const;
    std::optional<zx::Date> m_pdtDateItem() const;
    Text m_pstrLocationCode() const;
    void setM_pstrLocationCode(const Text& code);
    Text m_pstrLocationGUID() const;
    void setM_pstrLocationGUID(const Text& guid);

    // ---- Provider and icon ------------------------------------------------------------

    // "w" the U.S. provider, "f" Foreca, anything else none.
    void setProvider(const Text& code);
    int32_t m_ewpProvider() const { return m_ewpProvider_; }
    void setM_ewpProvider(int32_t provider) { m_ewpProvider_ = provider; }
    void setM_iIcon(int32_t icon) { m_iIcon = icon; }
    // Stored as the received code + 1000; a code too large for that (only a
    // broken or hostile feed sends one) is no extended icon.
    void setIcon2(int32_t code) { m_iIcon2_ = code <= INT32_MAX - 1000 ? code + 1000 : 0; }
    int32_t m_iIcon2() const { return m_iIcon2_; }
    // The icon to show: the Foreca point's own icon; otherwise the extended
    // icon when the icon catalogue draws it, else the point's icon.
    int32_t getIcon() const;

    // ---- Position, order and validity --------------------------------------------------

    zx::LocationCoordinate2D getCoordinates() const;
    // Population, largest first: -1 when this point's is larger, 1 when
    // smaller, 0 when equal or without another point.
    int32_t compare(const weatherMapItem* other) const;
    // Time steps always; other kinds only with a position inside -90..90, -180..180.
    bool isValid() const;

    // ---- Time steps ---------------------------------------------------------------------

    void setWXTimeMode(int32_t mode) { m_ewtmMode_ = mode; }
    int32_t m_ewtmMode() const { return m_ewtmMode_; }
    // The time-step list, made on first use (kind 3, this point's time mode).
    std::shared_ptr<weatherMapItems> getSubItems();
    // Replaces the time steps with steps taken from a stored forecast of the
    // item type (5 hourly, 2 daily).
    void loadSubitems(const std::shared_ptr<cityCode>& forecast, int32_t type);

    // The wind speed (km/h) for a map label in a wind unit (1 mph, 2 km/h,
    // 3 m/s, 4 knots, 5 Beaufort), without the unit; empty for the unset
    // mark and for results below 0.1.
    static std::string getWindSpeedTextNoUnits(double kmh, int32_t units);

    // ---- Plain values -------------------------------------------------------------------

    int32_t m_iPop() const { return m_iPop_; }
    void setM_iPop(int32_t value) { m_iPop_ = value; }
    int32_t m_iTempC() const { return m_iTempC_; }
    void setM_iTempC(int32_t value) { m_iTempC_ = value; }
    double m_fTempF() const { return m_fTempF_; }
    void setM_fTempF(double value) { m_fTempF_ = value; }
    int32_t m_iDelay() const { return m_iDelay_; }
    void setM_iDelay(int32_t value) { m_iDelay_ = value; }
    double m_dLat() const { return m_dLat_; }
    void setM_dLat(double value);
    double m_dLon() const { return m_dLon_; }
    void setM_dLon(double value);
    int32_t m_itemType() const { return m_itemType_; }
    void setM_itemType(int32_t value) { m_itemType_ = value; }
    int32_t m_iGmtMin() const { return m_iGmtMin_; }
    void setM_iGmtMin(int32_t value) { m_iGmtMin_ = value; }
    int32_t m_iIce() const { return m_iIce_; }
    void setM_iIce(int32_t value) { m_iIce_ = value; }
    int32_t m_iSrc() const { return m_iSrc_; }
    void setM_iSrc(int32_t value) { m_iSrc_ = value; }
    bool m_blEdited() const { return m_blEdited_; }
    void setM_blEdited(bool value) { m_blEdited_ = value; }

    ZX_BUOY_FIELDS(ZX_BUOY_FIELD_ACCESSORS)

private:
    Text readText(const Text& field) const;
    void storeText(Text& field, const Text& text);

    mutable std::mutex m_lock;
    int32_t m_iPop_ { 0 };
    int32_t m_iIcon { kUnset };
    int32_t m_iTempC_ { kUnset };
    double m_fTempF_ { kUnsetValue };
    int32_t m_iDelay_ { kUnset };
    Text m_strName_;
    Text m_strCountry_;
    Text m_strState_;
    Text m_strCodeWSI_;
    Text m_strCodeForeca_;
    double m_dLat_ { kUnsetValue };
    double m_dLon_ { kUnsetValue };
    int32_t m_ewpProvider_ { kProviderNone };
    int32_t m_itemType_ { 0 };
    int32_t m_iGmtMin_ { kUnset };
    int32_t m_iIce_ { kUnset };
    int32_t m_iSrc_ { kUnset };
#define ZX_BUOY_FIELD_MEMBER(name, attribute) double m_f##name##_ { kUnsetValue };
    ZX_BUOY_FIELDS(ZX_BUOY_FIELD_MEMBER)
#undef ZX_BUOY_FIELD_MEMBER
    Text m_sTime_;
    Text m_sFullName_;
    Text m_sStation_;
    std::optional<zx::Date> m_pdtDateItem_;
    std::shared_ptr<weatherMapItems> m_pSubItems;
    int32_t m_ewtmMode_ { kModeNone };
    bool m_blEdited_ { false };
    int32_t m_iIcon2_ { 0 };
    Text m_pstrLocationCode_;
    Text m_pstrLocationGUID_;
};
