/*
 * Keeps one forecast item's values and shows them as a tile of a strip. Load copies a cityDay into
 * the fields, update writes the labels from them, and pages read the same fields through the
 * getters; a date set afterwards needs another update to show. Alerts sit in a fixed row of slots,
 * and one shared index picks the slot the alert getters and setters act on. Numbers stay raw
 * beside their unit codes, and getWeatherDescription joins the formatted values into one text for
 * sharing. Air quality is the one field exchanged atomically.
 */
#pragma once

#include "screen-parts/archiveItem.h"
#include "screen-parts/efcMode.h"

#include "controls/oppositeScrollCtrlDelegate.h"
#include "screen-parts/IWeatherDescription.h"

#include "platform/base/Date.h"
#include "platform/base/TimeZone.h"
#include "platform/views/View.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Forward declarations are enough, because the class touches these types only through pointers and
// references. archiveItem is included instead, since the two series vectors hold it by value.
class CTessalyLanguage;
namespace zx {
class DateFormatter;
}
class EQItem;
class PipBadge;
class airQuality;
class cityDay;
class ctrlGraphItem;
class roundArchive;
class tideParser;
class weatherMapItem;
namespace zx {
class ImageView;
class Label;
}

// One tile of the forecast strip (the "now" tile, a day or an hour) and, at
// the same time, the holder of that forecast item's values: every page that
// shows an item reads it from here, never from the feed model. A load copies
// the values in the forecast's units; the getters format them for display.
//
// Unset numbers carry -10000 (the feed's own marker); a value counts as set
// when it is above that unless a getter says otherwise.
class ctrlItem : public zx::View, public IoppositeScrollItem, public IWeatherDescription {
public:
    using Text = std::optional<std::string>;
    // Zero and negative readings are real values, so test against this marker and not against 0:
    // -40 is set, -10000 is not.
    static constexpr double kUnset = -10000;
    static constexpr int32_t kUnsetInt = -10000;
    // Size of m_alerts, so the slots run from 0 to 10. Alerts and special days share them: the
    // share text walks as many slots as the two counts add up to.
    static constexpr int kAlertSlots = 11;

    // Both halves start at kUnset, which no real latitude or longitude can equal. The pair 0, 0 is
    // a real point and so cannot stand for an empty value.
    struct Coordinate {
        double latitude { kUnset };
        double longitude { kUnset };
    };

    // The index, mode and colour scheme can be read later but have no setters, so a strip that
    // needs another mode needs new tiles.
    ctrlItem(const zx::Rect& frame, int index, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme);
    ~ctrlItem() override;
    // Makes the tile under shared ownership. The language pointer is taken by value and moved on,
    // so the caller's own pointer stays usable. The share text accepts a null language and falls
    // back to the shared one.
    static std::shared_ptr<ctrlItem> create(
        const zx::Rect& frame, int index, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)
    {
        return std::make_shared<ctrlItem>(frame, index, std::move(language), mode, colorScheme);
    }

