#pragma once

#include "platform/base/BidiControls.h"
#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Locale.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CTessalyLanguage;
class cityDay;

// The parsed forecast of one location: the feed's header (place names and
// provider codes, position, offset from GMT, issue date, map-layer texts), the
// user's units as they were when it was made, its own translator, and the
// ordered list of its typed items. The views read the forecast through the
// queries here: the items of a type that still lie ahead at the location's own
// local time, counted and indexed, alerts matched to days, and conversions
// between device time and location time.
//
// A forecast is made empty, filled once by the feed parser on one thread, then
// only read, from any thread. Every query answers by value and changes nothing
// but the provider code it settles, so concurrent readers are safe.
//
// Always held by std::shared_ptr: its items refer back to it weakly, so an item
// that outlives its forecast answers as an item without one.
class cityCode : public std::enable_shared_from_this<cityCode> {
public:
    using Text = std::optional<std::string>;
    using Days = std::vector<std::shared_ptr<cityDay>>;

    // The user's units and options (codes of the settings store).
    struct Units {
        int32_t temp { 1 }; // 1 Celsius, 2 Fahrenheit
        int32_t wind { 2 }; // 1 mph, 2 km/h, 3 m/s, 4 knots, 5 Beaufort
        int32_t size { 0 }; // 0 automatic, 1 mm, 2 inches
        int32_t press { 4 }; // 1 inches, 2 mmHg, 3 mBar, 4 hPa, 5 kPa, 6 PSI, 7 atm, 8 at, 9 Torr
        int32_t pressureLocation { 1 }; // 1 sea level, 2 station
        int32_t humidityOption { 0 }; // 0 humidity, 1 dew point
        // The shared settings store's values now.
        static Units fromSettings();
    };

    // Offsets from GMT that mean "none given".
    static constexpr int32_t kNoGMT = -255;
    static constexpr int32_t kNoGMTMin = -2555;

    // The item types.
    enum : int32_t {
        kCurrent = 1,
        kDay = 2,
        kHour = 5,
        kWatchWarning = 6,
        kPressureArchive = 7,
        kTemperatureArchive = 8,
        kEarthquakes = 14,
        kArchive365 = 15,
        kAlertDay = 16,
        kTide = 17,
        kSeaTemperature = 18,
        kAirQuality = 19,
    };

    // Units read once from the settings store; they do not follow later changes.
    cityCode();
    explicit cityCode(const Units& units);
    ~cityCode();
    cityCode(const cityCode&) = delete;
    cityCode& operator=(const cityCode&) = delete;

    // ---- Header --------------------------------------------------------------------

    const Text& m_sLocName() const { return m_sLocName_; }
    void setM_sLocName(Text value) { m_sLocName_ = withoutDirectionControls(std::move(value)); }
    const Text& m_sLocNameG() const { return m_sLocNameG_; }
    void setM_sLocNameG(Text value) { m_sLocNameG_ = withoutDirectionControls(std::move(value)); }
    const Text& m_sLocStateG() const { return m_sLocStateG_; }
    void setM_sLocStateG(Text value) { m_sLocStateG_ = std::move(value); }
    const Text& m_sLocNameW() const { return m_sLocNameW_; }
    void setM_sLocNameW(Text value) { m_sLocNameW_ = withoutDirectionControls(std::move(value)); }
    const Text& m_sLocStateW() const { return m_sLocStateW_; }
    void setM_sLocStateW(Text value) { m_sLocStateW_ = std::move(value); }
    const Text& m_sLocNameF() const { return m_sLocNameF_; }
    void setM_sLocNameF(Text value) { m_sLocNameF_ = withoutDirectionControls(std::move(value)); }
    const Text& m_sLocStateF() const { return m_sLocStateF_; }
    void setM_sLocStateF(Text value) { m_sLocStateF_ = std::move(value); }
    const Text& m_sLocCode() const { return m_sLocCode_; }
    void setM_sLocCode(Text value) { m_sLocCode_ = std::move(value); }
    const Text& m_sLocCodeWSI() const { return m_sLocCodeWSI_; }
    void setM_sLocCodeWSI(Text value) { m_sLocCodeWSI_ = std::move(value); }
    const Text& m_sLocCodeForeca() const { return m_sLocCodeForeca_; }
    void setM_sLocCodeForeca(Text value) { m_sLocCodeForeca_ = std::move(value); }
    const Text& m_sEuroAlert() const { return m_sEuroAlert_; }
    void setM_sEuroAlert(Text value) { m_sEuroAlert_ = std::move(value); }
    const Text& m_sAlertStorm() const { return m_sAlertStorm_; }
    void setM_sAlertStorm(Text value) { m_sAlertStorm_ = std::move(value); }
    const Text& m_sEuroRadar() const { return m_sEuroRadar_; }
    void setM_sEuroRadar(Text value) { m_sEuroRadar_ = std::move(value); }
    const Text& m_sEuroGoes() const { return m_sEuroGoes_; }
    void setM_sEuroGoes(Text value) { m_sEuroGoes_ = std::move(value); }