    // A tile reads as the texts it shows and opens its day as a tap does.
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::ListItem; }
    // Holds for every tile, even one that has not been loaded and has no texts to read yet.
    bool isAccessibilityFocusable() const override { return true; }
    // The strip's chosen day (or hour): the tile under its marker.
    bool isAccessibilitySelected() const override;

    // ---- Sizes by device class (each through the layout scale) -----------------------------
    // With ignoreLandscape the landscape sizes are never used (the compact modes).
    static double iconHeight(bool ignoreLandscape);
    // Static like its neighbours, so a strip can work out its size before it has any tile.
    static double stripHeight(bool ignoreLandscape);
    // The width a strip gives a tile unless its page narrows them (widgets).
    static double standardTileWidth(bool ignoreLandscape);
    static double curveHeight(bool ignoreLandscape);
    static double curveBottomMargin(bool ignoreLandscape);
    // Both widget modes are compact too, so a chain that treats widgets differently must ask
    // isWidgetMode first. For example, efcMapDays is compact but no widget, while efcDayWidget is
    // both.
    static bool isCompactMode(int mode)
    {
        return mode == efcMapDays || mode == efcMapHours || mode == efcDayWidget || mode == efcMultiViewWidget;
    }
    static bool isWidgetMode(int mode) { return mode == efcDayWidget || mode == efcMultiViewWidget; }
    // Alert types match without regard to case.
    static bool sameAlertType(const std::string& a, const std::string& b);

    // ---- Loading -------------------------------------------------------------------------
    // Copies the item's values; answers true only when the alert whose type
    // text is the title was found and put first.
    bool Load(const std::shared_ptr<cityDay>& item, const Text& selectAlertTitle);

    // ---- View (tile) ---------------------------------------------------------------------------
    // Writes the date, its colour and the temperatures from the loaded values.
    void update();
    void updateTemperatureLabels(double width);
    // Shows or hides the temperature badge of a "now" tile and sets the
    // application's home-screen badge number.
    void checkCreateBadge();
    double tempGAPLEFT() const;
    void setBadgeTemp(bool badgeTemp, int pushNegative, int pushFormat2, bool pushFeelsLike);

    // ---- Plain text getters ------------------------------------------------------------------
    const Text& getText() const { return m_pText; }
    // The plain getters return references into the tile, so a caller that needs the text after the
    // next load or setter must copy it. An absent optional means no text was given, which is not
    // the same as an empty string.
    const Text& getNightText() const { return m_pNightText; }
    const Text& getShortText() const { return m_pShortText; }
    const Text& getDescText() const { return m_pDescText; }
    // Returns the same field as m_strPressure(): ready-made text, not a formatting of m_dPressure.
    const Text& getPressureStr() const { return m_strPressure_; }

    // ---- Formatted getters (empty text when unset) ---------------------------------------
    std::string getTempStr() const;
    std::string getLoTempStr() const;
    std::string getWindChillStr() const;
    std::string getHeatIndexStr() const;
    std::string getWaterTempStr() const;
    std::string getFeelsLikeStr() const;
    int getFeelsLikeInt() const;
    std::string getDewPointStr() const;
    std::string getDewPointStrNoUnits() const;
    std::string getDewPointStrRaw() const;
    std::string getHumidityStr() const;
    std::string getHumidityStrRaw() const;
    std::string getCloudCoverStr() const;
    std::string getCloudCoverStrRaw() const;
    std::string getSunLenStr() const;
    std::string getSunLenStrRaw() const;
    std::string getSunDiffStr() const;
    std::string getSunDiffStrRaw() const;
    std::string getPrecipitationAmountStr() const;
    std::string getPrecipitationAmountSnowStr() const;
    std::string getWindStr() const;
    // "EEE dd" of the date's calendar day, or with onlyTime the short time.
    static std::string strFromDate(const std::optional<zx::Date>& date, bool onlyTime);
    // The shared short-time formatter (the locale's AM/PM symbols in the user's language).
    static const zx::DateFormatter& timeFormatter();
    // A 12-hour time reduced to the hour and its AM/PM symbol ("3 PM" for
    // 3:00 PM and 3:30 PM); any other time unchanged.
    static std::string trimHourText(const std::string& time, const std::string& am, const std::string& pm);

    // ---- Share text ------------------------------------------------------------------------------
    std::string getWeatherDescription() override;

    // ---- Alert slots (act on m_iCurrentAlertIndex) ------------------------------------------
    int m_iCurrentAlertIndex() const { return m_iCurrentAlertIndex_; }
    // Slots count from 0, while the share text numbers them from 1. The choice is shared by all
    // users of the tile, so code that walks the slots must put the old index back, as
    // getWeatherDescription does.
    void setM_iCurrentAlertIndex(int slot) { m_iCurrentAlertIndex_ = slot; }
    Text getAlertText() const;
    Text getAlertType() const;
    zx::Date getAlertStart() const;
    zx::Date getAlertEnd() const;
    bool getAlertOpened() const;
    void setAlertOpened(bool opened);
    void setAlertText(const Text& text);
    void setAlertType(const Text& text);
    void setAlertStart(const std::optional<zx::Date>& date);
    void setAlertEnd(const std::optional<zx::Date>& date);
    void resetRemoteAlert();

    // ---- Value setters (the curve piece follows the temperature ones) ------------------------
    void setdTemp(double value);
    void setdLoTemp(double value);
    void setdMinTemp(double value);
    void setdMaxTemp(double value);
    void setdPrevTemp(double value);
    void setdNextTemp(double value);
    // From here to the snow amount the setters only store the number; unlike the temperature
    // setters above, they do not touch the curve piece.
    void setdHeatIndex(double value) { m_dHeatIndex_ = value; }
    void setdWindChill(double value) { m_dWindChill_ = value; }
    void setdWaterTemp(double value) { m_dWaterTemp_ = value; }
    void setdDewpoint(double value) { m_dDewpoint_ = value; }
    void setdPrecipitationAmount(double value) { m_dPrecipitationAmount_ = value; }
    void setdPrecipitationAmountSnow(double value) { m_dPrecipitationAmountSnow_ = value; }
    void setIcon(int32_t code);

    // ---- Properties ---------------------------------------------------------------------------------
    int m_iIdx() const { return m_iIdx_; }
    int m_efcMode() const { return m_efcMode_; }
    int m_eclColorScheme() const { return m_eclColorScheme_; }
    int32_t m_ewType() const { return m_ewType_; }
    // The share text compares this with cityCode::kCurrent and cityCode::kDay to choose its
    // heading. An item of another type gets neither heading nor temperatures there, only the
    // readings that follow.
    void setM_ewType(int32_t type) { m_ewType_ = type; }
    int32_t m_ewProvider() const { return m_ewProvider_; }
    // Steers the wording of the share text: ewpUS can use the long description in place of the day
    // text, and ewpUS and ewpForeca each add a channel line.
    void setM_ewProvider(int32_t provider) { m_ewProvider_ = provider; }
    int32_t m_eIconset() const { return m_eIconset_; }
    int32_t m_eTempUnits() const { return m_eTempUnits_; }
    // Changing a unit converts nothing. The stored number keeps its size, so value and unit must
    // be set together: 20 stored as Celsius would simply be taken for 20 Fahrenheit. The same
    // holds for the wind, size and pressure units below.
    void setM_eTempUnits(int32_t unit) { m_eTempUnits_ = unit; }
    int32_t m_eWindUnits() const { return m_eWindUnits_; }
    void setM_eWindUnits(int32_t unit) { m_eWindUnits_ = unit; }
    int32_t m_eSizeUnits() const { return m_eSizeUnits_; }
    void setM_eSizeUnits(int32_t unit) { m_eSizeUnits_ = unit; }
    int32_t m_ePressUnits() const { return m_ePressUnits_; }
    void setM_ePressUnits(int32_t unit) { m_ePressUnits_ = unit; }
    int32_t m_ePressureLocation() const { return m_ePressureLocation_; }
    void setM_ePressureLocation(int32_t location) { m_ePressureLocation_ = location; }
    int32_t m_eCCHumidityOption() const { return m_eCCHumidityOption_; }
    void setM_eCCHumidityOption(int32_t option) { m_eCCHumidityOption_ = option; }
    bool m_blMapIsDark() const { return m_blMapIsDark_; }
    void setM_blMapIsDark(bool dark) { m_blMapIsDark_ = dark; }

    double m_dTemp() const { return m_dTemp_; }
    double m_dLoTemp() const { return m_dLoTemp_; }
    double m_dHeatIndex() const { return m_dHeatIndex_; }
    double m_dWindChill() const { return m_dWindChill_; }
    double m_dWaterTemp() const { return m_dWaterTemp_; }
    double m_dDewpoint() const { return m_dDewpoint_; }
    double m_dPressure() const { return m_dPressure_; }
    // Number and text are stored apart and must be kept in step with setM_strPressure. The share
    // text tests the number but prints the text: 1013 without a text gives the label and nothing
    // after it, and a text without a number above 0 is left out.
    void setM_dPressure(double value) { m_dPressure_ = value; }
    double m_dPrecipitationAmount() const { return m_dPrecipitationAmount_; }
    double m_dPrecipitationAmountSnow() const { return m_dPrecipitationAmountSnow_; }
    double m_dGraphMinTemp() const { return m_dGraphMinTemp_; }
    double m_dGraphMaxTemp() const { return m_dGraphMaxTemp_; }
    double m_dPrevTemp() const { return m_dPrevTemp_; }
    double m_dNextTemp() const { return m_dNextTemp_; }

    int32_t m_iPPCP() const { return m_iPPCP_; }
    // A whole percentage: the share text prints 40 as 40%. Both 0 and the unset marker leave the
    // line out.
    void setM_iPPCP(int32_t value) { m_iPPCP_ = value; }
    int32_t m_iHmid() const { return m_iHmid_; }
    void setM_iHmid(int32_t value) { m_iHmid_ = value; }
    int32_t m_iClc() const { return m_iClc_; }
    void setM_iClc(int32_t value) { m_iClc_ = value; }
    int32_t m_iUVRaw() const { return m_iUVRaw_; }
    void setM_iUVRaw(int32_t value) { m_iUVRaw_ = value; }
    int32_t m_iUV() const { return m_iUV_; }
    void setM_iUV(int32_t value) { m_iUV_ = value; }
    int32_t m_iGeo() const { return m_iGeo_; }
    void setM_iGeo(int32_t value) { m_iGeo_ = value; }
    int32_t m_iMoonPhase() const { return m_iMoonPhase_; }
    void setM_iMoonPhase(int32_t phase) { m_iMoonPhase_ = phase; }
    int32_t m_iMoonDay() const { return m_iMoonDay_; }
    void setM_iMoonDay(int32_t value) { m_iMoonDay_ = value; }
    int32_t m_iSunDiff() const { return m_iSunDiff_; }
    // The share text prints the difference only beside the day length, so it does not appear there
    // unless m_iSunLen is at least 1.
    void setM_iSunDiff(int32_t value) { m_iSunDiff_ = value; }
    int32_t m_iSunLen() const { return m_iSunLen_; }
    void setM_iSunLen(int32_t value) { m_iSunLen_ = value; }
    int32_t m_iIcon() const { return m_iIcon_; }
    int32_t m_etTempTrend() const { return m_etTempTrend_; }

    const Text& m_strSunr() const { return m_strSunr_; }
    // Sun and moon times are kept as finished texts, not as dates. A later change of the
    // location's zone does not rewrite them, so they have to be set again along with it.
    void setM_strSunr(Text text) { m_strSunr_ = std::move(text); }
    const Text& m_strSuns() const { return m_strSuns_; }
    void setM_strSuns(Text text) { m_strSuns_ = std::move(text); }
    const Text& m_strMoonr() const { return m_strMoonr_; }
    void setM_strMoonr(Text text) { m_strMoonr_ = std::move(text); }
    const Text& m_strMoons() const { return m_strMoons_; }
    void setM_strMoons(Text text) { m_strMoons_ = std::move(text); }
    const Text& m_strMoonp() const { return m_strMoonp_; }
    void setM_strMoonp(Text text) { m_strMoonp_ = std::move(text); }
    const Text& m_strWindSpeed() const { return m_strWindSpeed_; }
    void setM_strWindSpeed(Text text) { m_strWindSpeed_ = std::move(text); }
    const Text& m_strWindDirection() const { return m_strWindDirection_; }
    void setM_strWindDirection(Text text) { m_strWindDirection_ = std::move(text); }
    const Text& m_strWindDirectionEnglish() const { return m_strWindDirectionEnglish_; }
    void setM_strWindDirectionEnglish(Text text) { m_strWindDirectionEnglish_ = std::move(text); }
    const Text& m_strPressure() const { return m_strPressure_; }
    void setM_strPressure(Text text) { m_strPressure_ = std::move(text); }
    const Text& m_pstrPressName() const { return m_pstrPressName_; }
    void setM_pstrPressName(Text name) { m_pstrPressName_ = std::move(name); }
    // For a day this is the daytime text and pairs with setNightText; for current conditions the
    // share text prints it alone, after the temperatures.
    void setText(Text day) { m_pText = std::move(day); }
    void setNightText(Text night) { m_pNightText = std::move(night); }
    void setDescText(Text text) { m_pDescText = std::move(text); }
    const std::optional<zx::Date>& m_pDate() const { return m_pDate_; }
    // Only stores the date; the date label keeps its old text until update() runs. An absent date
    // is allowed, and the share text then leaves the day's heading blank.
    void setM_pDate(std::optional<zx::Date> date) { m_pDate_ = date; }
    const std::optional<zx::Date>& m_pCurrentTime() const { return m_pCurrentTime_; }
    void setM_pCurrentTime(std::optional<zx::Date> date) { m_pCurrentTime_ = date; }
    // The zone the location's times are read in (its fixed offset), when the
    // forecast gave it; the device's zone otherwise.
    zx::TimeZone locationZone() const { return m_locationZone_.value_or(zx::TimeZone::local()); }
    // Passing no zone returns the tile to the device's zone. The zone is meant for moments such as
    // alert times. A day's m_pDate already stands on the device's calendar, and reading it through
    // this zone could move it to a neighbouring day.
    void setLocationZone(std::optional<zx::TimeZone> zone) { m_locationZone_ = std::move(zone); }
    Coordinate m_sLocationCoordinate() const { return m_sLocationCoordinate_; }
    // The saved location whose forecast filled the tile (its code and identifier),
    // so that what a tab stores for the tile goes to that location and not to the
    // one on show.
    const Text& m_pstrLocation() const { return m_pstrLocation_; }
    const Text& m_pstrLocationGUID() const { return m_pstrLocationGUID_; }
    // Code and identifier go in with one call, so that the pair cannot end up naming two different
    // locations.
    void setLocation(Text code, Text guid)
    {
        m_pstrLocation_ = std::move(code);
        m_pstrLocationGUID_ = std::move(guid);
    }

    int32_t m_iAlertCount() const { return m_iAlertCount_; }
    // Setting the count neither fills nor clears slots; it sets how far the share text looks. With
    // 2 alerts and 1 special day it visits slots 0, 1 and 2.
    void setM_iAlertCount(int32_t count) { m_iAlertCount_ = count; }
    int32_t m_iSpecDayCount() const { return m_iSpecDayCount_; }
    void setM_iSpecDayCount(int32_t count) { m_iSpecDayCount_ = count; }
    int32_t m_iEQCount() const { return m_iEQCount_; }
    bool m_blRemoteAlertTitle() const { return m_blRemoteAlertTitle_; }

    const std::vector<archiveItem>& m_parrPValues() const { return m_parrPValues_; }
    const std::vector<archiveItem>& m_parrTValues() const { return m_parrTValues_; }
    // Replaces the whole series. A reference from the getter then shows the new values, but
    // iterators and element references taken from the old series are no longer valid.
    void setM_parrPValues(std::vector<archiveItem> values) { m_parrPValues_ = std::move(values); }
    void setM_parrTValues(std::vector<archiveItem> values) { m_parrTValues_ = std::move(values); }
    const std::vector<std::shared_ptr<EQItem>>& m_parrEQ() const { return m_parrEQ_; }
    // This pointer and the two below start out null, so check before use. The getters return a
    // reference to the tile's own pointer; copy it to keep the object alive past a new load.
    const std::shared_ptr<roundArchive>& m_pRoundArchive() const { return m_pRoundArchive_; }
    const std::shared_ptr<tideParser>& m_pTideParser() const { return m_pTideParser_; }
    const std::shared_ptr<weatherMapItem>& m_pSST() const { return m_pSST_; }
    // Returns a counted copy and not a reference as its neighbours do, so the object stays alive
    // for the caller even if another thread replaces it meanwhile.
    std::shared_ptr<airQuality> m_pAirQuality() const { return std::atomic_load(&m_pAirQuality_); }
    void setM_pAirQuality(std::shared_ptr<airQuality> value) { std::atomic_store(&m_pAirQuality_, std::move(value)); }

    bool m_blBadgeTemp() const { return m_blBadgeTemp_; }
    int m_iPushNegative() const { return m_iPushNegative_; }
    int m_iPushFormat2() const { return m_iPushFormat2_; }
    bool m_blPushFeelsLike() const { return m_blPushFeelsLike_; }

    // Subviews, for the pages and tests.
    zx::Label* dateLabel() const { return m_pLblDate.get(); }
    // The subview accessors give raw pointers without ownership, so do not delete them or keep
    // them longer than the tile. A view that has not been made comes back as null.
    zx::Label* tempLabel() const { return m_pLblTemp.get(); }
    zx::Label* loTempLabel() const { return m_pLblLoTemp.get(); }
    zx::ImageView* iconView() const { return m_pImgIcon.get(); }
    zx::ImageView* alertIcon() const { return m_pAlertIcon.get(); }
    ctrlGraphItem* graphItem() const { return m_pGraphItem.get(); }
    PipBadge* tempBadge() const { return m_pTempBadge.get(); }

protected:
    void layoutSubviews() override;

private:
    // One alert. The share text skips a slot whose text is absent, so there the text and not the
    // type decides whether a slot is in use. The times are plain numbers here, and the getters
    // hand them out as zx::Date.
    struct AlertSlot {
        Text type;
        Text text;
        double start { 0 };
        double end { 0 };
        bool opened { false };
    };

    void buildViews(const zx::Rect& frame);
    void layoutViews(const zx::Rect& frame);
    // Comes in two forms so that the const getters can read the same slot that the setters write.
    AlertSlot* currentSlot();
    const AlertSlot* currentSlot() const;
    void storeAlert(int slot, const std::shared_ptr<cityDay>& alert, bool opened);
    bool loadAlerts(const std::shared_ptr<cityDay>& item, const Text& title);
    void loadSeries(const std::shared_ptr<cityDay>& item);
    void loadStationData(const std::shared_ptr<cityDay>& item);
    void showAlertIcon();
    zx::Color dateColor() const;
    std::string translate(const char* text) const;
    bool isLandscapeLayout() const;
    double feelsLike() const;

    int m_iIdx_ { 0 };
    int m_efcMode_ { 0 };
    int m_eclColorScheme_ { 0 };
    std::shared_ptr<CTessalyLanguage> m_lang;
    int32_t m_ewType_ { 0 };
    int32_t m_ewProvider_ { 0 };
    int32_t m_eIconset_ { 3 };
    int32_t m_eTempUnits_ { 0 };
    int32_t m_eWindUnits_ { 0 };
    int32_t m_eSizeUnits_ { 0 };
    int32_t m_ePressUnits_ { 0 };
    int32_t m_ePressureLocation_ { 0 };
    int32_t m_eCCHumidityOption_ { 0 };
    bool m_blMapIsDark_ { false };

    double m_dTemp_ { kUnset };
    double m_dLoTemp_ { kUnset };
    double m_dHeatIndex_ { kUnset };
    double m_dWindChill_ { kUnset };
    double m_dWaterTemp_ { kUnset };
    double m_dDewpoint_ { kUnset };
    double m_dPressure_ { kUnset };
    // The amounts start at 0 and not at the marker, so "none given" and "none fallen" look alike.
    // A test for more than 0 leaves out both, and the marker as well.
    double m_dPrecipitationAmount_ { 0 };
    double m_dPrecipitationAmountSnow_ { 0 };
    // These four start at 0, which is also a possible temperature, so comparing them with kUnset
    // does not tell whether they have been filled.
    double m_dGraphMinTemp_ { 0 };
    double m_dGraphMaxTemp_ { 0 };
    double m_dPrevTemp_ { 0 };
    double m_dNextTemp_ { 0 };

    // The lowest value worth printing differs by field, and so do the share text's tests: from 1
    // for the percentages, from 0 for m_iUVRaw_, and anything above the marker for m_iGeo_ and
    // m_iMoonDay_. One common test would drop a UV of 0 or print a -10000.
    int32_t m_iPPCP_ { kUnsetInt };
    int32_t m_iHmid_ { kUnsetInt };
    int32_t m_iClc_ { kUnsetInt };
    int32_t m_iUVRaw_ { kUnsetInt };
    int32_t m_iUV_ { kUnsetInt };
    int32_t m_iGeo_ { kUnsetInt };
    int32_t m_iMoonPhase_ { kUnsetInt };
    int32_t m_iMoonDay_ { kUnsetInt };
    int32_t m_iSunDiff_ { kUnsetInt };
    int32_t m_iSunLen_ { kUnsetInt };
    int32_t m_iIcon_ { 44 };
    int32_t m_etTempTrend_ { 0 };

    // Absent and empty are different states. The share text prints the moon phase line even for an
    // empty m_strMoonp_, while the sun and moon times must have at least one character.
    Text m_pText;
    Text m_pNightText;
    Text m_pShortText;
    Text m_pDescText;
    Text m_strSunr_;
    Text m_strSuns_;
    Text m_strMoonr_;
    Text m_strMoons_;
    Text m_strMoonp_;
    Text m_strWindSpeed_;
    Text m_strWindDirection_;
    Text m_strWindDirectionEnglish_;
    Text m_strPressure_;
    Text m_pstrPressName_;
    std::optional<zx::Date> m_pDate_;
    std::optional<zx::Date> m_pCurrentTime_;
    // How far the location's wall clock, read on the device's calendar, is
    // from the device's own: "today" is the location's day at every update.
    double m_dLocationShift_ { 0 };
    // Read it through locationZone(), which fills in the device's zone when this is absent.
    std::optional<zx::TimeZone> m_locationZone_;
    Coordinate m_sLocationCoordinate_;
    Text m_pstrLocation_;
    Text m_pstrLocationGUID_;

    // Fixed in size and held inside the tile, so a pointer to a slot stays valid as long as the
    // tile does, though a load may change what the slot contains.
    std::array<AlertSlot, kAlertSlots> m_alerts;
    // A plain number that getWeatherDescription moves while it runs, so that method and the alert
    // getters must not be used from two threads at once.
    int m_iCurrentAlertIndex_ { 0 };
    int32_t m_iAlertCount_ { 0 };
    int32_t m_iSpecDayCount_ { 0 };
    int32_t m_iEQCount_ { 0 };
    bool m_blRemoteAlertTitle_ { false };

    std::vector<archiveItem> m_parrPValues_;
    std::vector<archiveItem> m_parrTValues_;
    std::vector<std::shared_ptr<EQItem>> m_parrEQ_;
    std::shared_ptr<roundArchive> m_pRoundArchive_;
    std::shared_ptr<tideParser> m_pTideParser_;
    std::shared_ptr<weatherMapItem> m_pSST_;
    // Use only atomic_load and atomic_store on it, as the two accessors do; a plain read beside an
    // atomic store would be a data race.
    std::shared_ptr<airQuality> m_pAirQuality_;

    bool m_blBadgeTemp_ { false };
    int m_iPushNegative_ { 0 };
    int m_iPushFormat2_ { 0 };
    bool m_blPushFeelsLike_ { false };

    std::shared_ptr<zx::ImageView> m_pImgView;
    std::shared_ptr<zx::ImageView> m_pImgIcon;
    std::shared_ptr<zx::Label> m_pLblDate;
    std::shared_ptr<zx::Label> m_pLblTemp;
    std::shared_ptr<zx::Label> m_pLblLoTemp;
    std::shared_ptr<PipBadge> m_pTempBadge;
    std::shared_ptr<ctrlGraphItem> m_pGraphItem;
    std::shared_ptr<zx::ImageView> m_pAlertIcon;
    // Optional, so that having no frame yet can be told from a frame of zero size.
    std::optional<zx::Rect> m_lastFrame;
};