    double m_dLat() const { return m_dLat_; }
    void setM_dLat(double value) { m_dLat_ = value; }
    double m_dLon() const { return m_dLon_; }
    void setM_dLon(double value) { m_dLon_ = value; }
    int32_t m_GMT() const { return m_GMT_; }
    void setM_GMT(int32_t hours) { m_GMT_ = hours; }
    int32_t m_GMTMin() const { return m_GMTMin_; }
    void setM_GMTMin(int32_t minutes) { m_GMTMin_ = minutes; }
    const std::optional<zx::Date>& m_pdtSupplied() const { return m_pdtSupplied_; }
    void setM_pdtSupplied(std::optional<zx::Date> date) { m_pdtSupplied_ = date; }
    int32_t m_edoParserDisableOptions() const { return m_edoParserDisableOptions_; }
    void setM_edoParserDisableOptions(int32_t bits) { m_edoParserDisableOptions_ = bits; }

    // The place name and state the views show: the geocoded ones when there is a
    // geocoded name, else those of the code's provider, else the feed's name.
    std::pair<Text, Text> getPlaceNameAndState() const;

    // ---- Items ---------------------------------------------------------------------

    const Days& m_pDays() const { return m_pDays_; }
    // The item list for the parser and for views that build a forecast of their own.
    Days& mutableDays() { return m_pDays_; }
    void addDay(std::shared_ptr<cityDay> day);
    // The same place without its items: names, codes, position, offsets from
    // GMT, supply date, provider, units and translator. For a view that has
    // taken what it shows from the items and keeps only the place's time and
    // codes, so that it does not hold the whole document while it stands.
    std::shared_ptr<cityCode> headerOnly() const;

    // ---- Units, translator, provider ------------------------------------------------

    int32_t m_eTempUnits() const { return m_units.temp; }
    int32_t m_eWindUnits() const { return m_units.wind; }
    int32_t m_eSizeUnits() const { return m_units.size; }
    int32_t m_ePressUnits() const { return m_units.press; }
    int32_t m_ePressureLocation() const { return m_units.pressureLocation; }
    int32_t m_eCCHumidityOption() const { return m_units.humidityOption; }
    const std::shared_ptr<CTessalyLanguage>& m_lang() const { return m_lang_; }

    // 1 or 2 from the location code, settled on the first call that finds a code; 0 without one.
    int32_t getCurrentProvider();
    Text getCodeForProvider(int32_t provider) const;

    // ---- Queries by type and time ----------------------------------------------------

    // Whether the item is of the type and still applies at the date. For-type
    // selects how watches, warnings and alert days (6, 16) are matched: 1 by
    // the current moment, 2 by the date, anything else never.
    bool checkDayEx(const cityDay* item, std::optional<zx::Date> date, int32_t type, int32_t forType) const;
    bool checkDay(const cityDay* item, std::optional<zx::Date> date, int32_t type) const;
    int32_t getDayNumberEx(int32_t type, std::optional<zx::Date> date, int32_t forType) const;
    // Coming items of a type at the location's current time.
    int32_t getDayNumber(int32_t type) const;
    std::shared_ptr<cityDay> getDayEx(int32_t type, std::optional<zx::Date> date, int32_t forType) const;
    std::shared_ptr<cityDay> getDayEx2(
        int32_t type, std::optional<zx::Date> date, int32_t forType, int32_t index) const;
    // The index-th coming item of a type at the location's current time. Type 18
    // (sea-surface temperature) answers the current-conditions item, whatever its age.
    std::shared_ptr<cityDay> getDay(int32_t index, int32_t type) const;
    // Items of a type without any time test.
    int32_t countObjectsByType(int32_t type) const;
    std::shared_ptr<cityDay> getObjectByType(int32_t type, int32_t index) const;
    // Whether there is weather to show: current conditions or an hour with a
    // known temperature. A document that reads as a feed but holds neither (a
    // login page, an error document, an empty feed, one whose values are all
    // impossible) is no forecast.
    bool holdsWeather() const;
    // The place is 0, 0 and the current conditions, hours and days hold
    // nothing but zeros: a service that answers zeros for want of data, whose
    // answer is no forecast however complete it looks. No place on earth has
    // such weather.
    bool holdsOnlyZeros() const;

    // ---- Location time ------------------------------------------------------------------

    // The moment moved by the location's offset from GMT minus the device's
    // current offset (none with toGMT0), so that the device's clock (or GMT)
    // reads the location's wall-clock time. Without a known offset the date is
    // answered unchanged; a missing date counts as 2001-01-01 00:00 GMT.
    std::optional<zx::Date> dateToLocationTime(std::optional<zx::Date> date, bool toGMT0) const;
    zx::Date getLocationTime() const;
    zx::Date getLocationTimeGMT0() const;
    // The date moved by the location's offset only.
    std::optional<zx::Date> gmt0ToLocationTime(std::optional<zx::Date> date) const;
    // The location's own zone, at its fixed offset from GMT; none while the
    // forecast has not given the offset.
    std::optional<zx::TimeZone> locationZone() const;

    // ---- Texts, formatters, badge -----------------------------------------------------

    // The translator's text; the text itself without a translator.
    std::string translate(std::string_view text) const;
    void debug() const;

    // The formatters of the items' local time texts: a parser of "hh:mm a" in
    // en_US_POSIX and the current locale's short time style. Made once, on first
    // use, under a lock; they are const and safe to share between threads.
    struct LocalTimeFormatters {
        std::shared_ptr<const zx::DateFormatter> posix;
        std::shared_ptr<const zx::DateFormatter> display;
    };
    LocalTimeFormatters localTimeFormatters() const;
    std::shared_ptr<const zx::DateFormatter> s_dateFormatPOSIX() const;
    void setS_dateFormatPOSIX(std::shared_ptr<const zx::DateFormatter> formatter);
    std::optional<zx::Locale> s_enUSPOSIXLocale() const;
    void setS_enUSPOSIXLocale(std::optional<zx::Locale> locale);
    std::shared_ptr<const zx::DateFormatter> s_dateFormat() const;
    void setS_dateFormat(std::shared_ptr<const zx::DateFormatter> formatter);

    // Shows this forecast's rounded current temperature as the application's
    // badge when it is the forecast of the location marked for the badge.
    void updateIconBadge();

private:
    // Names come from the service's answer and are shown as they are: without
    // the direction controls that would make them read otherwise.
    static Text withoutDirectionControls(Text name) { return name ? Text(zx::withoutBidiControls(*name)) : name; }
    bool isMinuteOffsetKnown() const;
    bool isHourOffsetKnown() const;
    std::optional<int32_t> locationOffsetSeconds() const;
    std::optional<bool> alertCoversLocationDay(const cityDay& item, zx::Date dayStart) const;

    Days m_pDays_;
    Text m_sLocName_;
    Text m_sLocNameG_;
    Text m_sLocStateG_;
    Text m_sLocNameW_;
    Text m_sLocStateW_;
    Text m_sLocNameF_;
    Text m_sLocStateF_;
    Text m_sLocCode_;
    Text m_sLocCodeWSI_;
    Text m_sLocCodeForeca_;
    Text m_sEuroAlert_;
    Text m_sAlertStorm_;
    Text m_sEuroRadar_;
    Text m_sEuroGoes_;
    double m_dLat_ { 0 };
    double m_dLon_ { 0 };
    int32_t m_GMT_ { kNoGMT };
    int32_t m_GMTMin_ { kNoGMTMin };
    std::optional<zx::Date> m_pdtSupplied_;
    std::atomic<int32_t> m_ewProvider { 0 };
    Units m_units;
    std::shared_ptr<CTessalyLanguage> m_lang_;
    int32_t m_edoParserDisableOptions_ { 0 };

    mutable std::mutex m_formatterLock;
    mutable std::shared_ptr<const zx::DateFormatter> m_dateFormatPOSIX;
    mutable std::optional<zx::Locale> m_enUSPOSIXLocale;
    mutable std::shared_ptr<const zx::DateFormatter> m_dateFormat;
};
